// The day's tasks, counted from what the player does, and the rewards that their points unlock.
#include <algorithm>

#include "config/tables/achievements.h"
#include "protocol/activities/daily_task_packets.h"
#include "server/features/features.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

// The failures of a claim, as the client names them.
enum ClaimRefusal : int { kClaimFailed = 1, kTooFewPoints = 2, kClaimedBefore = 3 };

// Sums the points afresh from the day's counts at each call, so no total is stored that could
// disagree with them.
int pointsOf(const Privileges& privileges) {
  int points = 0;
  for (const DailyTaskRow& task : config::active_value_config()) {
    // All or nothing: with a num of 3 and a value of 10, a count of 3 adds 10 and a count of 2
    // adds nothing.
    if (valueOr(privileges.tasks, task.id, 0) == task.num) points += task.value;
  }
  return points;
}

void onTaskList(Exchange& exchange) { exchange.send(wholeDay(todaysPrivileges(exchange))); }

// The client pays the reward itself when the answer comes.
void onClaim(Exchange& exchange, const DailyTaskRewardRequest& request) {
  Privileges& privileges = todaysPrivileges(exchange);
  const DailyAwardRow* award = config::active_award_config().find(request.rewardId);
  // Comes first, because the checks below read through the pointer.
  refuseUnless(award, "there is no such reward", DailyTaskRewardReply{request.rewardId, kClaimFailed});
  refuseUnless(!privileges.taskRewards.contains(award->id), "the reward is taken",
               DailyTaskRewardReply{request.rewardId, kClaimedBefore});
  // Points are compared, not spent: 50 points unlock a reward that needs 20 and also one that
  // needs 50.
  refuseUnless(pointsOf(privileges) >= award->need_num, "too few points",
               DailyTaskRewardReply{request.rewardId, kTooFewPoints});
  Player& player = exchange.player();
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    if (const std::optional<int> amount = award->award.amountOf(resource)) gain(player, {resource, *amount});
  }
  addToBag(player, award->goods_list);
  // This entry is what makes a second claim of the same reward fail above.
  privileges.taskRewards.insert(award->id);
  exchange.send(DailyTaskRewardReply{request.rewardId, 0});
}

}  // namespace

// Turns the day before anything is read, and returns the player's own record, so what callers
// change stays with the player.
Privileges& todaysPrivileges(Exchange& exchange) {
  Privileges& privileges = exchange.player().privileges;
  turnPrivilegesDay(privileges, exchange.now());
  return privileges;
}

void pushDailyTasks(Exchange& exchange) {
  Privileges& privileges = todaysPrivileges(exchange);
  const auto countOnce = [&privileges](DailyTask task) {
    // A missing count becomes 1, and entering again the same day leaves it at 1.
    privileges.tasks[task] = std::max(privileges.tasks[task], 1);
  };
  // Counted before the send, so that the list already shows the login.
  countOnce(kLoginTask);
  if (exchange.player().vipLevel > 0) countOnce(kVipLoginTask);
  exchange.send(wholeDay(privileges));
}

void addDailyTaskRoutes(Routes& routes) {
  routes.on(C2S_GET_ACTIVE_VALUE_INFO, onTaskList);
  routes.on(onClaim).orElse(DailyTaskRewardReply{0, kClaimFailed});
}

}  // namespace stockade::server
