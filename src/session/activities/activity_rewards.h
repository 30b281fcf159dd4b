// The activities whose rewards are claimed tier by tier: topping up, signing in, builders and the power ranking.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/activities/activity_reward_packets.h"
#include "session/activities/activities.h"

namespace stockade {

struct RechargeRewards {
  int activeId = 0;
  std::int64_t startTime = 0;
  std::int64_t endTime = 0;
  std::string title;
  std::string description;
  std::vector<RechargeTier> rechargeList;  // Highest first.
  std::map<int, RewardTag> getRewardTag;   // By a tier's rmbRecharge; one that is absent is not reached.
};

struct PowerRankingActivity {
  int lastTimeRank = 0;  // Both from 1; 0 for none.
  int currentRank = 0;
  int rewardId = 0;  // The rank whose reward has been earned, or 0.
  bool isGetReward = false;
  std::optional<activityTime> window;
};

namespace global {

inline auto& tRechargeRewards = perAccount<std::optional<RechargeRewards>>();
inline auto& tWorkerAlreadyReward = perAccount<std::set<int>>();  // Numbers of builders.
inline auto& tAresDownToEarthData = perAccount<PowerRankingActivity>();

// The gift of the n-th sign-in. It comes from the version service, not the game server.
inline auto& day_reward_list = perRun<std::map<int, GoodsList>>();
inline bool& isGetDayRewardCount = perAccount(false);  // The next four have arrived.
inline auto& day_reward_start_time = perAccount<std::int64_t>();
inline auto& day_reward_end_time = perAccount<std::int64_t>();
inline int& day_reward_current_count = perAccount(0);
inline int& day_reward_isTodaySignIn = perAccount(0);
inline bool& end_day_reward_activity = perAccount(false);

// By activity, as getActiveiesTipsCount last counted them.
inline auto& tCanGetActiveiesRewards = perAccount<std::map<int, int>>();

}  // namespace global

namespace activities {

// How many rewards can be claimed now, over all open activities.
int getActiveiesTipsCount();

// What the replies to the claims of the top-up tiers, the power ranking and the builders' rewards do: the books,
// the tips, and a word to the activity board, whether or not it is open.
void setGetRechargeRewardResult(int result, int tierAmount);
void setAresDownToEarthResult(int result);
void setGetWorkerRewardResult(int result);

}  // namespace activities

namespace gamesvr {

Packet packGetDayRewardCount();
Packet packDayReward();
Packet packGetBackGift(int activeId, int tier);
// Also notes the count, since the reply does not name it.
Packet packWorkerReward(int builderCount);
Packet packGetSwordActivityRank();
Packet packGetSwordActivityReward();

}  // namespace gamesvr
}  // namespace stockade
