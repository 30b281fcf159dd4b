/*
 * Keeps the day's task counts and claimed rewards, and tells the player what a completed task has
 * brought. Pushes are merged into the counts, and the points are worked out from them whenever
 * needed, never stored. A successful claim is booked and its goods granted here. Listeners are
 * told after the books have changed.
 */
#include "session/activities/daily_tasks.h"

#include <algorithm>
#include <string>

#include "config/tables/achievements.h"
#include "config/text.h"
#include "protocol/activities/daily_task_packets.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"

namespace stockade {
namespace daily_tasks {

int points() {
  int total = 0;
  for (const auto& [id, count] : completeTask) {
    // A task pays all its points or none: one of 3 times worth 10 gives 0 at a count of 2 and 10
    // at 3. Tasks that the table lacks give nothing.
    const DailyTaskRow* task = config::active_value_config().find(id);
    if (task && count == task->num) total += task->value;
  }
  return total;
}

bool hasClaimableReward() {
  return std::ranges::any_of(config::active_award_config(), [reached = points()](const DailyAwardRow& award) {
    return award.need_num <= reached && !rewardID.contains(award.id);
  });
}

}  // namespace daily_tasks

namespace gamesvr {
namespace {

using namespace daily_tasks;
using Screen = Listeners<DailyTaskListener>;

// Positions in the list of texts "ui_reward_tips".
enum Outlook : int { kRewardWaits = 1, kPointsToNextReward = 2, kPointsToPerfectDay = 3 };

// Has to run before the new count is stored. For a task of 3 times, going from 2 to 3 is true and
// a repeated 3 is false; a task of one time is told only when it had no entry yet.
bool completesNow(const DailyTaskRow& task, int count) {
  const auto before = completeTask.find(task.id);
  return count == task.num && (before == completeTask.end() || (task.num > 1 && before->second < task.num));
}

// What follows a task's own words of completion.
std::string outlookText(int pointsBefore) {
  const auto& awards = config::active_award_config();
  const int reached = points();
  int perfect = 0;
  for (const DailyTaskRow& task : config::active_value_config()) perfect += task.value;
  // Past the last award only the full total of all tasks is left to aim for. The award table must
  // not be empty.
  if (reached > awards.back().need_num && reached < perfect) {
    return textAt("ui_reward_tips", kPointsToPerfectDay, perfect - reached);
  }
  // The first award above the earlier points, which relies on the table rising by need_num. With
  // awards at 20 and 50, going from 10 to 30 passes 20, so a reward waits. Going from 25 to 30
  // with 20 claimed leaves 20 points to the next.
  const auto goal = std::ranges::upper_bound(awards, pointsBefore, {}, &DailyAwardRow::need_num);
  const bool hasGoal = goal != awards.end();
  if ((hasGoal && goal->need_num <= reached) || hasClaimableReward()) return textAt("ui_reward_tips", kRewardWaits);
  return hasGoal ? textAt("ui_reward_tips", kPointsToNextReward, goal->need_num - reached) : "";
}

void onGetTaskList(const DailyTasksPush& push) {
  isDayTold = true;
  // The reset comes before the points are taken, so the first push of a new day is measured from
  // 0.
  if (push.isZeroUpdate == 1) {
    completeTask.clear();
    rewardID.clear();
  }
  const int pointsBefore = points();
  const DailyTaskRow* completed = nullptr;
  for (const auto& [id, count] : push.tasks) {
    const DailyTaskRow* task = config::active_value_config().find(id);
    // If several tasks complete in one push, the last one gives the tip.
    if (task && completesNow(*task, count)) completed = task;
    completeTask[id] = count;
  }
  // Merged before the tip is worded, as outlookText asks whether an unclaimed reward is left.
  rewardID.insert(push.claimed.begin(), push.claimed.end());

  if (completed && global::g_mainPlayer.playerLv_ >= kOpeningLevel && Listeners<VillageListener>::current()) {
    showColorTips(completed->completeTip + outlookText(pointsBefore));
  }
  Screen::notify(&DailyTaskListener::onTasksChanged);
  Screen::notify(&DailyTaskListener::onTaskRewardsChanged);
}

void onGetReward(const DailyTaskRewardReply& reply) {
  if (reply.result != 0) return showListedTip(reply.result, "ui_reward_failed");
  rewardID.insert(reply.rewardId);
  showColorTips(text("ui_reward_success"));
  Screen::notify(&DailyTaskListener::onTaskRewardsChanged);
  // An id that the table lacks is still booked as claimed, but grants nothing.
  if (const DailyAwardRow* award = config::active_award_config().find(reply.rewardId)) {
    grantReward(award->goods_list, award->award);
  }
}

}  // namespace

void getRewardList() { resmng::sendGsData(DailyTasksRequest{}); }
void getReward(int rewardId) { resmng::sendGsData(DailyTaskRewardRequest{rewardId}); }

void addDailyTaskHandlers(HandlerTable& table) {
  table.on(onGetTaskList);
  table.on(onGetReward);
}

}  // namespace gamesvr
}  // namespace stockade
