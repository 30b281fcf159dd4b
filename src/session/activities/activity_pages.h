// What the pages of the activity board show, worked out from the session's state: the rows of their reward tables, the
// row that each highlights and claims, the standings of the rankings and the dates of the texts. The board draws it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/activities.h"
#include "foundation/goods_entry.h"
#include "session/activities/activity_rewards.h"

namespace stockade {

// One row of a reward table. Its key is a day, a number of builders, a rank, a top-up amount or a victory reward's.
struct activityRewardRow {
  int key = 0;
  GoodsList goodsList;
  RewardTag GetTag = REWARD_UNREACHED;
  int victories = 0;  // Of a victory reward: the victories that reach it.
  std::vector<ResourceReward> resource_list;
};

// The row that a page highlights and the key that its claim button sends; 0 for none.
struct RewardChoice {
  int nowGetRewardRmb = 0;
  int nowSendRewardNum = 0;

  bool operator==(const RewardChoice&) const = default;
};

// The rank rows of the power ranking: row 21 stands for ranks 21 to 50.
inline constexpr int kLastSwordRankRow = 21;
inline constexpr int kLastRewardedSwordRank = 50;

namespace activities {

// Each list holds its rows largest key first, so that a table that fills from the bottom shows the smallest on top.
std::vector<activityRewardRow> initDailyRewardData();
std::vector<activityRewardRow> initWorkerRewardData();
std::vector<activityRewardRow> initAresDownToEarthData();
std::vector<activityRewardRow> initGeneralRewardData();

// Fills in what has not come of the top-up activity: no tiers, activity 10, a window of now.
void checkRechargeRebateData();

// The smallest claimable count, else the smallest one to reach, else the smallest one taken; the claim only for the
// first. A ScriptError for no rows.
RewardChoice getMinWorkerRewardId(const std::vector<activityRewardRow>& rows);
// The same for the top-up tiers, whose states are their own.
RewardChoice getMinRMBReward();

// The power ranking's reward, as words.
std::string getAresDownToEarthRewardTagStr();
// To the next settlement at 19:00 by the device's clock: 86,400 at 19:00 itself.
int secondsToSettlement(std::int64_t now);

// "%Y.%m.%d" in the local time.
std::string activityDate(std::int64_t time);
// The activity's text with its two placeholders filled by its first and last days, through the checked formatter.
// `window` stands in for the activity's entry in the times, which pages of their own windows pass.
std::string activityText(const ActivityRow& row,
                         std::optional<std::pair<std::int64_t, std::int64_t>> window = std::nullopt);

// The first victory reward beyond those won: the victories still needed, or absent when none is left.
std::optional<int> victoriesToNextReward();
// The smallest victory reward key that can be claimed, or 0.
int firstClaimableVictoryReward();

// The player's place in a ranking, or absent when it is not in it.
std::optional<int> ownRichRank();
std::optional<int> ownExpeditionRank();
// Rows of the rank lists: as many as the rewards or the ranked players, whichever are more.
int richRankRows();
int expeditionRankRows();
// The row of the reward table that a rank gets: the last row for ranks beyond it.
int rewardRowOfRank(int rank, int rows);

// The pass time of the expedition: "2014.01.05" and "9:5:7".
std::pair<std::string, std::string> expeditionPassTime(std::int64_t time);

// Seconds until the rich ranking's end, in cycles of three days; absent once it has ended.
std::optional<std::int64_t> richTimeLeft(std::int64_t now);

}  // namespace activities
}  // namespace stockade
