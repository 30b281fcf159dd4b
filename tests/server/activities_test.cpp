// The activities between the real session and the local server: their windows, and rewards that are paid once.
#include "session/activities/activities.h"

#include <tuple>

#include "foundation/time/time_tools.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/activities/activity_packets.h"
#include "protocol/activities/activity_reward_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/village/fireworks_packets.h"
#include "server/player/purse.h"
#include "server/store/player_json.h"
#include "session/account/profile.h"
#include "session/activities/activity_rewards.h"
#include "session/activities/fireworks.h"
#include "session/bag/goods.h"
#include "session/village/building_requests.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kFireworks = 121;

class ServedActivities : public ServedGame {
 protected:
  int inBag(int goodsId) const { return g_mainPlayer.getBagItemsFromId(goodsId); }
};

TEST_F(ServedActivities, TheOpenActivitiesComeInTheMenusOrder) {
  begin(Preset::kLate);
  send(ActivityTimesRequest{});
  // The founders' rebate has ended long ago; the rest run month by month.
  EXPECT_THAT(
      global::activities_ids,
      ElementsAre(ACTIVITY_FIREWORKS, ACTIVITY_TOP_UP, ACTIVITY_SIGN_IN, ACTIVITY_BUILDERS, ACTIVITY_POWER_RANKING,
                  ACTIVITY_LIMITED_BOX, ACTIVITY_RICH_RANKING, ACTIVITY_VICTORIES, ACTIVITY_EXPEDITION,
                  ACTIVITY_STOCKINGS, ACTIVITY_SNOWMAN, ACTIVITY_FIRST_TOP_UP, ACTIVITY_GIFT_CODES, 4, 5));
  EXPECT_FALSE(global::allAcivityTime.at(ACTIVITY_FOUNDERS_REBATE).isOpen);
  EXPECT_FALSE(fireworks::isActiveClose);  // Told at the entry.
}

// The activities of our own run through the month of the server's clock, and the next month opens them anew.
TEST_F(ServedActivities, TheWindowsAreTheMonthsOfTheCalendar) {
  begin(Preset::kLate);
  const auto monthOfSignIn = [this] {
    send(ActivityTimesRequest{});
    const activityTime& time = global::allAcivityTime.at(ACTIVITY_SIGN_IN);
    EXPECT_TRUE(time.isOpen);
    const std::tm first = localTime(time.beginTime);
    const std::tm last = localTime(time.endTime);
    return std::tuple{first.tm_year + 1900, first.tm_mon + 1, first.tm_mday, first.tm_hour,
                      last.tm_mon + 1,      last.tm_mday,     last.tm_hour,  last.tm_min};
  };
  EXPECT_EQ(monthOfSignIn(), std::tuple(2026, 6, 1, 0, 6, 30, 23, 59));
  game.clock.advance(30 * 24 * 3600);
  EXPECT_EQ(monthOfSignIn(), std::tuple(2026, 7, 1, 0, 7, 31, 23, 59));
}

TEST_F(ServedActivities, ASignInPaysOnceADay) {
  begin(Preset::kLate);
  send(gamesvr::packGetDayRewardCount());
  EXPECT_EQ(global::day_reward_isTodaySignIn, 0);
  send(gamesvr::packDayReward());
  EXPECT_EQ(global::day_reward_current_count, 1);
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{1, 2}}));  // The first day's gift, pushed.
  expectRefused(gamesvr::packDayReward());

  game.clock.advance(24 * 3600);
  const int before = countInBag(ann(), 2);
  send(gamesvr::packDayReward());
  EXPECT_EQ(ann().activities.signIns, 2);
  EXPECT_EQ(countInBag(ann(), 2), before + 2);
  EXPECT_EQ(inBag(2), 2);
}

// Each month is a sign-in of its own: the days of the last one are not counted again, and its first day's gift comes
// again.
TEST_F(ServedActivities, ANewMonthSignsInFromItsFirstDay) {
  begin(Preset::kLate, [](Player& ann) { ann.activities = {.signIns = 7, .lastSignInDay = localDay(0) + 1}; });
  send(gamesvr::packGetDayRewardCount());
  EXPECT_EQ(global::day_reward_current_count, 0);
  EXPECT_EQ(global::day_reward_isTodaySignIn, 0);
  send(gamesvr::packDayReward());
  EXPECT_EQ(global::day_reward_current_count, 1);
  EXPECT_EQ(ann().activities.signIns, 1);
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{1, 2}}));

  game.clock.advance(24 * 3600);
  send(gamesvr::packDayReward());
  send(gamesvr::packGetDayRewardCount());
  EXPECT_EQ(global::day_reward_current_count, 2);  // Within the month, the days add up.
}

// A code of the wrong length the client never sends; whether one of the right length names a gift still to be had, only
// the answer tells the player.
TEST_F(ServedActivities, AGiftCodeIsGoodOnce) {
  begin(Preset::kLate);
  const Player before = ann();
  const auto expectTurnedDown = [&](const std::string& code, RefusalKind kind) {
    SCOPED_TRACE(code);
    const Player held = ann();
    send(gamesvr::packUseActiveCode(code));
    EXPECT_THAT(server->takeRefusals(kind), SizeIs(1));
    EXPECT_THAT(server->takeRefusals(), IsEmpty());
    EXPECT_TRUE(ann() == held);
  };
  expectTurnedDown("STOCKADE0", RefusalKind::kFault);
  expectTurnedDown("%s%d<font>", RefusalKind::kTold);
  send(gamesvr::packUseActiveCode("STOCKADE01"));
  const GoodsList gift = config::reward_config().at(2).goods_list;
  for (const tGoods& goods : gift) EXPECT_EQ(inBag(goods.GoodsId), goods.GoodsNum);
  // Another code of the same gift, and the same code again.
  expectTurnedDown("STOCKADE02", RefusalKind::kTold);
  expectTurnedDown("STOCKADE01", RefusalKind::kTold);
  for (const tGoods& goods : gift) {
    EXPECT_EQ(countInBag(ann(), goods.GoodsId), countInBag(before, goods.GoodsId) + goods.GoodsNum);
  }
}

TEST_F(ServedActivities, BuildersGiftsArePaidForTheBuildersThatThePlayerHas) {
  begin(Preset::kLate);
  const int builders = g_mainPlayer.builderAmount_;
  ASSERT_GE(builders, 2);
  send(gamesvr::packWorkerReward(2));
  EXPECT_THAT(global::tWorkerAlreadyReward, ElementsAre(2));
  EXPECT_EQ(g_mainPlayer.bag_, config::worker_reward().at(2).gift);
  expectRefused(gamesvr::packWorkerReward(2));
  if (config::worker_reward().contains(builders + 1)) expectRefused(gamesvr::packWorkerReward(builders + 1));
}

TEST_F(ServedActivities, FiredFireworksLeaveTheBagAndWinTheirPrizes) {
  begin(Preset::kLate, [](Player& ann) { ann.bag = {{kFireworks, 25}}; });
  send(gamesvr::packageRequestBag());
  ASSERT_EQ(inBag(kFireworks), 25);
  expectRefused(gamesvr::packCannonFireGuns(26));
  send(gamesvr::packCannonFireGuns(25));
  // With no layer to hold them, the prizes go to the bag at once; the client took the fireworks itself.
  EXPECT_EQ(countInBag(ann(), kFireworks), 0);
  int prizes = 0;
  for (const auto& [goodsId, count] : ann().bag) prizes += count;
  EXPECT_EQ(prizes, 25);
  EXPECT_THAT(fireworks::tAddGoodsList, IsEmpty());
}

TEST_F(ServedActivities, TheFirstTopUpsGiftIsGrantedOnceAfterATopUp) {
  begin(Preset::kLate);
  EXPECT_THAT(global::activitesFinished, IsEmpty());
  expectRefused(gamesvr::packGetGift(ACTIVITY_FIRST_TOP_UP));
  server->edit("ann", [](Player& ann) { ann.activities.toppedUp = 600; });
  restartServer();
  logIn("ann");
  EXPECT_THAT(global::activitesFinished, ElementsAre(ACTIVITY_FIRST_TOP_UP));
  const Player before = ann();
  send(gamesvr::packGetGift(ACTIVITY_FIRST_TOP_UP));
  EXPECT_THAT(global::activitesGetReward, ElementsAre(ACTIVITY_FIRST_TOP_UP));
  const tGoods first = config::reward_config().at(1).goods_list.front();
  EXPECT_EQ(countInBag(ann(), first.GoodsId), countInBag(before, first.GoodsId) + first.GoodsNum);
  expectRefused(gamesvr::packGetGift(ACTIVITY_FIRST_TOP_UP));
}

// The power ranking's reward goes by the places kept at the day's settlement at 19:00, whatever the power does after.
TEST_F(ServedActivities, ThePowerRewardGoesByTheLastSettlementAndIsPaidOnceADay) {
  begin(Preset::kLate);
  send(gamesvr::packGetSwordActivityRank());
  const PowerRankingActivity& ares = global::tAresDownToEarthData;
  const int settled = ares.lastTimeRank;
  ASSERT_GE(settled, 1);
  ASSERT_LE(settled, 50);
  EXPECT_EQ(ares.rewardId, settled);

  server->edit("ann", [](Player& ann) { ann.buildings.resize(1); });
  send(gamesvr::packGetSwordActivityRank());
  EXPECT_EQ(ares.lastTimeRank, settled);
  EXPECT_GT(ares.currentRank, settled);

  const Player before = ann();
  send(gamesvr::packGetSwordActivityReward());
  const tGoods first = config::sword_rank_reward().at(std::min(settled, 21)).goods_list.front();
  EXPECT_EQ(countInBag(ann(), first.GoodsId), countInBag(before, first.GoodsId) + first.GoodsNum);
  expectRefused(gamesvr::packGetSwordActivityReward());

  game.clock.advance(24 * 3600);
  send(gamesvr::packGetSwordActivityRank());
  EXPECT_EQ(ares.lastTimeRank, ares.currentRank);
  EXPECT_GT(ares.lastTimeRank, settled);
}

// The first thing that the entry tells of the first top-up is how it stands: open, then claimable, then taken.
TEST_F(ServedActivities, TheEntryTellsTheFirstTopUpAsItStands) {
  struct Case {
    const char* what;
    int toppedUp;
    bool taken;
  };
  server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  for (const Case& c : {Case{"not topped up", 0, false}, {"topped up", 100, false}, {"its gift taken", 100, true}}) {
    SCOPED_TRACE(c.what);
    server->edit("ann", [&c](Player& ann) {
      ann.activities.toppedUp = c.toppedUp;
      if (c.taken) ann.activities.topUpGiftsTaken = {ACTIVITY_FIRST_TOP_UP};
    });
    RawClient client(server->port(), [this] { server->poll(); });
    client.enter("ann");
    const std::optional<ActivitiesFinishedPush> told = client.await<ActivitiesFinishedPush>();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->finished.contains(ACTIVITY_FIRST_TOP_UP), c.toppedUp > 0);
    EXPECT_EQ(told->rewarded.contains(ACTIVITY_FIRST_TOP_UP), c.taken);
    EXPECT_EQ(told->homeActivityId, ACTIVITY_FIRST_TOP_UP);
    server->takeRefusals();  // The raw client asks to register, as a new player would.
  }
}

// The rebate's tiers count what was topped up within the month: a record that names no month counts for this one, and
// the next month opens every tier again from nothing.
TEST_F(ServedActivities, TheRebatesTiersBeginAfreshEachMonth) {
  // As kept before the month was kept with the progress.
  begin(Preset::kLate, [](Player& ann) {
    ann.activities = playerFromJson(R"({"activities": {"toppedUp": 50000, "topUpTiersTaken": [100]}})").activities;
  });
  const auto told = [] { return global::tRechargeRewards.value().getRewardTag; };
  EXPECT_EQ(told().size(), 2u);  // The tier taken before, and the one reached.
  expectRefused(BackGiftRequest{ACTIVITY_TOP_UP, 100});
  send(BackGiftRequest{ACTIVITY_TOP_UP, 500});
  EXPECT_EQ(ann().activities.topUpTiersTaken, (std::set<int>{100, 500}));

  game.clock.advance(30 * 24 * 3600);
  restartServer();
  logIn("ann");
  EXPECT_THAT(told(), IsEmpty());
  expectRefused(BackGiftRequest{ACTIVITY_TOP_UP, 100});
  const ActivityProgress month = ann().activities;
  EXPECT_EQ(month.toppedUp - month.toppedUpBefore, 0);
  EXPECT_THAT(month.topUpTiersTaken, IsEmpty());
  EXPECT_THAT(global::activitesFinished, ElementsAre(ACTIVITY_FIRST_TOP_UP));  // Once ever, whatever the month.

  server->edit("ann", [](Player& ann) { ann.activities.toppedUp += 100 * 100; });
  restartServer();
  logIn("ann");
  EXPECT_EQ(told().size(), 1u);
  send(BackGiftRequest{ACTIVITY_TOP_UP, 100});
  EXPECT_EQ(ann().activities.topUpTiersTaken, (std::set<int>{100}));
}

TEST_F(ServedActivities, TheVictoriesAndTheirRewardsBeginAfreshEachMonth) {
  const VictoryRewardRow& first = config::victorious_general_config().at(1);
  begin(Preset::kLate, [&first](Player& ann) { ann.activities = {.victories = first.id}; });
  send(VictoryCountRequest{});
  EXPECT_EQ(global::generalVictoriousCnt, first.id);
  send(VictoryRewardRequest{first.key});
  EXPECT_EQ(ann().activities.victoryGifts, (std::set<int>{first.key}));

  game.clock.advance(30 * 24 * 3600);
  send(VictoryCountRequest{});
  EXPECT_EQ(global::generalVictoriousCnt, 0);
  expectRefused(VictoryRewardRequest{first.key});
  EXPECT_THAT(ann().activities.victoryGifts, IsEmpty());

  server->edit("ann", [&first](Player& ann) { ann.activities.victories = first.id; });
  send(VictoryRewardRequest{first.key});
  EXPECT_EQ(ann().activities.victoryGifts, (std::set<int>{first.key}));
}

// The spenders' ranking counts the gems spent within the month: a record that names no month counts all it has spent
// for this one, spending of an earlier month counts for nobody, and the next month begins from nothing. The count of
// all spending, from which an inviter's rebate is reckoned, goes on.
TEST_F(ServedActivities, TheSpendersRankingCountsTheGemsOfItsMonth) {
  const auto asKept = [](const char* json) { return playerFromJson(json).activities; };
  server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  server->edit("bobray", [&](Player& bob) {
    bob.activities = asKept(R"({"activities": {"gemsSpent": 9000, "gemsWindowDay": 1, "windowGemsSpent": 9000}})");
  });
  begin(Preset::kLate, [&](Player& ann) { ann.activities = asKept(R"({"activities": {"gemsSpent": 8000}})"); });
  const auto standings = [this] {
    send(RichRankRequest{});
    std::map<int, int> gems;
    for (const auto& [rank, row] : global::tBullyRank) gems[row.playerId] = row.playerAccGem;
    return gems;
  };
  // Fills the storages of gold with gems, from empty.
  const auto spend = [this] {
    server->edit("ann", [](Player& ann) { ann.purse[COST_GOLD] = 0; });
    const int before = amountOf(ann(), COST_GEMS);
    send(gamesvr::packBuyResourceByValue(COST_GOLD, capacityOf(ann(), COST_GOLD)));
    const int spent = before - amountOf(ann(), COST_GEMS);
    EXPECT_GT(spent, 0);
    return spent;
  };
  const int annId = ann().id;
  const int bobId = server->player("bobray").id;

  EXPECT_EQ(standings()[annId], 8000);
  EXPECT_EQ(global::playerAccGem, 8000);
  EXPECT_FALSE(standings().contains(bobId));
  const int first = spend();
  EXPECT_EQ(standings()[annId], 8000 + first);
  EXPECT_EQ(global::playerAccGem, 8000 + first);

  game.clock.advance(30 * 24 * 3600);
  EXPECT_FALSE(standings().contains(annId));
  EXPECT_EQ(global::playerAccGem, 0);
  int second = 0;
  for (int i = 0; i < 4; ++i) second += spend();  // Enough to stand among the made-up spenders.
  EXPECT_EQ(standings()[annId], second);
  EXPECT_EQ(global::playerAccGem, second);
  EXPECT_EQ(ann().activities.gemsSpent, 8000 + first + second);
}

// A month's window shuts a minute before its end: what is spent in that minute counts for no month.
TEST(SpentGems, WhatIsSpentAfterTheWindowShutsCountsForNoMonth) {
  const std::int64_t shut = epochSecondsOf({2026, 6, 30, 23, 59, 30});
  const std::int64_t next = epochSecondsOf({2026, 7, 1, 0, 0, 30});
  ActivityProgress progress;
  noteGemsSpent(progress, 7, shut - 60);
  noteGemsSpent(progress, 10, shut);
  EXPECT_EQ(gemsSpentInWindow(progress, shut), 7);
  EXPECT_EQ(gemsSpentInWindow(progress, next), 0);
  noteGemsSpent(progress, 5, next);
  EXPECT_EQ(gemsSpentInWindow(progress, next), 5);
  EXPECT_EQ(progress.gemsSpent, 22);
}

// Two raw connections: the firer, and another player who sees the fireworks.
TEST_F(ServedActivities, OtherPlayersSeeTheFireworks) {
  annsAccount = "annlee";
  const auto connect = [this](const std::string& account) {
    RawClient client(server->port(), [this] { server->poll(); });
    client.enter(account);
    client.await<EnterReply>();  // Online from here.
    return client;
  };
  RawClient firer = connect("annlee");
  RawClient other = connect("bobray");
  server->edit("annlee", [](Player& player) { player.bag[kFireworks] = 3; });
  firer.send(FireGunsRequest{3});
  const std::optional<FireGunsReply> reply = firer.await<FireGunsReply>();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->count, 3);
  ASSERT_TRUE(firer.await<CannonAddGoodsPush>());
  const std::optional<CannonPlayPush> seen = other.await<CannonPlayPush>();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->count, 3);
  EXPECT_EQ(seen->playerId, ann().id);
}

}  // namespace
}  // namespace stockade::server
