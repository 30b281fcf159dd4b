/*
 * Shows the achievement groups on two tabs, pages of groups and a single strip of challenges, with
 * the chosen group's details and rows below. Each tab keeps its strip, buttons, chosen group and
 * view in a TabState that is built on the first visit and afterwards only hidden and shown. A
 * choice of group goes through makeCurrent, which moves the one shared marker and rebuilds the
 * view. Claims in the rows call back into checkStatus, which opens the group's reward once every
 * level is claimed, and taking that reward may unlock the next page.
 */
#include "screens/achievements/achievements_window.h"

#include <algorithm>

#include "session/listeners/hud.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/progress/achievements.h"
#include "session/village/sub_screen.h"
#include "widgets/animation/animations.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kWindow{960, 720};
constexpr int kColumns = 5;
constexpr double kStripHeight = 178;
constexpr double kGroupSide = 120;
// 154, which must stay below a column's width: a body of 918 leaves a page of 878, or 175.6 for
// each of the five columns.
constexpr double kNameBarWidth = kGroupSide + 34;  // And so the group's button.
constexpr double kAboveLockCaption = 12;           // The buttons of a page stand so far above its middle.
constexpr Size kRow{600, 112};
constexpr int kMostRows = 3;
constexpr int kMostChallengeCells = 5;
constexpr double kCheckerSeconds = 0.5;
constexpr double kFrameSeconds = 0.2;
constexpr int kMarkerZ = 3;
constexpr int kFrameZ = 2;
constexpr int kAchievementRowGuide = 20;
constexpr double kRewardIconScale = 0.5;

const Route<to::Achievements> kAchievements([](const to::Achievements& to) -> Ref<Node> {
  Ref<ui_achieve_t> window = make<ui_achieve_t>(to.onClose, to.tab);
  // Comes after the constructor, which has already opened a tab; guideTo may switch to the other
  // one.
  if (to.guided) window->guideTo(*to.guided);
  return window;
});

// Takes for granted that the manager exists, which holds while the window is in use. onCleanup
// asks instance() itself, because there it may be null.
achieve_manager_t& records() { return *achieve_manager_t::instance(); }

// Never ends by itself, so whoever runs it has to remove the node.
Action loopFrames(std::string_view format) {
  return forever(animate(ani_factory_t::framesWhilePresent(format, 0, 6, kFrameSeconds)));
}

// A lock veils the picture but not the name, which stands on a bar wider than the box so that names of two words keep
// their size; the columns of a page are wider still.
Ref<Node> groupPicture(const AchievementGroupRow& group, bool locked = false) {
  const Ref<Node> box = make<Node>(Size{kNameBarWidth, kGroupSide + 14}, anchor::kCenter);
  const double middle = kNameBarWidth / 2;
  box->add(icon("achieve/achieve_bg1.png", kGroupSide), Point{middle, kGroupSide / 2 + 14});
  box->add(icon("achieve_category/" + group.icon_open, kGroupSide * 0.72), Point{middle, kGroupSide / 2 + 18});
  if (locked) box->add(icon("achieve/achieve_lock.png", kGroupSide), Point{middle, kGroupSide / 2 + 14});
  box->add(stretched("achieve/achieve_name_bg.png", {kNameBarWidth, 32}), Point{middle, 18});
  box->add(label(group.name, 17, COLOR_WHITE, kNameBarWidth - 22), Point{middle, 19});
  return box;
}

struct RewardKind {
  CostType type;
  std::string_view icon;
};

constexpr RewardKind kGroupRewards[] = {{COST_GOLD, "home_icon_2/gold.png"},
                                        {COST_ELIXIR, "home_icon_2/elixir.png"},
                                        {COST_DARKELIXIR, "home_icon_2/dark_elixir.png"},
                                        {COST_EXP, "home_icon_2/reward_exp.png"},
                                        {COST_GEMS, "home_icon_2/jewel.png"}};

// In the order that the grid shows them.
std::vector<RewardEntry> groupRewardsOf(const AchievementGroupRow& group) {
  // Experience and gems have columns of their own in the group's row, so they replace whatever
  // resources_reward gave. Rewards of zero are left out, and the later ones move up in the grid.
  std::vector<RewardEntry> rewards;
  for (const auto& [type, picture] : kGroupRewards) {
    int amount = group.resources_reward.amountOf(type).value_or(0);
    if (type == COST_EXP) amount = group.exp_reward;
    if (type == COST_GEMS) amount = group.gem_reward;
    if (amount > 0) rewards.push_back({.rewardType = type, .count = amount});
  }
  return rewards;
}

std::string_view iconOf(int type) {
  for (const auto& [kind, picture] : kGroupRewards) {
    if (kind == type) return picture;
  }
  // A type outside the table gets the gem picture.
  return "home_icon_2/jewel.png";
}

}  // namespace

// The group to open a tab on: the greater of the claimable group and the preferred one, where the
// claimable one counts only if it belongs to the tab asked for. With 103 claimable, a preferred
// 105 gives 105 and a preferred 102 gives 103. With neither, the tab's first group is taken.
// prefer_page is compared with group ids here, not with page numbers.
int ui_achieve_t::getPerferGroupId(bool challenges) {
  const achieve_manager_t& manager = records();
  const auto& claimable = manager.prefer_page;
  if (!challenges) {
    if (claimable && *claimable >= 101 && *claimable < achieve_manager_t::kFirstChallengeGroup) {
      return manager.preferGroupId && *manager.preferGroupId > *claimable ? *manager.preferGroupId : *claimable;
    }
    return manager.preferGroupId.value_or(101);
  }
  if (claimable && *claimable >= achieve_manager_t::kFirstChallengeGroup) {
    return manager.perferGroupIdChallenge && *manager.perferGroupIdChallenge > *claimable
               ? *manager.perferGroupIdChallenge
               : *claimable;
  }
  return manager.perferGroupIdChallenge.value_or(achieve_manager_t::kFirstChallengeGroup);
}

ui_achieve_t::ui_achieve_t(std::function<void()> onClose, std::optional<int> tab)
    : ui_layer_base_t({.onClose = std::move(onClose)}) {
  resmng::holdPlistRes(
      *this, {"ui/achieve/achieve.plist", "ui/achieve/achieve_category.plist", "effects/effect_cupframe.plist",
              "effects/effect_cuptwinkle.plist", "ui/page_dot/page_dot.plist"});
  window_ = &addWindow(kWindow, {}, {.border = 115});
  expose("closeButton", window_->closeButton());
  // The challenges' caption has a key of its own: "ui_achieve_t_challenge" is the verb of the arena's log lines.
  tabBar_ = &window_->add(make<TabBar>(
                              std::vector{text("ui_achieve_t_achieve"), text("ui_achieve_t_challenges")},
                              [this](int index) { switchTo(index + 1); }, Size{200, 50}),
                          window_->tabsAt());
  // Only the challenges tab can be refused, by the guide; the way back to the achievements is not
  // asked about.
  tabBar_->setGuard([](int index) {
    return index + 1 != kChallenges || guide::Achieve(GUIDE_CLICKBUTTON, std::string("CHALLENGE_TAG"));
  });
  expose("CHALLENGE_TAG", tabBar_->tab(1));
  marker_ = stretched("achieve/selected.png", {kGroupSide + 10, kGroupSide - 10});
  becomeSubScreen();
  g_layer = this;

  // With no tab asked for, a preferred challenge group opens the challenges. A tab that is asked
  // for opens the achievements only if it is kAchievements; any other value means the challenges.
  const int chosen = !tab ? (records().perferGroupIdChallenge ? kChallenges : kAchievements)
                          : (*tab == kAchievements ? kAchievements : kChallenges);
  // The bar starts on its first tab, so only the challenges need a select. If that already runs
  // the bar's callback, the switchTo below finds the tab shown and returns.
  if (chosen == kChallenges) tabBar_->select(1);
  switchTo(chosen);
  // The map scenes' hook to hide themselves under a full screen does nothing, so the scene is not asked. The checker
  // runs from the opening: until the pages are built it has no frame to take away.
  every(kCheckerSeconds, [this](double) { checkHighlights(); });
}

void ui_achieve_t::SwitchToAchieve() {
  if (shownTab_ != kAchievements) {
    tabBar_->select(0);
    switchTo(kAchievements);
  }
}

void ui_achieve_t::SwitchToChallenge() {
  if (shownTab_ != kChallenges) {
    tabBar_->select(1);
    switchTo(kChallenges);
  }
}

// Tabs count from 1 here and from 0 in the bar, hence the index + 1 in the callbacks; 0 means that
// none has been shown yet. The old tab must be hidden before shownTab_ changes, because tab()
// follows that field.
void ui_achieve_t::switchTo(int index) {
  if (shownTab_ == index) return;
  if (shownTab_ != 0) {
    TabState& old = tab();
    old.strip->setVisible(false);
    if (old.view) old.view->setVisible(false);
  }
  shownTab_ = index;
  TabState& state = tab();
  if (state.strip) {
    state.strip->setVisible(true);
    if (state.view) state.view->setVisible(true);
    if (state.pages) {
      // Locks and highlights may have changed while the tab was hidden, so the pages are filled
      // again. The view below is kept as it was.
      state.pages->reload();
      showPage(state, config::achievement_group_cfg().at(state.nowGroupId).page);
    }
    placeMarker();
    return;
  }
  // First visit. The group is chosen before the strip is built, since the strip opens on that
  // group's page and marks its button.
  state.nowGroupId = getPerferGroupId(index == kChallenges);
  buildStrip(state, index == kChallenges);
  createCombination();
}

void ui_achieve_t::buildStrip(TabState& state, bool challenges) {
  const Rect body = window_->body();
  const Size stripSize{body.width - 40, kStripHeight};
  state.strip = &window_->add(make<Node>(Size{body.width, kStripHeight + 24}),
                              Point{body.x, body.y + body.height - kStripHeight - 34});
  state.strip->add(well({stripSize.width + 12, stripSize.height + 8}), Point{body.width / 2, 24 + kStripHeight / 2});
  const Size page{stripSize.width, kStripHeight};
  if (challenges) {
    // At least five cells, which just fill the width, so dragging is switched off below. Cells
    // beyond the fifth stay empty in fillChallenge.
    const int cells = std::max(kMostChallengeCells, static_cast<int>(records().groupConfig.size()));
    const Size cell{page.width / kColumns, kStripHeight};
    state.pages = nullptr;
    auto& strip = state.strip->add(
        make<TableView>(page, TableOptions{.axis = Axis::Horizontal,
                                           .count = cells,
                                           .cellSize = cell,
                                           .fill = [this](Node& node, int index) { fillChallenge(node, index); }}),
        Point{20, 24});
    strip.setDragEnabled(false);
    return;
  }
  // Read before the table is made, because fillPage compares each page with it.
  lockIndex_ = records().getPageLockIndex();
  // Asks for one dot even when there are no pages.
  const auto made = make<CUIPageControl>(std::max(records().pageGroupConfigLen, 1));
  auto& dots = state.strip->add(made, made->placeForRowAt({body.width / 2, 10}));
  state.dots = &dots;
  state.pages = &state.strip->add(
      make<TableView>(page, TableOptions{.axis = Axis::Horizontal,
                                         .count = records().pageGroupConfigLen,
                                         .cellSize = page,
                                         .fill = [this](Node& node, int index) { fillPage(node, index); },
                                         .paged = true,
                                         .settled = [&dots](int index) { dots.setCurrentPage(index + 1); }}),
      Point{20, 24});
  showPage(state, config::achievement_group_cfg().at(state.nowGroupId).page);
}

// At once, which the strip does not report as a turn of the page: the dots are set here.
void ui_achieve_t::showPage(TabState& state, int page) {
  state.pages->scrollToCell(page);
  state.dots->setCurrentPage(page + 1);
}

// Fills a page with up to five group buttons, each in the middle of its column; a page without
// groups stays empty.
void ui_achieve_t::fillPage(Node& page, int index) {
  // Named outright instead of through tab(): onGroupReward can refresh a page while the challenges
  // are showing.
  TabState& state = tabs_[kAchievements];
  const auto groups = records().pageGroupConfig.find(index);
  if (groups == records().pageGroupConfig.end()) return;
  // lockIndex_ is the last open page: at 2, pages 0 to 2 are open and page 3 is locked.
  const bool locked = index > lockIndex_;
  const double column = page.size().width / kColumns;
  for (std::size_t place = 0; place < groups->second.size() && place < kColumns; ++place) {
    const int group = groups->second[place];
    page.add(groupButton(state, group, locked, g_mainPlayer.m_tAchieveGroupGet.contains(group)),
             Point{column * (place + 0.5), page.size().height / 2 + kAboveLockCaption});
  }
  if (locked) {
    page.add(label(text("ui_achieve_t_lockTips"), 20, theme::kGold, page.size().width - 40),
             Point{page.size().width / 2, 16}, 4);
  }
  // The chosen group's button may have just been made anew, and the marker has to move onto it.
  placeMarker();
}

void ui_achieve_t::fillChallenge(Node& cell, int index) {
  if (index >= kMostChallengeCells) return;
  const int group = achieve_manager_t::kFirstChallengeGroup + index;
  // A place with no configured group stays blank.
  if (!config::achievement_group_cfg().contains(group)) return;
  cell.add(groupButton(tabs_[kChallenges], group, false, false), cell.size().center() + Point{0, 6});
  placeMarker();
}

// Makes a group's button and records it in the tab's buttons, where placeMarker looks it up.
// Filling a cell again overwrites the entry, so the map leads to the newest button.
Ref<Node> ui_achieve_t::groupButton(TabState& state, int groupId, bool locked, bool highlighted) {
  const AchievementGroupRow& group = config::achievement_group_cfg().at(groupId);
  const bool challenge = groupId >= achieve_manager_t::kFirstChallengeGroup;
  const Ref<Button> button = make<Button>(groupPicture(group, locked));
  button->onTap(guard([this, groupId, challenge] { onGroupTouched(groupId, challenge); }));
  expose(challenge ? "CHALLENGE_" + std::to_string(groupId) : "BIG_ACHIEVE_" + std::to_string(groupId), *button);
  if (locked) {
    // A locked group cannot be chosen and gets no highlight, even if it is in the set of
    // highlighted groups.
    button->setEnabled(false);
  } else if (highlighted) {
    Node& frame =
        button->add(sprite("effect_cupframe_001.png"), Point{kNameBarWidth / 2, kGroupSide / 2 + 14}, kFrameZ);
    // The lower limit of 1 avoids a division by zero when the sprite has no width.
    frame.setScale(kGroupSide / std::max(frame.size().width, 1.0));
    frame.run(loopFrames("effect_cupframe_%03d.png"));
    // Remembered by group, so that checkHighlights can take the frame away later without refilling
    // the page.
    m_tTipsGet[groupId] = frame;
  }
  state.buttons[groupId] = *button;
  return button;
}

void ui_achieve_t::onGroupTouched(int groupId, bool challenge) {
  // The chosen group is already on view, so a second tap neither asks the guide nor rebuilds
  // anything.
  if (groupId == tab().nowGroupId) return;
  if (!challenge && !guide::Achieve(GUIDE_CLICKBUTTON, std::string("BIG_ACHIEVE"))) return;
  makeCurrent(groupId);
}

// Unlike a tap, this rebuilds the view even when the group is already the chosen one.
void ui_achieve_t::ClickGroupButton(int groupId) {
  if (!config::achievement_group_cfg().contains(groupId)) return;
  // On its own tab: a group of the pages is never shown under the challenges' strip.
  SwitchToAchieve();
  makeCurrent(groupId);
}

void ui_achieve_t::ClickHorTableCell(int groupId) {
  // The place in the strip: kFirstChallengeGroup + 4 is the last id accepted, and + 5 is turned
  // away.
  const int position = groupId - achieve_manager_t::kFirstChallengeGroup;
  if (position < 0 || position >= kMostChallengeCells || !config::achievement_group_cfg().contains(groupId)) return;
  SwitchToChallenge();
  if (groupId != tab().nowGroupId) makeCurrent(groupId);
}

// Opens the group of the given achievement and points the guide at its row. The id must be
// configured, and its group must have records, since at() throws otherwise.
void ui_achieve_t::guideTo(int achievementId) {
  const AchievementRow& achievement = config::achievement_cfg().at(achievementId);
  if (achievement.group_id >= kGuidedChallengesFrom) {
    ClickHorTableCell(achievement.group_id);
  } else {
    ClickGroupButton(achievement.group_id);
  }
  const auto& list = records().achieveConfig.at(achievement.group_id);
  std::optional<std::size_t> position;
  for (std::size_t place = 0; place < list.size(); ++place) {
    // The id names a single level, while a row stands for the whole record. The first level of
    // each record is enough to compare, by record_id.
    if (list[place].begin()->second->record_id == achievement.record_id) position = place;
  }
  // The list can be longer than the rows on view, of which there are at most kMostRows, so a
  // record beyond them gets no guide.
  if (!position || *position >= tab().rows.size() || !tab().rows[*position]) return;
  guide::StartTargetGuide(kAchievementRowGuide, achievementId, tab().rows[*position].get(), true);
}

// The group is set first because both calls below read it.
void ui_achieve_t::makeCurrent(int groupId) {
  tab().nowGroupId = groupId;
  placeMarker();
  createCombination();
}

// There is one marker for both tabs, so it leaves its old button before joining the new one. If
// the chosen group's button has not been built, the marker stays put; filling its page or cell
// calls this again.
void ui_achieve_t::placeMarker() {
  const auto found = tab().buttons.find(tab().nowGroupId);
  if (found == tab().buttons.end() || !found->second) return;
  marker_->remove();
  found->second->add(marker_, Point{kNameBarWidth / 2, kGroupSide / 2 + 24}, kMarkerZ);
}

// Does nothing until the generation number changes. It only removes the frames of groups that have
// left the set; new frames appear when a page is filled.
void ui_achieve_t::checkHighlights() {
  if (seenGeneration_ == g_mainPlayer.achieveGroupGeneration) return;
  seenGeneration_ = g_mainPlayer.achieveGroupGeneration;
  for (auto it = m_tTipsGet.begin(); it != m_tTipsGet.end();) {
    if (g_mainPlayer.m_tAchieveGroupGet.contains(it->first)) {
      ++it;
      continue;
    }
    it->second.remove();
    // erase hands back the next entry, which is why the loop advances by hand.
    it = m_tTipsGet.erase(it);
  }
}

// Throws away the tab's view and builds it again for nowGroupId: picture, description, rewards and
// claim on the left, the rows on the right. The rows are cleared along with the view that held
// them.
void ui_achieve_t::createCombination() {
  TabState& state = tab();
  state.view.remove();
  state.rows.clear();
  const Rect body = window_->body();
  const double height = body.height - kStripHeight - 44;
  Node& view = window_->add(make<Node>(Size{body.width, height}), Point{body.x, body.y});
  state.view = view;
  const AchievementGroupRow& group = config::achievement_group_cfg().at(state.nowGroupId);
  const auto records_ = records().achieveConfig.find(group.id);
  // Has to outlive list, which refers to it when the group has no records.
  const std::vector<achieve_manager_t::Record> none;
  const auto& list = records_ == records().achieveConfig.end() ? none : records_->second;

  const double left = 140;
  view.add(card({250, height - 10}), Point{left, height / 2});
  view.add(groupPicture(group), Point{left, height - 90});
  // The description stands under the picture, in the picture's own card, for beside it there is no room: of the body's
  // 918 the rows take 600 (their stars, name column and 170-wide claim button span 556 of it) and the card 250, which
  // leaves 48 on either side of the 154-wide picture, two or three letters of an 18-point line.
  view.add(paragraph(group.info, {220, 64}, {.size = 18}), Point{left, height - 190});
  const std::vector<RewardEntry> rewards = groupRewardsOf(group);
  for (std::size_t place = 0; place < rewards.size() && place < 4; ++place) {
    // Two columns, at most four entries: x is 85 or 195, and the second line lies 38 below the
    // first.
    const Point at{left - 55 + 110.0 * (place % 2), height - 245 - 38.0 * (place / 2)};
    Ref<Sprite> picture = sprite(iconOf(rewards[place].rewardType));
    picture->setScale(kRewardIconScale);
    view.add(row({std::move(picture), inkLabel(groupedDigits(rewards[place].count), 20)}), at);
  }
  if (g_mainPlayer.completeAchieveGroups_.contains(group.id)) {
    view.add(icon("achieve/complete.png", 96), Point{left, 60});
  } else {
    TextButton& take =
        view.add(button(text("ui_achieve_t_receiveRewards"), guard([this] { onGroupReward(); }), {.size = {190, 58}}),
                 Point{left, 50});
    expose("GROUP_REWARD", take);
    state.groupButton = take;
    // Starts out closed; checkStatus opens it if the group is already finished. It must be in
    // state.groupButton by then, or checkStatus returns without doing anything.
    take.setEnabled(false);
    take.setGrey(true);
    checkStatus();
  }
  // 580, so the rows reach from 280 to 880, clear of the card, which ends at 265.
  const double rowsX = left + 140 + kRow.width / 2;
  for (std::size_t place = 0; place < list.size() && place < kMostRows; ++place) {
    // Each claim in a row runs checkStatus, since it may be the one that completes the group.
    auto& row = view.add(make<ui_achieve_node_t>(list[place], kRow, [this] { checkStatus(); }),
                         Point{rowsX, height - 62 - (kRow.height + 8) * static_cast<double>(place)});
    if (Button* receive = row.receiveButton()) expose("RECEIVE_" + std::to_string(place + 1), *receive);
    state.rows.emplace_back(row);
  }
}

// Goes by the claimed levels and not by the stars shown: one unclaimed level in any record is
// enough for false.
bool ui_achieve_t::checkGroupFinish() const {
  for (const achieve_manager_t::Record& record : records().achieveConfig.at(tab().nowGroupId)) {
    for (const auto& [levelId, row] : record) {
      if (!g_mainPlayer.completeAchieve_.contains(row->id)) return false;
    }
  }
  return true;
}

// May be called as often as needed. After the group's reward has been taken the button is gone,
// and this does nothing.
void ui_achieve_t::checkStatus() {
  TabState& state = tab();
  if (!state.groupButton || !checkGroupFinish()) return;
  state.groupButton->setEnabled(true);
  state.groupButton->setGrey(false);
  if (state.view) startTwinkle(*state.view);
}

// Removes the earlier twinkle first, because each passing check starts one and they would pile up.
// The point is the middle of the group's picture in createCombination.
void ui_achieve_t::startTwinkle(Node& view) {
  tab().twinkle.remove();
  Node& twinkle = view.add(sprite("effect_cuptwinkle_001.png"), Point{140, view.size().height - 90}, kFrameZ);
  twinkle.run(loopFrames("effect_cuptwinkle_%03d.png"));
  tab().twinkle = twinkle;
}

void ui_achieve_t::onGroupReward() {
  TabState& state = tab();
  const AchievementGroupRow& group = config::achievement_group_cfg().at(state.nowGroupId);
  // If the rewards are not given, nothing is sent or noted, and the button stays for another try.
  if (!getRewards(groupRewardsOf(group))) return;
  resmng::sendGsData(gamesvr::packDoneAchieveGroup(group.id));
  g_mainPlayer.completeAchieveGroups_.insert(group.id);
  state.groupButton.remove();
  // Read again after the group has been entered as completed, as that may open another page. Only
  // the page at the new index is refilled, to lose its lock.
  lockIndex_ = records().getPageLockIndex();
  // Only the pages have locks, whichever tab shows. After the last group the index is the page count, which names no
  // page.
  TableView* pages = tabs_[kAchievements].pages;
  if (pages && lockIndex_ < pages->count()) pages->refreshCell(lockIndex_);
  state.twinkle.remove();
  if (!state.view) return;
  Node& view = *state.view;
  playEffect("effect_perfectfinsh", &view, Point{view.size().width / 2, view.size().height});
  Node& mark = view.add(icon("achieve/complete.png", 96), Point{140, 60});
  // The mark starts at two and a half times its fitted scale, unseen, and shrinks into place as it
  // fades in.
  const double scale = mark.scaleX();
  mark.setScale(scale * 2.5);
  mark.setOpacity(0);
  mark.run(together(scaleTo(0.15, scale), fadeIn(0.12)));
}

void ui_achieve_t::onCloseButton() {
  // The guide can refuse the close button, and then the window stays open.
  if (!guide::Achieve(GUIDE_CLICKBUTTON, std::string("CLOSE"))) return;
  close();
}

void ui_achieve_t::onCleanup() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_ACHIEVEMENT);
  // Detaches the marker from whichever group button holds it.
  marker_->remove();
  g_layer = nullptr;
  // The base leaves the sub-screen slot, which nothing reads in between, and may show a held star notice.
  ui_layer_base_t::onCleanup();
  // The client may be ending, and the records gone first.
  if (achieve_manager_t* manager = achieve_manager_t::instance()) manager->RefreshAchieve();
  // Sent after RefreshAchieve, so listeners that count new achievements do so on refreshed
  // records.
  Listeners<BadgeListener>::notify(&BadgeListener::updateNewAchieveCountLabel);
}

}  // namespace stockade
