// What the activity board's pages show: their rows, the row that each highlights and claims, and their dates.
#include "session/activities/activity_pages.h"
#include "config/tables/activities.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using activities::getMinRMBReward;
using activities::getMinWorkerRewardId;

// Reduces rows to key and tag but keeps their order, so the comparisons below also check how a
// page is sorted.
std::vector<std::pair<int, RewardTag>> keysAndTags(const std::vector<activityRewardRow>& rows) {
  std::vector<std::pair<int, RewardTag>> all;
  for (const activityRewardRow& row : rows) all.emplace_back(row.key, row.GetTag);
  return all;
}

// Its windows reach 10 seconds to either side of the clock, so an activity sent with one is open
// throughout a test.
class ActivityPages : public AtHome {
 protected:
  ActivityWindow window(int id) const {
    const int now = static_cast<int>(game.clock.now());
    return {id, now - 10, now + 10, now - 10, now + 10};
  }
};

TEST_F(ActivityPages, TheBadgesCountOnlyOpenActivities) {
  // Builders' rewards for 2 to 5 builders, of which 2 is taken with 4 builders; a power reward waits; two top-up tiers
  // are reached; the sign-in is not done, but its activity is closed.
  g_mainPlayer.builderAmount_ = 4;
  game.receive(RechargeActivityPush{.activeId = ACTIVITY_TOP_UP, .reached = {100, 500}});
  game.receive(WorkerRewardsTakenPush{{2}});
  game.receive(
      ActivityTimesReply{{window(ACTIVITY_TOP_UP), window(ACTIVITY_POWER_RANKING), window(ACTIVITY_BUILDERS)}});
  game.receive(SwordActivityRankReply{2, 2, 3});
  // Two top-up tiers, the rewards for 3 and 4 builders, and one power reward make 5. The reward
  // for 5 builders is not reached yet.
  EXPECT_EQ(activities::getActiveiesTipsCount(), 5);
  EXPECT_THAT(global::tCanGetActiveiesRewards,
              ElementsAre(Pair(ACTIVITY_TOP_UP, 2), Pair(ACTIVITY_BUILDERS, 2), Pair(ACTIVITY_POWER_RANKING, 1)));
}

TEST_F(ActivityPages, SignInDaysAreClaimedUpToTheCountAndADayWithoutGoodsHasNoRow) {
  global::day_reward_list = {{1, {{1, 1}}}, {2, {{1, 1}}}, {3, {{1, 1}}}, {4, {{1, 1}}},
                             {5, {}},       {6, {{1, 1}}}, {7, {{1, 1}}}};
  // The count is of days already claimed: with 3, days 1 to 3 are claimed and day 4 is next. Rows
  // run from the last day to the first.
  global::day_reward_current_count = 3;
  EXPECT_THAT(keysAndTags(activities::initDailyRewardData()),
              ElementsAre(Pair(7, REWARD_UNREACHED), Pair(6, REWARD_UNREACHED), Pair(4, REWARD_CLAIMABLE),
                          Pair(3, REWARD_CLAIMED), Pair(2, REWARD_CLAIMED), Pair(1, REWARD_CLAIMED)));
}

TEST_F(ActivityPages, TheBuildersPageHighlightsAndClaimsTheSmallestClaimableCount) {
  g_mainPlayer.builderAmount_ = 3;
  std::vector<activityRewardRow> rows = activities::initWorkerRewardData();
  EXPECT_THAT(keysAndTags(rows), ElementsAre(Pair(5, REWARD_UNREACHED), Pair(4, REWARD_UNREACHED),
                                             Pair(3, REWARD_CLAIMABLE), Pair(2, REWARD_CLAIMABLE)));
  // The choice holds the row to highlight and the row to claim. Rows 2 and 3 are both claimable,
  // and the smaller one wins although it stands last.
  EXPECT_EQ(getMinWorkerRewardId(rows), (RewardChoice{2, 2}));

  global::tWorkerAlreadyReward = {2, 3, 4, 5};
  rows = activities::initWorkerRewardData();
  // With everything taken the page still highlights row 2, but a claim of 0 means that there is
  // nothing to send.
  EXPECT_EQ(getMinWorkerRewardId(rows), (RewardChoice{2, 0}));
  // Without rows there is nothing to highlight, which counts as an error and not as an empty
  // choice.
  EXPECT_THROW(getMinWorkerRewardId({}), ScriptError);
}

TEST_F(ActivityPages, TheTopUpPageHighlightsTheClaimableTierElseTheNextToReach) {
  // Before any push from the server, the page still gets a valid, empty choice. The reset below
  // makes the push start from no stored round again.
  activities::checkRechargeRebateData();
  EXPECT_EQ(getMinRMBReward(), (RewardChoice{}));
  global::tRechargeRewards.reset();

  game.receive(RechargeActivityPush{
      .activeId = ACTIVITY_TOP_UP, .tiers = {{100}, {500}, {1000}}, .reached = {500}, .taken = {100}});
  // Tier 500 is highlighted because it can be claimed, ahead of 1000, which is still to be
  // reached, and of 100, which is taken.
  EXPECT_EQ(getMinRMBReward(), (RewardChoice{500, 500}));
  game.receive(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, ACTIVITY_TOP_UP, 500});
  // Nothing is left to claim, so the claim is cleared and not sent again.
  EXPECT_EQ(getMinRMBReward(), (RewardChoice{1000, 0}));
}

TEST_F(ActivityPages, ThePowerRankingMarksTheRewardedRowOrTheLastSettlement) {
  struct Case {
    int lastTimeRank, rewardId;
    bool taken;
    std::optional<std::pair<int, RewardTag>> marked;
    std::string_view words;
  };
  // A waiting reward id marks a row, and ids past the table, such as 30, fall to the last row.
  // Without one the last settlement's rank decides: 45 still earned the last row's reward, 51
  // earned none.
  const Case cases[] = {
      {0, 30, false, std::pair(kLastSwordRankRow, REWARD_CLAIMABLE), "unclaimed_awards"},
      {3, 3, true, std::pair(3, REWARD_CLAIMED), "have_received_awards"},
      {45, 0, false, std::pair(kLastSwordRankRow, REWARD_CLAIMED), "have_received_awards"},
      {51, 0, false, std::nullopt, "not_rewarded"},
  };
  for (const Case& test : cases) {
    global::tAresDownToEarthData = {
        .lastTimeRank = test.lastTimeRank, .rewardId = test.rewardId, .isGetReward = test.taken};
    const std::vector<activityRewardRow> rows = activities::initAresDownToEarthData();
    ASSERT_EQ(rows.size(), kLastSwordRankRow);
    // Stays empty when each row is unreached, which is what the last case expects.
    std::optional<std::pair<int, RewardTag>> marked;
    for (const activityRewardRow& row : rows) {
      if (row.GetTag != REWARD_UNREACHED) marked = std::pair(row.key, row.GetTag);
    }
    EXPECT_EQ(marked, test.marked) << test.lastTimeRank << " " << test.rewardId;
    EXPECT_EQ(activities::getAresDownToEarthRewardTagStr(), text(test.words));
  }
}

TEST_F(ActivityPages, TheSettlementComesAtSevenInTheEveningByTheLocalClock) {
  const VirtualClock eastern(VirtualClock::kDefaultStart, 7 * 3600);
  // The default start is noon UTC, which is 19:00 in this zone, so local midnight lies 12 + 7
  // hours earlier.
  const std::int64_t midnight = VirtualClock::kDefaultStart - 12 * 3600 - 7 * 3600;
  const auto at = [midnight](int h, int m, int s) { return midnight + h * 3600 + m * 60 + s; };
  EXPECT_EQ(tools::convertTimeElectronicWatch(activities::secondsToSettlement(at(18, 59, 59)), 3), "00:01");
  // After seven in the evening the next settlement is tomorrow's: half an hour to midnight and 19
  // hours more.
  EXPECT_EQ(tools::convertTimeElectronicWatch(activities::secondsToSettlement(at(23, 30, 0)), 3), "19:30:00");
  // At the very second of the settlement the count is already a full day, not 0.
  EXPECT_EQ(activities::secondsToSettlement(at(19, 0, 0)), 86'400);
  // The date is padded with zeros, the time is not.
  EXPECT_THAT(activities::expeditionPassTime(at(9, 5, 7)), Pair("2026.06.01", "9:5:7"));
}

TEST_F(ActivityPages, AnActivitysTextTakesItsDatesThroughTheCheckedFormatter) {
  // The two %s take the dates, while the lone % and the %n stay as text. To printf, %n would mean
  // storing a count through an argument.
  ActivityRow row{.id = ACTIVITY_TOP_UP, .content = "%s to %s, 100% %n"};
  EXPECT_EQ(activities::activityText(row, std::pair(VirtualClock::kDefaultStart, VirtualClock::kDefaultStart + 86'400)),
            "2026.06.01 to 2026.06.02, 100% %n");
  // Without a time both places say "unknown", and the rest of the text is kept.
  EXPECT_EQ(activities::activityText(row), formatText("%s to %s, 100% %n", text("unknown"), text("unknown")));
}

TEST_F(ActivityPages, RankListsAreAsLongAsTheRewardsOrTheRankedPlayers) {
  const int rewards = config::rich_reward_config().size();
  EXPECT_EQ(activities::richRankRows(), rewards);
  for (int rank = 1; rank <= rewards + 2; ++rank)
    global::tBullyRank[rank] = {.playerId = 1000 + rank, .playerRank = rank};
  // The list is as long as the longer of the two: two ranked players beyond the reward table add
  // two rows.
  EXPECT_EQ(activities::richRankRows(), rewards + 2);
  // A rank past the table shows the last reward row, so the lookup stays inside it.
  EXPECT_EQ(activities::rewardRowOfRank(rewards + 2, rewards), rewards);
  EXPECT_EQ(activities::ownRichRank(), std::nullopt);
  // The player's own rank is found by player id, so putting that id at rank 2 is enough.
  global::tBullyRank[2].playerId = g_mainPlayer.playerId_;
  EXPECT_EQ(activities::ownRichRank(), 2);
}

TEST_F(ActivityPages, TheRichCountDownRunsInCyclesOfThreeDaysAndEndsWithTheActivity) {
  constexpr std::int64_t kDay = 86'400;
  const std::int64_t now = VirtualClock::kDefaultStart;
  global::richEndTime = now + 7 * kDay + 5 * 3600;
  // 7 days and 5 hours hold two full cycles of 3 days, which leaves 1 day and 5 hours.
  EXPECT_EQ(activities::richTimeLeft(now), kDay + 5 * 3600);
  global::richEndTime = now + 6 * kDay;
  // At a whole number of cycles the time left is 0 and not 3 days. Once the activity has ended
  // there is no value at all, so callers can tell the two apart.
  EXPECT_EQ(activities::richTimeLeft(now), 0);
  global::richEndTime = now;
  EXPECT_EQ(activities::richTimeLeft(now), std::nullopt);
}

TEST_F(ActivityPages, TheVictoriesFooterCountsToTheNextReward) {
  const auto& table = config::victorious_general_config();
  // One victory past the first row, so the distance to the second is one less than the gap between
  // them.
  global::generalVictoriousCnt = table.at(1).id + 1;
  EXPECT_EQ(activities::victoriesToNextReward(), table.at(2).id - table.at(1).id - 1);
  global::generalVictoriousCnt = (table.begin() + (table.size() - 1))->id;
  // The last row is met exactly, so no further reward is left to count towards.
  EXPECT_EQ(activities::victoriesToNextReward(), std::nullopt);
}

}  // namespace
}  // namespace stockade
