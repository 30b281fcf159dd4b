/*
 * Sends ranking replies and reward pushes to a session and checks the lists cached in the global
 * namespace, the claim state of rank_rewards and the tips shown. Ranks travel counted from 0 and
 * are kept counted from 1, which explains most of the expected numbers. The caches outlast a
 * single reply, so the order of replies within a test matters. The last part needs no session: it
 * sets a virtual clock and checks how much of the ranking week is left.
 */
#include <variant>

#include "config/tables/goods.h"
#include "protocol/account/login_packets.h"
#include "session/ranking/rank_rewards.h"
#include "session/ranking/rankings.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Rankings = AtHome;

TEST_F(Rankings, TheTrophyListBeginsWithTheOwnRowThenTheRowsInRankOrder) {
  g_mainPlayer.playerCups_ = 77;
  game.receive(PlayerRankReply{});
  // An empty reply still yields the own row, filled from g_mainPlayer and marked as unranked, so
  // the list has a front row in any case.
  EXPECT_THAT(column(global::playerRankData.data, &RankedPlayer::rank), ElementsAre(kUnranked));
  EXPECT_EQ(global::playerRankData.data[0].playerCups, 77);

  // The own row stands in front and again at its rank: sent 2, kept as 3. Its sent name "old"
  // gives way to the player's current name in both places. A fall turns the trend of 3 into -3.
  // Player 1 comes without a name and is shown as "hero", and the clan icon 11 becomes 1.
  game.receive(
      PlayerRankReply{.rows = {{.playerId = kAnn, .playerName = "old", .change = kRankFell, .trends = 3, .rank = 2},
                               {.playerId = 1, .clanId = 5, .clanIcon = 11, .rank = 1},
                               {.playerId = 2, .playerName = "Cy", .trends = 3}}});
  const auto& rows = global::playerRankData.data;
  EXPECT_THAT(column(rows, &RankedPlayer::playerName), ElementsAre("Ann", "Cy", "hero", "Ann"));
  EXPECT_THAT(column(rows, &RankedPlayer::rank), ElementsAre(3, 1, 2, 3));
  EXPECT_THAT(column(rows, &RankedPlayer::trends), ElementsAre(-3, 3, 0, -3));
  EXPECT_THAT(column(rows, &RankedPlayer::clanIcon), ElementsAre(0, 0, 1, 0));
  EXPECT_TRUE(gamesvr::isStartTopThree(rows, "test"));
  EXPECT_FALSE(gamesvr::isStartTopThree(std::vector<RankedPlayer>{{.rank = 4}}, "test"));
}

TEST_F(Rankings, AListedTwiceOwnRowIsTheFirstAsReadAndTheOwnRankTheLast) {
  // Read order and rank order disagree, so neither may be taken from the sorted rows.
  const std::vector<RankedPlayer> rows = {{.playerId = kAnn, .playerCups = 1, .rank = 5},
                                          {.playerId = kAnn, .playerCups = 2, .rank = 0},
                                          {.playerId = kAnn, .playerCups = 3, .rank = 2}};
  game.receive(PlayerRankReply{.rows = rows});
  // The front row is the first own row as read, with 1 cup and sent rank 5, kept as 6. After
  // sorting, the row with 2 cups would come first.
  EXPECT_EQ(global::playerRankData.data.at(0).playerCups, 1);
  EXPECT_EQ(global::playerRankData.data.at(0).rank, 6);
  game.receive(RobRankReply{.rows = rows});
  // The head comes from the last own row as read: sent rank 2, kept as 3. The sorted rows would
  // give 6 for the last and 1 for the first.
  EXPECT_EQ(global::g_pillageRankData.head, 3);
  game.receive(SwordRankReply{.rows = rows});
  EXPECT_EQ(global::swordRankData.head, 3);
}

TEST_F(Rankings, ARankThatStandsTwiceIsReportedAndTheReplyIsNotApplied) {
  // Each list gets one good row first, so that a reply wrongly applied, even in part, would show
  // as a difference from it.
  game.receive(PlayerRankReply{.rows = {{.playerId = 1}}});
  game.receive(RobRankReply{.rows = {{.playerId = 1}}});
  game.receive(SwordRankReply{.rows = {{.playerId = 1}}});
  game.receive(ClanRankReply{.rows = {{.clanId = 3}}});
  const auto cached = [] {
    return std::tuple(column(global::playerRankData.data, &RankedPlayer::playerId),
                      column(global::g_pillageRankData.data, &RankedPlayer::playerId),
                      column(global::swordRankData.data, &RankedPlayer::playerId),
                      column(global::clanRankData.data, &RankedClan::clanId));
  };
  const auto before = cached();

  // The two equal ranks are not neighbours in the reply, so comparing a row with just the one read
  // before it would miss them.
  const std::vector<RankedPlayer> twice = {{.playerId = 7, .rank = 4}, {.playerId = 8}, {.playerId = 9, .rank = 4}};
  game.receive(PlayerRankReply{.rows = twice});
  game.receive(RobRankReply{.rows = twice});
  game.receive(SwordRankReply{.rows = twice});
  game.receive(ClanRankReply{.rows = {{.clanId = 7, .rank = 2}, {.clanId = 8, .rank = 2}}});
  // The message names the rank as it is kept, not as it is sent: 4 is reported as 5 and 2 as 3.
  EXPECT_THAT(game.takeErrors(), ElementsAre(testing::HasSubstr("same rank:5"), testing::HasSubstr("same rank:5"),
                                             testing::HasSubstr("onGetSwordRank same rank:5"),
                                             testing::HasSubstr("onGetClanRank same rank:3")));
  EXPECT_EQ(cached(), before);
}

TEST_F(Rankings, ThePlunderRankingOutlivesALoginButNotAnotherPlayer) {
  game.receive(PlayerRankReply{});
  game.receive(RobRankReply{.rows = {{.playerId = 1}, {.playerId = kAnn, .rank = 1}}});
  EXPECT_EQ(global::g_pillageRankData.head, 2);
  // The count is one more than the two rows that were sent.
  EXPECT_EQ(global::g_pillageRankData.count, 3);

  game.logIn();
  // The login expires the trophy list but leaves the plunder list usable. Role info with another
  // player id is what clears the latter.
  EXPECT_TRUE(global::playerRankData.isExpired());
  EXPECT_EQ(global::g_pillageRankData.head, 2);
  EXPECT_EQ(global::g_pillageRankData.count, 3);
  EXPECT_FALSE(global::g_pillageRankData.isExpired());

  game.receive(LoginReply{FLAG_LOGIN_SUCC});
  g_mainPlayer.setBasicRoleInfo(kAnn + 1, "Bob", 20, 1);
  EXPECT_EQ(global::g_pillageRankData.head, 0);
  EXPECT_EQ(global::g_pillageRankData.count, 0);
  EXPECT_TRUE(global::g_pillageRankData.isExpired());
}

TEST_F(Rankings, TheOwnClanStandsInFrontUntilThePlayerLeavesIt) {
  g_mainPlayer.clanId_ = 5;
  // Ranks 1 to 20 stay in the list. Sent 0 and 19 become 1 and 20, so the own clan is listed at
  // its rank besides standing in front. Sent 20 becomes 21, so the front row is its sole one and
  // leaving takes the clan away entirely.
  const struct {
    int sentRank;
    std::vector<int> listed;
    std::vector<int> afterLeaving;
  } cases[] = {{0, {5, 5, 8}, {5, 8}}, {19, {5, 8, 5}, {8, 5}}, {20, {5, 8}, {8}}};
  for (const auto& [sentRank, listed, afterLeaving] : cases) {
    game.receive(
        ClanRankReply{.rows = {{.clanId = 5, .rank = sentRank}, {.clanId = 8, .rank = sentRank == 0 ? 1 : 0}}});
    EXPECT_EQ(column(global::clanRankData.data, &RankedClan::clanId), listed);
    // Leaving is reported twice: by the reply and by the clan's news.
    global::leaveClanUpdateRankData();
    // The second call must remove nothing. In the first case the front row goes and 5, 8 remain;
    // removing the first row again would also lose the clan's ranked row.
    global::leaveClanUpdateRankData();
    EXPECT_EQ(column(global::clanRankData.data, &RankedClan::clanId), afterLeaving);
    EXPECT_EQ(global::clanRankData.count, std::ssize(afterLeaving) + 1);
  }
}

TEST_F(Rankings, AnyAnswerToAClaimEndsItUntilTheNextPush) {
  // The results run from an unlisted number to a completed claim, because a refusal too must end
  // the claim, or the button would stay open for a reward that the server will not give.
  const struct {
    RobRankRewardReply rob;
    SwordRankRewardReply sword;
  } cases[] = {{{.result = 9}, {.result = 1}}, {{RANK_CLAIM_ALREADY_TAKEN}, {RANK_CLAIM_DONE, 2, RANK_CLAIM_BY_MAIL}}};
  for (const auto& [rob, sword] : cases) {
    // The pushes open both claims anew in each round, so the second round does not depend on how
    // the first one ended.
    game.receive(RobRankRewardStatePush{1, 0});
    game.receive(SwordRankRewardStatePush{1, 1});
    EXPECT_TRUE(rank_rewards::canClaim(RANK_TYPE_ROB));
    EXPECT_TRUE(rank_rewards::canClaim(RANK_TYPE_SWORD));
    game.receive(rob);
    game.receive(sword);
    EXPECT_FALSE(rank_rewards::canClaim(RANK_TYPE_ROB));
    EXPECT_FALSE(rank_rewards::canClaim(RANK_TYPE_SWORD));
  }
  const tGoods prize = rank_rewards::getRewardList(RANK_TYPE_SWORD, 1).at(0);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(prize.GoodsId), 0);  // Sent by mail.

  // The same kind of prize now goes into the bag, which shows that the 0 above comes from the
  // delivery mode and not from an empty reward.
  game.receive(SwordRankRewardStatePush{1, 1});
  game.receive(SwordRankRewardReply{RANK_CLAIM_DONE, 1, RANK_CLAIM_INTO_BAG});
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(prize.GoodsId), prize.GoodsNum);
  // The plunder rewards end at rank 200; a rank beyond it gets an empty list and not an error.
  EXPECT_TRUE(rank_rewards::getRewardList(RANK_TYPE_ROB, 201).empty());
  EXPECT_FALSE(rank_rewards::getRewardList(RANK_TYPE_ROB, 200).empty());
}

// With no reward window open: the tips tell what became of the claim.
TEST_F(Rankings, EachAnswerToAClaimSaysWhatBecameOfIt) {
  std::vector<std::string> intoBag;
  // A delivery into the bag gives one tip for each kind of goods, in table order, and then the
  // success tip.
  for (const auto& [goodsId, count] : rank_rewards::getRewardList(RANK_TYPE_ROB, 1)) {
    intoBag.push_back(text("get_reward_tips_format", count, config::goods_config().at(goodsId).name));
  }
  intoBag.push_back(text("get_success"));
  // An unknown delivery mode is named in a tip, yet the claim still counts as a success. An
  // unlisted result falls back to the general failure text. A reward already taken has a text of
  // its own for plunder but gets the general one for swords.
  const struct {
    std::variant<RobRankRewardReply, SwordRankRewardReply> reply;
    std::vector<std::string> tips;
  } cases[] = {
      {SwordRankRewardReply{RANK_CLAIM_DONE, 1, RANK_CLAIM_BY_MAIL},
       {text("bag_full_sent_via_email"), text("get_success")}},
      {SwordRankRewardReply{RANK_CLAIM_DONE, 1, 7},
       {"setGetSwordRankRewardResult error, mode-->7", text("get_success")}},
      {SwordRankRewardReply{.result = RANK_CLAIM_ALREADY_TAKEN}, {text("defeatInfo")}},
      {RobRankRewardReply{RANK_CLAIM_DONE, 1, RANK_CLAIM_INTO_BAG}, intoBag},
      {RobRankRewardReply{RANK_CLAIM_DONE, 1, 0}, {"setGetRobRankRewardResult error, mode-->0", text("get_success")}},
      {RobRankRewardReply{.result = RANK_CLAIM_ALREADY_TAKEN}, {text("ui_reward_already_got_reward")}},
      {RobRankRewardReply{.result = RANK_CLAIM_NO_RANK}, {text("ui_notice_no_rank")}},
      {RobRankRewardReply{.result = 9}, {text("defeatInfo")}},
  };
  for (const auto& [reply, tips] : cases) {
    // The visit hands over the reply in its own type, so one table can drive both handlers. In a
    // failure message index 0 means plunder and 1 means swords.
    std::visit([&](const auto& answer) { game.receive(answer); }, reply);
    EXPECT_EQ(game.takeTips(), tips) << reply.index();
  }
}

}  // namespace
}  // namespace stockade

namespace stockade {
namespace {

// Local time, seven hours ahead of the clock's.
std::int64_t at(int dayFromMonday, int hour, int minute) {
  // The default start is a Monday noon in UTC, so twelve hours less is its midnight. Monday 22:40
  // local time becomes 15:40 UTC, and day -1 is the Sunday before.
  constexpr std::int64_t kMondayMidnightUtc = VirtualClock::kDefaultStart - 12 * 3600;
  return kMondayMidnightUtc + dayFromMonday * 86'400 + hour * 3600 + minute * 60 - 7 * 3600;
}

// A plain TEST, since these functions take the time as an argument. It needs its own suite name,
// because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(RankingWeek, BannersCountDownInLocalTimeToTheirWeekday) {
  // The sword week ends on Tuesday at 21:00. On Monday at 22:40, 22 hours and 20 minutes are left,
  // shown as 0 days 22 hours. Fifty minutes before the end it still shows 1 hour, not 0. At 21:00
  // sharp the next week has begun and reads 6 days 23 hours.
  const struct {
    int day, hour, minute;
    WeekLeft sword;
  } cases[] = {
      {0, 22, 40, {0, 22}}, {1, 20, 10, {0, 1}}, {1, 21, 0, {6, 23}}, {2, 10, 0, {6, 11}}, {-1, 0, 0, {2, 21}}};
  for (const auto& [day, hour, minute, sword] : cases) {
    VirtualClock clock(at(day, hour, minute), 7 * 3600);
    EXPECT_EQ(rankingEndsIn(clock.now(), kSwordRankEndDay, kRankEndHour), sword) << day << " " << hour;
  }
  // Half an hour past Thursday's end, 6 days and 23.5 hours remain, and the half hour is dropped.
  VirtualClock thursdayNight(at(3, 21, 30), 7 * 3600);
  EXPECT_EQ(rankingEndsIn(thursdayNight.now(), kPillageRankEndDay, kRankEndHour), (WeekLeft{6, 23}));

  VirtualClock sunday(at(-1, 0, 30), 7 * 3600);
  // The clan banner rounds up instead: the running day counts as a whole one, and the hours are
  // those left in that day. Sunday 0:30 gives 7 days and 24 hours, Saturday 23:59 gives 1 and 1.
  EXPECT_EQ(clanRankingEndsIn(sunday.now()), (WeekLeft{7, 24}));
  VirtualClock saturday(at(5, 23, 59), 7 * 3600);
  EXPECT_EQ(clanRankingEndsIn(saturday.now()), (WeekLeft{1, 1}));
}

}  // namespace
}  // namespace stockade
