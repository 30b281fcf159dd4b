/*
 * Builds the feature buttons from one constant table, whose rows give each feature its key,
 * picture, place, opening level and press handler. The constructor walks the table and hands the
 * rows to create, which passes over a feature that has its button or is not open yet, and
 * otherwise makes the button, files it with the frame and remembers it for find. A row's place is
 * either a line, where the frame's slot grid picks the spot, or a fixed point. The handlers check
 * whether a press may act before they open a screen.
 */
#include "screens/hud/buttons/feature_buttons.h"

#include <algorithm>
#include <variant>

#include "screens/hud/counters/player_status.h"
#include "session/activities/activities.h"
#include "session/activities/daily_tasks.h"
#include "session/activities/notices.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/repairs.h"
#include "session/village/visits.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"

namespace stockade {
namespace {

constexpr int kActivitiesTab = 2;
constexpr int kNewsTab = 3;

// The tutorial hears of these presses even while a building is being placed.
bool mayOpen(std::string_view click) { return reportClick(click) && isCanClick(); }

template <typename Destination>
void open(std::string_view click, const Destination& destination) {
  if (mayOpen(click)) openOverBar(destination);
}

// Checks isCanClick first, unlike mayOpen, so a press that cannot act is not reported to the
// tutorial either.
void onAchievements() {
  if (!isCanClick() || !reportClick("ACHIEVEMENT")) return;
  // The guide draws on the opened screen, so it is called only when there is one.
  if (Node* screen = openOverBar(to::Achievements{.onClose = onCloseWindow}))
    guide::Achieve(GUIDE_ADDSCENE, "UI_ACHIEVE", {}, screen);
}

void onMars() {
  if (isCanClick() && reportClick("Mars")) openOverBar(to::VipPractice{});
}

// While a repair is recorded, the tap only shows a tip and the HUD's attack is not started.
void onClickAttack() {
  if (!global::g_repairBuildingData.empty()) return showColorTips(text("ui_objAttrLayer_repairBuilding_repair_city"));
  homeHud()->onAttack();
}

void onShop() {
  if (homeHud()->canOpenShop() && reportClick("SHOP")) openOverBar(to::Shop{.onClose = onCloseWindow});
}

void onCallChat() {
  if (isCanClick()) openOverBar(to::Chat{});
}

// The press is reported before the lists are looked at, so the tutorial hears of it even when
// there is nothing to open. With no activities but one update the board opens at tab 3; with any
// activity it opens at tab 2.
void onNoticeLog() {
  if (!mayOpen("Notice") || (global::activities_ids.empty() && global::updates_ids.empty())) return;
  openOverBar(to::NoticeBoard{.tab = global::activities_ids.empty() ? kNewsTab : kActivitiesTab, .actionBar = true});
}

void onReward() {
  if (mayOpen("Notice")) openScreen(to::DailyTasks{});
}

struct FeatureRow {
  Feature feature;
  std::string_view key;
  std::string_view icon;
  std::variant<SlotLine, Point> place;
  int level;  // From which the player has it.
  void (*press)();
  std::string_view caption;  // Only the large buttons have one.
};

using enum Feature;
using enum SlotLine;

// The buttons of a line queue in this order.
constexpr FeatureRow kFeatures[] = {
    {kAchievements, "ACHIEVEMENT", "home_icon_2/achievements.png", SlotGrid::kAchievements, 0, onAchievements},
    {kPractice, "MARS", "home_icon_2/muse.png", kLeftColumn, 12, onMars},
    {kAttack, "ATTACK", "attack.png", Point{70, 70}, 0, onClickAttack, "hud_attack"},
    {kShop, "SHOP", "shop.png", Point{70, 194}, 0, onShop, "hud_shop"},
    {kChat, "CHAT", "home_icon_2/chat_icon.png", Point{176, SlotGrid::kMargin}, 0, onCallChat},

    {kSettings, "SETTRING", "home_icon_2/settings.png", kRightColumn, 0, [] { open("SETTING", to::Settings{}); }},
    {kFriends, "FRIEND", "home_icon_2/friends.png", kRightColumn, 6, [] { open("FRIEND", to::Friends{true}); }},
    {kRankings, "RANK", "home_icon_2/rankingList.png", kRightColumn, 0,
     [] { open("RANKINGLIST", to::Rankings{true}); }},
    {kNotices, "NOTICE", "home_icon_2/activities_gift.png", kRightColumn, 0, onNoticeLog},
    {kDailyTasks, "REWARD", "home_icon_2/Reward.png", kRightColumn, daily_tasks::kOpeningLevel, onReward},

    {kBattleLog, "MAIL", "home_icon_2/email.png", kBottomRow, 4, [] { open("BATTLELOG", to::BattleLog{true}); }},
    {kBag, "BAG", "home_icon_2/backpack.png", kBottomRow, 0, [] { open("BACKPACK", to::Bag{true}); }},
    {kBlessing, "WISH", "home_icon_2/goddess_icon.png", kBottomRow, 25, [] { open("WISH", to::Blessing{}); }},
    {kStars, "ASTROLOGY", "home_icon_2/astrology.png", kBottomRow, 15,
     [] { open("ASTROLOGY", to::StarEquipment{true}); }},
    {kArena, "ARENA", "home_icon_2/arena.png", kBottomRow, 8, [] { open("ARENA", to::Arena{true}); }},
};

// Dereferences what it finds without a check, so each Feature needs a row in the table.
const FeatureRow& rowOf(Feature feature) { return *std::ranges::find(kFeatures, feature, &FeatureRow::feature); }

// Two features leave the common rule: the bag waits for the end of the guide whatever the level,
// and the practice goes by the level passed in.
bool isOpen(const FeatureRow& row, int shownLevel) {
  if (row.feature == kBag) return guide::IsGuideOver();
  if (row.feature == kPractice) return shownLevel >= row.level;
  // On a visit the record has the host's level, and either of the two will do.
  const int ownLevel = global::tVisitFriendsCacheSelfData.value_or(OwnStanding{}).playerLv;
  // With a host of level 5 and an own level of 9, the friends button, which needs 6, is there on
  // the visit.
  return std::max(global::g_mainPlayer.getPlayerLevel(), ownLevel) >= row.level;
}

}  // namespace

FeatureButtons::FeatureButtons(HudFrame& frame, const PlayerStatus& status) : frame_(frame), status_(status) {
  // Table order is queue order, as create is called here without a slot. The right column and the
  // bottom row have five rows each, which is all that a line holds: a sixth open feature in either
  // would raise a ScriptError.
  for (const FeatureRow& row : kFeatures) {
    if (!frame.isVisit || row.feature == kSettings || row.feature == kFriends) create(row.feature);
  }
}

// May be called again at any time, such as after a new level, since a button that exists is left
// alone. The slot counts only for a feature that stands in a line.
void FeatureButtons::create(Feature feature, int slot) {
  const FeatureRow& row = rowOf(feature);
  if (find(feature) || !isOpen(row, status_.shownLevel())) return;
  Button& made =
      frame_.addButton(row.caption.empty() ? smallFace(row.icon) : bigFace(row.icon, text(row.caption)), row.press);
  // The map holds plain pointers and nothing here takes them out, so a button must stay alive as
  // long as find may be asked for it.
  buttons_[feature] = &frame_.file(row.key, made);
  if (const auto line = lineOf(feature)) {
    frame_.slots.setAnctionButonPosition(*line, slot, made);
  } else {
    // The get cannot fail: lineOf was empty, so the place holds a Point.
    made.setPosition(std::get<Point>(row.place));
  }
}

Button* FeatureButtons::find(Feature feature) const {
  const auto found = buttons_.find(feature);
  return found == buttons_.end() ? nullptr : found->second;
}

std::string_view FeatureButtons::iconOf(Feature feature) { return rowOf(feature).icon; }

std::optional<SlotLine> FeatureButtons::lineOf(Feature feature) {
  const SlotLine* line = std::get_if<SlotLine>(&rowOf(feature).place);
  return line ? std::optional(*line) : std::nullopt;
}

}  // namespace stockade
