// The day's tasks, and the rewards for their points.
#pragma once

#include <map>
#include <set>

#include "session/state.h"

namespace stockade {

class DailyTaskListener {
 public:
  virtual ~DailyTaskListener() = default;
  virtual void onTasksChanged() {}
  virtual void onTaskRewardsChanged() {}
};

namespace daily_tasks {

// The player level from which the screen and its tips show.
inline constexpr int kOpeningLevel = 11;

inline auto& completeTask = perAccount<std::map<int, int>>();  // By task: how often it has been done today.
inline auto& rewardID = perAccount<std::set<int>>();           // Claimed today.
inline auto& isDayTold = perAccount<bool>(false);              // The server has sent the day's tasks.

// Over the tasks that are complete.
int points();
bool hasClaimableReward();

}  // namespace daily_tasks

// These send their requests themselves.
namespace gamesvr {

void getRewardList();
void getReward(int rewardId);

}  // namespace gamesvr
}  // namespace stockade
