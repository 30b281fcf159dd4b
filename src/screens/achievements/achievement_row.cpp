/*
 * Shows one achievement record as a row and lets the player claim its next level. readRecord
 * derives the level, stars and count from the player record, and updateStar and buildRewardLine
 * then bring the picture in line with them. A tap on the claim button goes through onReceive to
 * grant, which notes the claim and calls refreshNextAction, so the same row moves on to the
 * following level.
 */
#include "screens/achievements/achievement_row.h"

#include <algorithm>

#include "session/listeners/progress.h"
#include "session/listeners/tutorial.h"
#include "session/listeners/village.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/progress/achievements.h"
#include "session/village/home.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/dialogs/tips.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Levels from 10 up are never offered next.
constexpr int kHighestOfferedLevel = 9;
constexpr int kMostStars = 3;
constexpr double kStarSide = 34;
constexpr double kStarFlight = 0.5;
constexpr double kStarStartScale = 5;
constexpr std::string_view kStar = "home_icon_2/star.png";

// A recorded counter wins, even one of zero. Only an unlocked unit has a second source, its level
// in armyLevel; any other kind without a counter counts as 0.
int countOf(const AchievementRow& row) {
  const auto& records = g_mainPlayer.achieveRecords_;
  if (const auto kind = records.find(row.action); kind != records.end()) {
    if (const auto counter = kind->second.find(row.action_data); counter != kind->second.end()) {
      return counter->second.action_count;
    }
  }
  if (row.action != ACHIEVEMENT_TYPE_UNIT_UNLOCK) return 0;
  const auto level = global::homeData.armyLevel.find(row.action_data);
  return level == global::homeData.armyLevel.end() ? 0 : level->second;
}

}  // namespace

ui_achieve_node_t::ui_achieve_node_t(achieve_manager_t::Record record, Size size, std::function<void()> claimed)
    : Node(size, anchor::kCenter), configData_(std::move(record)), claimed_(std::move(claimed)) {
  add(nineSlice("achieve/achieve_notice_box.png", size, 22), size.center());
  starHolder_ =
      &add(make<Node>(Size{kStarSide * kMostStars + 12, kStarSide + 8}, anchor::kCenter), Point{70, size.height - 34});
  for (int slot = 0; slot < kMostStars; ++slot) {
    // The grey stars stay for good. updateStar lays the coloured ones over them at the same
    // points, one layer higher.
    auto& grey = starHolder_->add(icon(kStar, kStarSide), Point{kStarSide * (slot + 0.5) + 6, kStarSide / 2 + 4});
    grey.setGrey(true);
  }
  name_ = &add(inkLabel("", 22, theme::kInk, 245), Point{140, size.height - 30}, anchor::kLeft);
  info_ = &add(paragraph("", {245, 62}, {.size = 18, .color = theme::kFaintInk, .align = Align::Left}), Point{140, 40},
               anchor::kLeft);
  // Has to follow the making of name_ and info_, whose texts it sets, and to precede the next two
  // calls, which read stars_, data_ and presentCount_.
  readRecord();
  updateStar(stars_, false);
  buildRewardLine();
}

// Picks the lowest unclaimed level. With levels 1, 2 and 3 and the first claimed, claimed is 1 and
// level 2 is shown. Once all three are claimed there is no next one, so the lookup falls to level
// 3, the number of levels, and if no level has that number, to the last in the record. The record
// must hold at least one level, or rbegin() has nothing to point at.
void ui_achieve_node_t::readRecord() {
  int claimed = 0;
  std::optional<int> next;
  for (const auto& [levelId, row] : configData_) {
    if (g_mainPlayer.completeAchieve_.contains(row->id)) {
      ++claimed;
    } else if (levelId <= kHighestOfferedLevel && (!next || levelId < *next)) {
      next = levelId;
    }
  }
  const int levels = static_cast<int>(configData_.size());
  const auto shown = configData_.find(next.value_or(levels));
  data_ = shown != configData_.end() ? shown->second : configData_.rbegin()->second;
  stars_ = achieve_manager_t::starsOfClaims(claimed, levels);
  presentCount_ = countOf(*data_);
  name_->setText(data_->name);
  info_->setText(data_->info);
}

// Adds or removes only the difference, from the right, so stars already shown neither move nor fly
// again. Slot 1, for example, has its centre at 34 * 1.5 + 6 = 57.
void ui_achieve_node_t::updateStar(int count, bool animated) {
  count = std::clamp(count, 0, kMostStars);
  while (std::ssize(shownStars_) > count) {
    shownStars_.back().remove();
    shownStars_.pop_back();
  }
  while (std::ssize(shownStars_) < count) {
    const int slot = static_cast<int>(shownStars_.size());
    const Point at{kStarSide * (slot + 0.5) + 6, kStarSide / 2 + 4};
    Node& star = starHolder_->add(icon(kStar, kStarSide), at, 1);
    if (animated) {
      // The flight starts at the middle of the whole row, which has to be converted because the
      // star lives in the holder's coordinates.
      star.setPosition(starHolder_->toLocal(toWorld(size().center())));
      // The icon's own scale is kept as the end of the flight; scaling to 1 would lose the fit to
      // kStarSide.
      const double scale = star.scaleX();
      star.setScale(scale * kStarStartScale);
      star.run(together(moveTo(kStarFlight, at), scaleTo(kStarFlight, scale)));
    }
    shownStars_.emplace_back(star);
  }
}

// Clears every earlier form of the right-hand side first, since a refresh may turn a progress bar
// into a button, or a button into the finished mark. receive_ stays empty unless a claim is
// possible, and receiveButton() reports that.
void ui_achieve_node_t::buildRewardLine() {
  rewardLine_.remove();
  receive_ = nullptr;
  completed_.remove();
  const double right = size().width - 110;
  if (stars_ >= kMostStars) {
    Node& done = add(make<Node>(Size{200, size().height}, anchor::kCenter), Point{right, size().height / 2});
    done.add(icon("achieve/complete_achieve.png", 48), Point{100, size().height / 2 + 22});
    done.add(inkLabel(text("ui_achievementsLayer_ccLabelCellRewards"), 22, theme::kGreenInk, 190),
             Point{100, size().height / 2 - 24});
    completed_ = done;
    return;
  }
  Node& line = add(make<Node>(Size{210, size().height}, anchor::kCenter), Point{right, size().height / 2});
  rewardLine_ = line;
  line.add(row({inkLabel(text("ui_achieve_node_t_reward"), 18, theme::kInk, 70), icon("home_icon_2/reward_exp.png", 26),
                inkLabel(groupedDigits(data_->exp_reward), 18), icon("home_icon_2/jewel.png", 26),
                inkLabel(groupedDigits(data_->gem_reward), 18)},
               4),
           Point{105, size().height - 30});
  // With 7 of 10 done the bar is shown; at 10 or more the claim button takes its place.
  if (presentCount_ < data_->action_count) {
    line.add(progressBar({190, 30}, {.fill = "achieve/progress.png", .background = "achieve/progress_bg.png"}),
             Point{105, 38})
        .updateProgress(std::max(presentCount_, 0), data_->action_count)
        .setText(formatText("%'d/%'d", presentCount_, data_->action_count));
  } else {
    receive_ =
        line.add(button(text("ui_achieve_t_receiveRewards"), guard([this] { onReceive(); }), {.size = {170, 52}}),
                 Point{105, 40});
  }
}

void ui_achieve_node_t::refreshNextAction() {
  readRecord();
  updateStar(stars_, true);
  buildRewardLine();
}

void ui_achieve_node_t::onReceive() {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, std::string("RECEIVE"))) return;
  const VillageListener* village = homeSceneVillage();
  // Counts as hall level 1 when there is no home village or it gives no level.
  const int hallLevel = village ? village->townHallLevel().value_or(1) : 1;
  const int levelBefore = g_mainPlayer.getPlayerLevel();
  const LevelProgress outcome =
      player_t::upgradeLv(levelBefore, g_mainPlayer.playerCurExp_, data_->exp_reward, hallLevel, false);
  // When the hall caps the level, the player is told first and the claim waits for the OK;
  // otherwise it goes through at once.
  if (!outcome.capped) return grant(outcome.level);
  const int reached = outcome.level;
  tell({.title = text("ui_town_limit_hero_level_title"),
        .content = text("ui_town_limit_hero_level_info"),
        .button = text("ui_town_limit_hero_level_ok"),
        .onOk = guard([this, reached] { grant(reached); })});
}

void ui_achieve_node_t::grant(int reachedLevel) {
  const AchievementRow row = *data_;  // The shown level moves on below.
  const int levelBefore = g_mainPlayer.getPlayerLevel();
  // Must come before refreshNextAction, which finds the next level by looking for ids missing from
  // this set.
  g_mainPlayer.completeAchieve_.insert(row.id);
  resmng::sendGsData(gamesvr::packDoneAchieve(row.id));
  guide::AchieveTargetGuide(TARGET_GUIDE_ACHIEVE_RECEIVE, row.id);
  progress::recordAction(ACHIEVEMENT_TYPE_LEVEL, 0, g_mainPlayer.getPlayerLevel());
  progress::recordTarget(TARGET_TYPE_HERO_LV, 0, g_mainPlayer.getPlayerLevel());
  g_mainPlayer.addGems(row.gem_reward);
  refreshNextAction();
  // The record's stars by the rule that shows them, which for a record of other than three levels is not one more.
  progress::recordTarget(TARGET_TYPE_ACHIEVEMENT_STAR, row.record_id, stars_);
  // Called when the claim is already in the player record, for the window's callback checks there
  // whether the whole group is finished.
  if (claimed_) claimed_();
  if (reachedLevel > levelBefore) showColorTips(text("ui_town_limit_hero_level_red_info", reachedLevel));
  showGainsTip(row.exp_reward, row.gem_reward);
}

}  // namespace stockade
