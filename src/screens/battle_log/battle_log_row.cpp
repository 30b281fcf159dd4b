#include "screens/battle_log/battle_log_row.h"

#include <fmt/format.h>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "session/player/player.h"
#include "widgets/dialogs/questions.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

using battle_logs::RevengeObstacle;

// The left part, up to the divider, has the opponent and the army; the right part the outcome and the buttons.
constexpr double kDivider = 0.7 * ui_battlelog_cell_t::kSize.width;
constexpr double kRightMiddle = (kDivider + ui_battlelog_cell_t::kSize.width) / 2;
constexpr double kLeftEdge = 22;
constexpr double kNameY = 160;
constexpr double kClanY = 126;
constexpr double kFootY = 24;
constexpr double kNameWidth = 200;

constexpr Size kSlot{60, 76};
constexpr Size kSlotIcon{60, 56};
constexpr double kSlotY = 76;
constexpr double kFirstSlotX = 0.05 * ui_battlelog_cell_t::kSize.width;
constexpr double kSlotPitch = 1.15 * 0.09 * kDivider;
constexpr double kLastSlotX = kDivider - 0.09 * kDivider;
// Twice a fifth of its size: our clan icons are drawn at 100 by 110, and at a fifth they would stand smaller than the
// clan's name beside them.
constexpr double kClanIconScale = 0.4;

// The replay at the right edge, level with the stars, the revenge under it at the bottom right, and the trophies
// that changed hands at the bottom left of the right part.
constexpr Size kButton{112, 48};
constexpr double kRightMargin = 14;
constexpr double kStarsY = 108;
constexpr double kButtonX = ui_battlelog_cell_t::kSize.width - kRightMargin - kButton.width / 2;
constexpr Point kReplayAt{kButtonX, kStarsY};
constexpr Point kRevengeAt{kButtonX, 38};
constexpr Point kCupChangeAt{kDivider + 20, 38};

struct Outcome {
  std::string_view banner;
  std::string_view text;
  int sign;
};

// A held defence, a lost raid, a lost defence, a won raid.
Outcome outcomeOf(const battleRecord& record, LogTab tab) {
  const bool defenderWon = record.isVictory == 1;
  if (tab == LogTab::kDefence) {
    return defenderWon ? Outcome{"battlelog/victory_border.png", "ui_battleLogLayer_ccLabelGainLossCupContentWon1", 1}
                       : Outcome{"battlelog/lose_border.png", "ui_battleLogLayer_ccLabelGainLossCupContentLost1", -1};
  }
  return defenderWon ? Outcome{"battlelog/lose_border.png", "ui_battleLogLayer_ccLabelGainLossCupContentLost2", -1}
                     : Outcome{"battlelog/victory_border.png", "ui_battleLogLayer_ccLabelGainLossCupContentWon2", 1};
}

Ref<Node> iconWithNumber(const Picture& picture, std::string_view number) {
  return row({icon(picture, 30), label(number, 20, COLOR_WHITE, 110)}, 4);
}

Ref<Node> unitSlot(std::string_view picture, std::optional<Ref<Node>> badge, int count) {
  const Ref<Node> slot = make<Node>(kSlot, anchor::kCenter);
  slot->add(stretched("unit_bg/unit_gray_bg.png", kSlot), kSlot.center());
  if (!picture.empty()) slot->add(stretched(Picture(picture), kSlotIcon), {kSlot.width / 2, kSlotIcon.height / 2});
  if (badge) slot->add(*badge, {kSlot.width - 4, 4}, anchor::kBottomRight);
  slot->add(label(formatText("x%d", count), 17, theme::kRed), {kSlot.width / 2, kSlot.height - 9});
  return slot;
}

}  // namespace

ui_battlelog_cell_t::ui_battlelog_cell_t(const battleRecord& record, LogTab tab)
    : Node(kSize, anchor::kCenter), data_(record), logMode_(tab) {
  addBackground();
  createOppPlayerName();
  addGainResCount();
  createTime();
  createGainLossCup();
  createReplayButton();
  createRevengeButton();
  createOtherRevengeMark();
  // The army is the costly part: it is drawn a frame later, by a timer that ends with the row.
  after(0, [this] { createOppTroops(); });
}

void ui_battlelog_cell_t::addBackground() {
  add(nineSlice("battlelog/unit_bg.png", kSize, 20), kSize.center());
  add(stretched("battlelog/vertical_line.png", {4, kSize.height}), {kDivider, kSize.height / 2});
}

void ui_battlelog_cell_t::createOppPlayerName() {
  Label& name = add(label(tools::fixPlayerName(data_.playerName), 24, COLOR_WHITE, kNameWidth), {kLeftEdge, kNameY},
                    anchor::kLeft);
  double after = kLeftEdge + name.scaledSize().width + 8;
  if (data_.playerId != global::g_mainPlayer.playerId_) {
    ccSprVisit_ = add(icon("chat/tips_icon.png", 26), {after, kNameY}, anchor::kLeft);
    after += 34;
  }
  if (data_.msginfo) {
    data_.msginfo = tools::compareAndfilte(*data_.msginfo).text;
    // From 18 % of the row, or after a name that reaches past it, which the bubble would otherwise cover.
    const double from = std::max(0.18 * kSize.width, after + 12);
    const double room = kDivider - from - 40;
    Ref<Label> words = inkLabel(*data_.msginfo, 18, theme::kInk, room - 30);
    const Size bubble{std::min(words->scaledSize().width, room - 30) + 30, words->scaledSize().height + 20};
    add(icon("battlelog/message_bubble_1.png", 16), {from + 2, kNameY}).setRotation(90);
    Node& box = add(nineSlice("battlelog/message_bubble_2.png", bubble, 10), {from + 8, kNameY}, anchor::kLeft);
    box.add(std::move(words), bubble.center());
  }
  double cupsAt = kLeftEdge;
  if (data_.clanId > 0) {
    const Picture clanIcon(clanIconFrame(data_.clanIcon));
    add(sprite(clanIcon), {kLeftEdge, kClanY}, anchor::kLeft).setScale(kClanIconScale);
    Label& clan = add(label(data_.clanName, 20, theme::kCream, 160), {kLeftEdge + 34, kClanY}, anchor::kLeft);
    cupsAt = kLeftEdge + 34 + clan.scaledSize().width + 50;
  }
  add(iconWithNumber("home_icon_2/cup.png", groupedDigits(data_.opponentCup)), {cupsAt, kClanY}, anchor::kLeft);
}

void ui_battlelog_cell_t::addGainResCount() {
  add(iconWithNumber("home_icon_2/gold.png", formatText("%'d", data_.gold)), {kLeftEdge, kFootY}, anchor::kLeft);
}

void ui_battlelog_cell_t::createTime() {
  add(label(tools::getTimeAgo(data_.time, 2), 18, theme::kCream, 230), {kDivider - 16, kFootY}, anchor::kRight);
}

void ui_battlelog_cell_t::createGainLossCup() {
  const Outcome outcome = outcomeOf(data_, logMode_);
  Node& banner = add(stretched(Picture(outcome.banner), {230, 44}), {kRightMiddle, kNameY});
  banner.add(label(text(outcome.text), 21, COLOR_WHITE, 200), banner.size().center());

  constexpr double kStarSide = 34;
  constexpr double kStarGap = 36;
  for (int star = 0; star < 3; ++star) {
    const Picture frame(star < data_.star ? "battlelog/star_bright.png" : "battlelog/star_gray.png");
    add(icon(frame, kStarSide), {kDivider + kStarGap * (star + 1), kStarsY});
  }
  // Under the second star, on the row itself: a child of the star would shrink with its picture.
  add(label(fmt::format("{}%", data_.damagePercent), 18), {kDivider + 2 * kStarGap, kStarsY - kStarSide / 2 - 2},
      anchor::kTop);
  const int change = outcome.sign * data_.gainLossCup;
  add(iconWithNumber("home_icon_2/cup.png", fmt::format("{:+}", change)), kCupChangeAt, anchor::kLeft);
}

void ui_battlelog_cell_t::createReplayButton() {
  if (data_.canReplay != 1) return;
  add(button(text("ui_battleLogLayer_ccLabelReplay"), guard([this] { onReplay(); }), {.size = kButton}), kReplayAt);
}

// The defence log's, while the revenge is open.
void ui_battlelog_cell_t::createRevengeButton() {
  if (logMode_ != LogTab::kDefence || data_.isRevenge != REVENGE_OPEN) return;
  revengeButton_ = add(button(text("ui_battleLogLayer_ccLabelRevenge"), guard([this] { onRevenge(); }),
                              {.size = kButton, .face = face::kRed}),
                       kRevengeAt);
}

// On either log.
void ui_battlelog_cell_t::createOtherRevengeMark() {
  if (data_.isRevenge != REVENGE_BY_OTHER) return;
  add(label(text("ui_battleLogLayer_ccLabelOtherRevenge"), 18, theme::kGold, kButton.width + 20), kRevengeAt);
}

// Units first, then heroes, then the castle's troops, as far as there is room before the divider.
void ui_battlelog_cell_t::createOppTroops() {
  std::vector<Ref<Node>> slots;
  for (const UnitStack& troops : data_.sendArmies) {
    if (troops.count > 0)
      slots.push_back(unitSlot(global::soldierRes(troops.type), getLevelNode(troops.lv), troops.count));
  }
  for (const tHero& hero : data_.sendHeros) {
    const HeroRow* heroRow = config::hero_config().find(hero.HeroConfigId);
    const ArmyRow* unit = heroRow ? config::army_config().find(heroRow->army_id) : nullptr;
    if (!unit) continue;
    slots.push_back(unitSlot(global::soldierRes(unit->type_id), getHeroLevelNode(unit->lv), 1));
  }
  if (data_.isSendClan > 0) slots.push_back(unitSlot("clanIcon/clanIcon1.png", std::nullopt, 1));
  double left = kFirstSlotX;
  for (Ref<Node>& slot : slots) {
    if (left > kLastSlotX) break;
    add(std::move(slot), {left + kSlot.width / 2, kSlotY});
    left += kSlotPitch;
  }
}

void ui_battlelog_cell_t::onReplay() {
  if (std::exchange(bReplayFirst, true)) return;
  battle_logs::sendReplay(data_);
}

void ui_battlelog_cell_t::onRevenge() {
  switch (battle_logs::revengeObstacle()) {
    case RevengeObstacle::kRepairs:
      return showColorTips(text("ui_objAttrLayer_repairBuilding_repair_city"));
    case RevengeObstacle::kNoUnits:
      return showColorTips(text("ui_battlelog_cell_noUnit"));
    case RevengeObstacle::kShield:
      ask({.title = text("attentionTitle"),
           .content = text("request_battle_clean_shield_warning"),
           .onOk = guard([this] { revengeNow(); })});
      return;
    case RevengeObstacle::kNone:
      return revengeNow();
  }
}

void ui_battlelog_cell_t::revengeNow() {
  if (std::exchange(bRevengeFirst, true)) return;
  battle_logs::sendRevenge(data_);
}

}  // namespace stockade
