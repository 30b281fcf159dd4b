/*
 * Feeds server packets about activities into a logged-in session and checks what the client
 * stores, shows and sends back. Each packet changes global state such as tRechargeRewards,
 * tWorkerAlreadyReward or tGeneralData, which the badge count and later replies read. Order
 * matters: a claim's answer is judged against the round or request that came before it. Tips,
 * errors and sent packets are collected by the session, and the take calls are used to compare
 * just what came since the last one.
 */
#include "config/tables/activities.h"
#include "config/tables/achievements.h"
#include "foundation/diagnostics/error_reports.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "protocol/activities/achievement_packets.h"
#include "protocol/activities/daily_task_packets.h"
#include "session/account/login.h"
#include "session/activities/activity_rewards.h"
#include "session/activities/daily_tasks.h"
#include "session/village/purchases.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

// Builds activity windows around the virtual clock, so that tests can move past them with
// clock.advance. By default the activity itself ends after 1 second and its rewards after 10.
class Activities : public AtHome {
 protected:
  // Its times are seconds from now.
  ActivityWindow window(int id, int begin = -10, int rewardEnd = 10) const {
    const int now = static_cast<int>(game.clock.now());
    return {id, now + begin, now + 1, now + begin, now + rewardEnd};
  }
};

TEST_F(Activities, OneIsOpenStrictlyBetweenItsBeginAndItsRewardsEnd) {
  // The snowman begins exactly now and the stockings' rewards end exactly now, and neither counts
  // as open, since both bounds are exclusive. The id 9999 is dropped without an error.
  game.receive(ActivityTimesReply{{window(ACTIVITY_EXPEDITION), window(ACTIVITY_SNOWMAN, 0),
                                   window(ACTIVITY_STOCKINGS, -10, 0), window(ACTIVITY_TOP_UP), window(9999)}});
  EXPECT_THAT(global::activities_ids, ElementsAre(ACTIVITY_EXPEDITION, ACTIVITY_TOP_UP));
  EXPECT_THAT(global::tOffTheShelf, testing::IsSupersetOf({312, 515, 608, 609, 610}));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_EXPEDITONARY_PLAYERS_RANK, C2S_EXPEDITONARY_PLAYER_INFO,
                                              C2S_GET_VICTORIOUS_COUNT, C2S_GET_RICH_RANK));
}

// The row names no window of its own, so the activity ends with the month of the clock, in its zone.
TEST_F(Activities, AMissingTimeIsTheRowsInLocalTime) {
  const VirtualClock eastern(VirtualClock::kDefaultStart, 7 * 3600);
  // Only the id is filled in, so the times arrive as 0 and count as missing.
  game.receive(ActivityTimesReply{{{ACTIVITY_TOP_UP}}});
  const std::tm end = localTime(global::getActivityTimeById(ACTIVITY_TOP_UP).value().second);
  // std::tm counts years from 1900 and months from 0, hence the two additions.
  EXPECT_EQ((ActivityTime{end.tm_year + 1900, end.tm_mon + 1, end.tm_mday, end.tm_hour, end.tm_min, end.tm_sec}),
            (ActivityTime{2026, 6, 30, 23, 59, 0}));
  // An activity that the server did not send has no time at all, not one worked out from its row.
  EXPECT_FALSE(global::getActivityTimeById(ACTIVITY_SIGN_IN));
}

TEST_F(Activities, TopUpTiersAreReachedAndClaimedOnce) {
  game.receive(RechargeActivityPush{.activeId = 3, .tiers = {{100}, {500, {}, {{1, 2}}}, {300}}, .taken = {300}});
  // Tier 300 was already taken, so reporting it as reached must not make it claimable again. The
  // next two packets name activity 4 while round 3 is running: tier 100 gets no tag and tier 500
  // stays claimable.
  game.receive(RechargeTiersReachedPush{3, {300, 500}});
  game.receive(RechargeTiersReachedPush{4, {100}});
  game.receive(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, 4, 500});
  // A reference into the stored round, so the checks further down see what later packets change.
  const RechargeRewards& rewards = global::tRechargeRewards.value();
  // The tiers are kept from the highest to the lowest, whatever order the server sent.
  EXPECT_THAT(column(rewards.rechargeList, &RechargeTier::rmbRecharge), ElementsAre(500, 300, 100));
  EXPECT_THAT(rewards.getRewardTag, ElementsAre(Pair(300, REWARD_CLAIMED), Pair(500, REWARD_CLAIMABLE)));

  game.receive(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, 3, 500});
  EXPECT_THAT(g_mainPlayer.bag_, ElementsAre(tGoods{1, 2}));
  // Tier 1 is both reached and taken, which contradicts itself. The push is reported and dropped
  // as a whole, so round 3 stays in place.
  game.receive(RechargeActivityPush{.activeId = 8, .reached = {1}, .taken = {1}});
  EXPECT_THAT(game.takeErrors(), ElementsAre("invald server data:1"));
  EXPECT_EQ(rewards.activeId, 3);
}

// The server said yes: what the client thinks of the room in its bag changes neither the tag nor the goods.
TEST_F(Activities, ATierClaimedIntoAFullBagIsTaggedAndBooked) {
  // Fills the bag with 99 pieces for each of its places, so the 3 pieces of the reward find no
  // free one.
  g_mainPlayer.addBagItem(1, 99 * g_mainPlayer.bag_max_);
  game.receive(RechargeActivityPush{.activeId = 3, .tiers = {{500, {}, {{2, 3}}}}, .reached = {500}});
  game.receive(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, 3, 500});
  EXPECT_THAT(game.takeErrors(), IsEmpty());
  EXPECT_THAT(global::tRechargeRewards->getRewardTag, ElementsAre(Pair(500, REWARD_CLAIMED)));
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(2), 3);
}

// Keeps each uploaded report as its label and the part from "errorInfo:" on, so the comparison
// does not depend on what precedes it. A report without that word makes substr throw and fails the
// test.
struct FakeReportService : Listening<ErrorReportHost> {
  Identity identity() const override { return {}; }
  void appendToErrorLog(const std::string&) override {}
  void uploadErrorReport(const std::string& report, const std::string& label) override {
    reports.push_back(label + ": " + report.substr(report.find("errorInfo:")));
  }
  void loseConnection() override {}

  std::vector<std::string> reports;
};

TEST_F(Activities, AClaimAnswerForAnotherRoundIsReportedWhateverItsResult) {
  FakeReportService service;
  game.receive(RechargeActivityPush{.activeId = 3, .tiers = {{500}}, .reached = {500}});
  // The round is compared before the result is looked at, so a refusal for round 4 is reported
  // just like a success.
  for (const int result : {FLAG_GET_BACK_GIFT_REWARD_SUCC, FLAG_GET_BACK_GIFT_REWARD_FAIL}) {
    game.receive(BackGiftReply{result, 4, 500});
    EXPECT_THAT(game.takeTips(), ElementsAre(text("data_error"))) << result;
    // The exchange empties the list, so the second pass sees its own report alone.
    EXPECT_THAT(std::exchange(service.reports, {}),
                ElementsAre("onGetBackGift: errorInfo:global.tRechargeRewards.activeId:3, activeId:4\n"))
        << result;
  }
  EXPECT_THAT(global::tRechargeRewards->getRewardTag, ElementsAre(Pair(500, REWARD_CLAIMABLE)));
}

// A success for tiers that the client never heard of, and a builders' result that it does not know, are faults of the
// server, reported as such; a refusal of either only says so.
TEST_F(Activities, ClaimResultsThatCannotBeBookedAreReported) {
  game.receive(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_FAIL, 3, 500});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("get_failure")));
  // No push has set up a round here, so there is no tier to tag: the refusal above ends in a tip,
  // while the success is an error.
  game.receive(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, 3, 500});
  EXPECT_THAT(game.takeErrors(), ElementsAre("invalid getRewardTag"));

  gamesvr::packWorkerReward(2);
  game.receive(WorkerRewardReply{FLAG_WORKER_REWARD_FAIL});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("get_failure")));
  game.receive(WorkerRewardReply{77});
  EXPECT_THAT(game.takeErrors(), ElementsAre("setGetWorkerRewardResult:77"));
  EXPECT_TRUE(global::tWorkerAlreadyReward.empty());
}

TEST_F(Activities, TheBadgeCountsWhatOpenActivitiesHaveToClaim) {
  // With as many builders as the first reward row asks for, exactly one builders' reward can be
  // claimed.
  g_mainPlayer.builderAmount_ = config::worker_reward().front().id;
  // Two tiers are reached, but the top-up activity is not among the open ones below, so they add
  // nothing. The 3 are one each for sign-in, builders and power ranking.
  game.receive(RechargeActivityPush{.reached = {1, 2}});
  game.receive(
      ActivityTimesReply{{window(ACTIVITY_SIGN_IN), window(ACTIVITY_BUILDERS), window(ACTIVITY_POWER_RANKING)}});
  game.receive(SwordActivityRankReply{0, 4, 1});
  // The server counts ranks from 0, so 4 is stored as 5.
  EXPECT_EQ(global::tAresDownToEarthData.currentRank, 5);
  EXPECT_EQ(activities::getActiveiesTipsCount(), 3);

  // The reply carries a result and no builder count, so the request must come first to say which
  // reward it settles.
  gamesvr::packWorkerReward(g_mainPlayer.builderAmount_);
  game.receive(WorkerRewardReply{FLAG_WORKER_REWARD_SUCC});
  game.receive(DayRewardReply{FLAG_DAY_REWARD_SUCC, 1});
  game.receive(SwordActivityRewardReply{FLAG_SWORD_RANK_REWARD_SUCC});
  EXPECT_EQ(activities::getActiveiesTipsCount(), 0);

  // One second past the rewards' end, the same ranking reply no longer leaves a reward to claim.
  game.clock.advance(11);
  game.receive(SwordActivityRankReply{0, 4, 1});
  EXPECT_EQ(global::tAresDownToEarthData.rewardId, 0);
}

TEST_F(Activities, VictoriesUnlockRewardsByTheirKeys) {
  // The id of a row is the number of victories it asks for, while rewards are tagged by the row's
  // key. Row 2's number is just met, and row 1 was sent as taken.
  game.receive(VictoryCountReply{0, config::victorious_general_config().at(2).id, {1}});
  EXPECT_THAT(global::tGeneralData, ElementsAre(Pair(1, REWARD_CLAIMED), Pair(2, REWARD_CLAIMABLE)));
  game.receive(VictoryRewardReply{kVictoryRewardGranted, 2});
  EXPECT_EQ(global::tGeneralData[2], REWARD_CLAIMED);
  EXPECT_EQ(g_mainPlayer.bag_, config::victorious_general_config().at(2).goods_list);
}

// Names that other players chose come as bytes; the rank lists hold them as valid text.
TEST_F(Activities, RankedPlayersNamesAreMadeValidText) {
  const std::string broken = "Ann\xff\xfe";
  game.receive(RichRankReply{.rows = {{.playerId = 7, .playerName = broken, .playerRank = 0}}});
  game.receive(ExpeditionRankReply{.rows = {{.playerId = 7, .playerRank = 1, .playerName = broken}}});
  // Both lists are keyed from 1, but the rich ranking is sent counting from 0 and the expedition
  // ranking from 1, so ranks 0 and 1 both end up at key 1.
  EXPECT_EQ(global::tBullyRank.at(1).playerName, tools::validUtf8(broken));
  EXPECT_EQ(global::tExpeditionData.at(1).playerName, tools::validUtf8(broken));
  // The bytes 0xFF and 0xFE never occur in UTF-8. This makes sure that the name really needed
  // changing, or the checks above would prove nothing.
  EXPECT_NE(tools::validUtf8(broken), broken);
}

// The ranking's count is signed: one of 0 or less is an empty ranking, which leaves none of the last one behind.
TEST_F(Activities, ARichRankingOfNoneOrLessEmptiesTheLastOne) {
  // Read as signed 16-bit numbers, high byte first, the bodies are 0, -1 and -32768. Read as
  // unsigned, the last two would announce thousands of rows that do not follow.
  for (const WireBytes& body : {WireBytes{0x00, 0x00}, WireBytes{0xFF, 0xFF}, WireBytes{0x80, 0x00}}) {
    // Refilled on each pass, so that every body has an entry to clear.
    game.receive(RichRankReply{.rows = {{.playerId = 7, .playerName = "Ann", .playerRank = 0}}});
    ASSERT_EQ(global::tBullyRank.size(), 1u);
    game.receive(Packet{S2C_GET_RICH_RANK, body});
    EXPECT_THAT(global::tBullyRank, IsEmpty()) << body.size();
  }
}

TEST_F(Activities, ACompletedTaskTellsOnceWhatComesNext) {
  const auto& tasks = config::active_value_config();
  const auto& awards = config::active_award_config();
  // Below the opening level a completed task gives no tip.
  game.receive(DailyTasksPush{0, {{1, 1}}});
  EXPECT_THAT(game.takeTips(), IsEmpty());

  g_mainPlayer.playerLv_ = daily_tasks::kOpeningLevel;
  // Task 1 is complete in this push and the next but is announced once. Task 3 stays one step
  // short until the third push.
  game.receive(DailyTasksPush{1, {{1, 1}, {3, tasks.at(3).num - 1}}});
  game.receive(DailyTasksPush{0, {{1, 1}}});
  game.receive(DailyTasksPush{0, {{3, tasks.at(3).num}}});
  // The first tip names the points still missing, the first award's need less the value of task 1.
  // With task 3 the award is reached, and the text changes.
  EXPECT_THAT(game.takeTips(), ElementsAre(tasks.at(1).completeTip +
                                               textAt("ui_reward_tips", 2, awards.at(1).need_num - tasks.at(1).value),
                                           tasks.at(3).completeTip + textAt("ui_reward_tips", 1)));
  game.receive(DailyTaskRewardReply{1, 2});
  EXPECT_TRUE(daily_tasks::hasClaimableReward());
  game.receive(DailyTaskRewardReply{1, 0});
  EXPECT_FALSE(daily_tasks::hasClaimableReward());
  EXPECT_EQ(gold(), 1000);
}

TEST_F(Activities, TheAchievementSyncReplaysBothListsAndReportsReady) {
  FakeProgress progress;
  g_mainPlayer.completeAchieve_ = {99};
  game.receive(SyncAchievementsPush{{{4, 1, 10}}, {1, -5}, {2}, {{4, 1, 3}}});
  EXPECT_THAT(progress.actions, ElementsAre(ElementsAre(4, 1, 10), ElementsAre(4, 1, 3)));
  // The pushed list replaces the old one, so 99 is gone, and the ids are held in ascending order.
  EXPECT_THAT(g_mainPlayer.completeAchieve_, ElementsAre(-5, 1));
  EXPECT_TRUE(global::isAchieveReady);
}

}  // namespace
}  // namespace stockade
