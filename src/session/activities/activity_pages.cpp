/*
 * Works out what the activity pages show from the session's globals and the config tables, afresh
 * at every call. Four builders turn a table into tagged rows, and other functions pick the row to
 * highlight and claim, find the player's own rank, or word dates and countdowns. The only state
 * written here is the top-up activity, which checkRechargeRebateData fills when nothing has
 * arrived for it. Since the results are copies, a page has to ask again after a reply has changed
 * the books.
 */
#include "session/activities/activity_pages.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "session/player/player.h"

namespace stockade::activities {
namespace {

constexpr int kSettlementHour = 19;
constexpr std::int64_t kHourSeconds = 3600;
constexpr std::int64_t kRichCycleSeconds = 259'200;  // Three days.

// Rows with equal keys keep the order of their table, since the sort is stable.
void sortLargestFirst(std::vector<activityRewardRow>& rows) {
  std::ranges::stable_sort(rows, std::greater{}, &activityRewardRow::key);
}

// Rank 0 means unranked, so it fails here just as rank 51 does.
bool inRewardedRanks(int rank) { return rank >= 1 && rank <= kLastRewardedSwordRank; }

// Matches on the player's id and returns the rank written in the row, not the key it was found
// under.
std::optional<int> rankOf(const auto& ranking) {
  for (const auto& [rank, row] : ranking) {
    if (row.playerId == global::g_mainPlayer.playerId_) return row.playerRank;
  }
  return std::nullopt;
}

}  // namespace

// The tags follow from the number of sign-ins taken: with 3 taken, days 1 to 3 are claimed, day 4
// is claimable and day 5 is not reached. A day without goods gets no row but still counts as a
// day.
std::vector<activityRewardRow> initDailyRewardData() {
  const int next = global::day_reward_current_count + 1;
  std::vector<activityRewardRow> rows;
  for (const auto& [day, goods] : global::day_reward_list) {
    if (goods.empty()) continue;
    const RewardTag tag = day == next ? REWARD_CLAIMABLE : day < next ? REWARD_CLAIMED : REWARD_UNREACHED;
    rows.push_back({.key = day, .goodsList = goods, .GetTag = tag});
  }
  sortLargestFirst(rows);
  return rows;
}

std::vector<activityRewardRow> initWorkerRewardData() {
  std::vector<activityRewardRow> rows;
  for (const BuilderRewardRow& reward : config::worker_reward()) {
    // The claimed test has to come first, because a count already rewarded also passes the builder
    // test and would be offered again. With 4 builders and 2 and 3 taken, row 4 is claimable and
    // row 5 is not reached.
    const RewardTag tag = global::tWorkerAlreadyReward.contains(reward.id)   ? REWARD_CLAIMED
                          : reward.id <= global::g_mainPlayer.builderAmount_ ? REWARD_CLAIMABLE
                                                                             : REWARD_UNREACHED;
    rows.push_back({.key = reward.id, .goodsList = reward.gift, .GetTag = tag});
  }
  sortLargestFirst(rows);
  return rows;
}

std::vector<activityRewardRow> initAresDownToEarthData() {
  const PowerRankingActivity& ares = global::tAresDownToEarthData;
  // Ranks 21 to 50 share the last row, so a reward for rank 35 lands on row 21; 0 stays 0 and
  // matches no row.
  const int rewarded = std::clamp(ares.rewardId, 0, kLastSwordRankRow);
  const int last = inRewardedRanks(ares.lastTimeRank) ? std::min(ares.lastTimeRank, kLastSwordRankRow) : 0;
  std::vector<activityRewardRow> rows;
  for (const RankRewardRow& reward : config::sword_rank_reward()) {
    // The rank is the row's position in the table, from 1, so the order of the table matters.
    const int rank = static_cast<int>(rows.size()) + 1;
    if (rank > kLastSwordRankRow) break;
    RewardTag tag = REWARD_UNREACHED;
    if (rewarded > 0 && rank == rewarded) tag = ares.isGetReward ? REWARD_CLAIMED : REWARD_CLAIMABLE;
    // With no reward pending, last time's rewarded rank is marked as claimed: a last rank of 7
    // marks row 7, while 51 marks none.
    if (rewarded == 0 && last > 0 && rank == last) tag = REWARD_CLAIMED;
    rows.push_back({.key = rank, .goodsList = reward.goods_list, .GetTag = tag});
  }
  sortLargestFirst(rows);
  return rows;
}

std::vector<activityRewardRow> initGeneralRewardData() {
  std::vector<activityRewardRow> rows;
  for (const VictoryRewardRow& reward : config::victorious_general_config()) {
    // The state is looked up by the row's key, which a claim also uses; the row's id is the number
    // of victories that reach it.
    const auto state = global::tGeneralData.find(reward.key);
    rows.push_back({.key = reward.key,
                    .goodsList = reward.goods_list,
                    .GetTag = state == global::tGeneralData.end() ? REWARD_UNREACHED : state->second,
                    .victories = reward.id,
                    .resource_list = reward.resource_list});
  }
  sortLargestFirst(rows);
  return rows;
}

// Given 2 claimed, 3 and 4 claimable and 5 not reached, the result is {3, 3}. Once 3 and 4 are
// taken it is {5, 0}, and once all are taken {2, 0}. The order of the rows does not matter.
RewardChoice getMinWorkerRewardId(const std::vector<activityRewardRow>& rows) {
  require(!rows.empty(), "error");
  const auto smallest = [&rows](RewardTag tag) {
    std::optional<int> found;
    for (const activityRewardRow& row : rows) {
      if (row.GetTag == tag && (!found || row.key < *found)) found = row.key;
    }
    return found;
  };
  if (const std::optional<int> claimable = smallest(REWARD_CLAIMABLE)) return {*claimable, *claimable};
  return {smallest(REWARD_UNREACHED).value_or(smallest(REWARD_CLAIMED).value_or(0)), 0};
}

void checkRechargeRebateData() {
  if (global::tRechargeRewards) return;
  const std::int64_t now = gameClock().now();
  global::tRechargeRewards = RechargeRewards{
      .activeId = ACTIVITY_TOP_UP, .startTime = now, .endTime = now, .title = "no data", .description = "no data"};
}

RewardChoice getMinRMBReward() {
  RewardChoice choice;
  if (!global::tRechargeRewards) return choice;
  const RechargeRewards& rewards = *global::tRechargeRewards;
  for (const auto& [tier, tag] : rewards.getRewardTag) {
    if (tag == REWARD_CLAIMABLE) return {tier, tier};  // The map is ordered, so this is the smallest.
  }
  std::optional<int> unreached;
  // A tier missing from the tag map is not reached. With tiers 500, 100 and 50 and only 50
  // claimed, 100 is highlighted and nothing is sent.
  for (const RechargeTier& tier : rewards.rechargeList) {
    if (!rewards.getRewardTag.contains(tier.rmbRecharge) && (!unreached || tier.rmbRecharge < *unreached)) {
      unreached = tier.rmbRecharge;
    }
  }
  // With every tier claimed, the last of the list is the smallest, because onMoneyBackGeft sorts
  // the tiers highest first.
  if (unreached)
    choice.nowGetRewardRmb = *unreached;
  else if (!rewards.rechargeList.empty())
    choice.nowGetRewardRmb = rewards.rechargeList.back().rmbRecharge;
  return choice;
}

std::string getAresDownToEarthRewardTagStr() {
  const PowerRankingActivity& ares = global::tAresDownToEarthData;
  // Tested before rewardId, which stays positive after a successful claim and would otherwise
  // still read as unclaimed.
  if (ares.isGetReward) return text("have_received_awards");
  if (ares.rewardId > 0) return text("unclaimed_awards");
  if (inRewardedRanks(ares.lastTimeRank)) return text("have_received_awards");
  return text("not_rewarded");
}

// Whole hours to 19:00 are taken first, then the minutes and seconds already gone. At 18:59:30
// that is 3600 - 3540 - 30 = 30; at 20:15:00 it is 23 hours less 900 seconds, 81,900.
int secondsToSettlement(std::int64_t now) {
  const std::tm local = localTime(now);
  const int hoursLeft =
      local.tm_hour < kSettlementHour ? kSettlementHour - local.tm_hour : 24 + kSettlementHour - local.tm_hour;
  return static_cast<int>(kHourSeconds * hoursLeft - 60 * local.tm_min - local.tm_sec);
}

std::string activityDate(std::int64_t time) { return formatLocalTime(time, "%Y.%m.%d"); }

std::string activityText(const ActivityRow& row, std::optional<std::pair<std::int64_t, std::int64_t>> window) {
  // A window passed in wins over the activity's own times; when neither exists, both placeholders
  // read as unknown.
  if (!window) window = global::getActivityTimeById(row.id);
  if (!window) return formatText(row.content, text("unknown"), text("unknown"));
  return formatText(row.content, activityDate(window->first), activityDate(window->second));
}

std::optional<int> victoriesToNextReward() {
  std::optional<int> next;
  for (const VictoryRewardRow& reward : config::victorious_general_config()) {
    // Strictly beyond the count: with 10 victories and rewards at 5, 10 and 20, the answer is 10
    // more. The smallest is searched for, so the table need not be sorted.
    if (reward.id > global::generalVictoriousCnt && (!next || reward.id < *next)) next = reward.id;
  }
  if (!next) return std::nullopt;
  return *next - global::generalVictoriousCnt;
}

int firstClaimableVictoryReward() {
  // The map runs in key order, so the first claimable entry has the smallest key.
  for (const auto& [key, tag] : global::tGeneralData) {
    if (tag == REWARD_CLAIMABLE) return key;
  }
  return 0;
}

std::optional<int> ownRichRank() { return rankOf(global::tBullyRank); }
std::optional<int> ownExpeditionRank() { return rankOf(global::tExpeditionData); }

int richRankRows() {
  return std::max(config::rich_reward_config().size(), static_cast<int>(global::tBullyRank.size()));
}

int expeditionRankRows() {
  return std::max(config::expeditionary_reward_config().size(), static_cast<int>(global::tExpeditionData.size()));
}

// The inner max keeps the upper bound at 1 or more, as std::clamp needs a range that is not
// reversed. Rank 12 of 10 rows gives row 10; an empty table gives 1.
int rewardRowOfRank(int rank, int rows) { return std::clamp(rank, 1, std::max(rows, 1)); }

std::pair<std::string, std::string> expeditionPassTime(std::int64_t time) {
  const std::tm local = localTime(time);
  return {activityDate(time), fmt::format("{}:{}:{}", local.tm_hour, local.tm_min, local.tm_sec)};
}

std::optional<std::int64_t> richTimeLeft(std::int64_t now) {
  if (!global::richEndTime || *global::richEndTime <= now) return std::nullopt;
  // With 300,000 seconds left this gives 40,800, the rest of the current cycle. Exactly one cycle
  // left gives 0, which differs from the absent value of an unknown or ended window.
  return (*global::richEndTime - now) % kRichCycleSeconds;
}

}  // namespace stockade::activities
