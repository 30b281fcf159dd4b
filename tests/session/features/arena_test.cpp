/*
 * Feeds arena replies to a session and checks what they leave in the shared state of the `arena`
 * namespace, the player record, the tips and the packets sent. The lists, counts and score change
 * as a reply is received, with no arena screen open; a listener hears of it only where a test sets
 * one up. The prices, the count-down, the rank comparison and the replay lookup are called
 * directly, on values or lists the test lays out itself.
 */
#include "session/arena/arena.h"
#include "config/tables/rankings.h"
#include "protocol/battle/battle_start_packets.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Arena = AtHome;

TEST_F(Arena, TheLadderPutsTheUnrankedLastAndTheLogNamesTheChallenger) {
  const std::vector<ArenaLogLine> log{{20, kAnn, "Ann", ARENA_SOURCE_DEFENDED, 9, "Bob", 1, ARENA_RANK_FELL, 3, 2},
                                      {10, kAnn, "Ann", ARENA_SOURCE_CHALLENGED, 9, "Bob", 0, ARENA_RANK_ROSE, 2, 1}};
  game.receive(ArenaInfoReply{.rivals = {{1, 1, 0, 1, 0}, {2, 9, 0, 1, 4}, {3, 2, 0, 1, 4}}, .log = log});
  game.receive(ArenaTopFiveReply{.log = log});
  EXPECT_THAT(column(arena::canChallengeList, &arenaPlayerData::playerId), ElementsAre(3, 2, 1));
  EXPECT_THAT(arena::canChallengeList.back(), FieldsAre(1, 1, 0, 42, config::overRank(), "hero", 1));
  // Lines come out oldest first, 10 before 20, with the challenger's side in front: Ann defended
  // at 20, so Bob moves to the front there. The rank change stands on Ann's side, 2 for her rise
  // as challenger and -3 for her fall as defender.
  EXPECT_THAT(arena::battleLog_1, ElementsAre(FieldsAre(10, kAnn, "Ann", 9, "Bob", 1, ARENA_RANK_ROSE, 2, 0, 1),
                                              FieldsAre(20, 9, "Bob", kAnn, "Ann", 1, ARENA_RANK_FELL, 0, -3, 2)));
  EXPECT_EQ(arena::battleLog_2.at(1).againstRank, 0);
}

TEST_F(Arena, RankingPagesAreAskedForInTurnAndAnEmptyRankingOnlyOnce) {
  game.receive(ArenaRankPageReply{1, 0});
  EXPECT_THAT(game.takeSent(), IsEmpty());
  game.receive(ArenaRankPageReply{1, 2, {{.rank = 1}, {.rank = 2}}});
  EXPECT_THAT(game.takeSent<ArenaRankPageRequest>(), ElementsAre(FieldsAre(2)));
  EXPECT_THAT(column(global::arenaAthletics.pages[1].data, &ArenaRankedPlayer::rank), ElementsAre(2, 1));
  game.receive(ArenaRankPageReply{2, 2});
  // Page 1 of 2, but without rows: an empty page ends the asking, whatever the page count
  // promises.
  game.receive(ScoreRankPageReply{1, 2});
  EXPECT_THAT(game.takeSent(), IsEmpty());
}

TEST_F(Arena, PurchasesAndExchangesApplyWithTheScreenClosed) {
  const ArenaExchangeRow& item = config::arena_exch_config().back();
  game.receive(ArenaInfoReply{0, 1, item.cost + 5, 300});
  game.receive(BuyChallengeReply{0, 2});
  game.receive(ClearChallengeCdReply{0, 5});
  game.receive(ArenaExchangeReply{0, item.id});
  // The second purchase of the day takes 10 and clearing the 300 seconds takes 5, a gem a minute.
  // The score pays item.cost out of item.cost + 5, so 5 is left.
  EXPECT_EQ(g_mainPlayer.gem_, 100 - 10 - 5);
  EXPECT_EQ(std::tie(arena::freeTimes, arena::challengeCoolingTime, arena::score), std::tuple(1, 0, 5));
  EXPECT_EQ(arena::challengePrice(), 15);
  EXPECT_THAT(arena::recordInfo, ElementsAre(Pair(item.id, 1)));
  EXPECT_EQ(g_mainPlayer.bag_, item.goods_list);

  // Drops the tips of the successes above, so that only the two refusals are counted.
  game.takeTips();
  game.receive(ArenaExchangeReply{7});
  game.receive(ArenaExchangeReply{8});
  EXPECT_THAT(game.takeTips(), SizeIs(1));
}

// The server has charged: a record that holds too few gems is behind, and the challenge is the player's all the same.
TEST_F(Arena, AChallengeThatTheServerSoldIsGivenEvenWhereTheRecordHoldsTooFewGems) {
  struct Dialogs : Listening<DialogListener> {
    void createIntoShopTips() override { ++shopOffers; }
    int shopOffers = 0;
  } dialogs;
  game.receive(ArenaInfoReply{0, 1, 0, 300});
  g_mainPlayer.gem_ = 9;  // One short of the second purchase of the day.
  game.receive(BuyChallengeReply{0, 2});
  // 9 - 10 stops at 0 and does not go below.
  EXPECT_EQ(g_mainPlayer.gem_, 0);
  EXPECT_EQ(arena::freeTimes, 1);
  EXPECT_EQ(arena::purchasesNumberToday, 2);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("buy_success")));
  EXPECT_EQ(dialogs.shopOffers, 0);
}

TEST_F(Arena, AChallengeRefusedForAChangedRankOffersToReload) {
  struct Screen : Listening<ArenaListener> {
    void doAskUpdateAllData() override { ++offers; }
    int offers = 0;
  } screen;
  // A kept ladder that the refusal must drop, or the next getRankChange would compare against
  // out-of-date places.
  arena::preChallengeList.resize(3);
  game.receive(ArenaBattleReply{FLAG_NO_TIMES});
  game.receive(ArenaBattleReply{FLAG_CHALLENGE_RANK_INVILID});
  EXPECT_THAT(arena::preChallengeList, IsEmpty());
  EXPECT_EQ(screen.offers, 1);
}

TEST(ArenaCounts, PricesAndTheSettlementCountDown) {
  // Each started minute costs a gem: 60 seconds cost 1, 61 cost 2.
  for (const auto& [seconds, gems] : {std::pair{1, 1}, {60, 1}, {61, 2}, {3600, 60}, {0, 0}}) {
    EXPECT_EQ(arena::clearingPrice(seconds), gems) << seconds;
  }
  struct Moment {
    int hour, minute, second, countdown;
  };
  // The count runs to 23:55:00 and stays 0 until midnight, when it starts again at 23 * 3600 + 55
  // * 60 = 86'100.
  for (const auto& [hour, minute, second, countdown] :
       {Moment{23, 54, 59, 1}, Moment{23, 55, 0, 0}, Moment{23, 59, 59, 0}, Moment{0, 0, 0, 86'100},
        Moment{12, 58, 30, 10 * 3600 + 56 * 60 + 30}}) {
    EXPECT_EQ(arena::settlementCountdown(hour, minute, second), countdown) << hour << ":" << minute;
  }
}

TEST_F(Arena, TheRankComparisonFindsThePlacesOfARiseOnly) {
  const auto ladder = [](int ownRank) {
    std::vector<arenaPlayerData> places;
    for (int rank = 116; rank <= 120; ++rank)
      places.push_back({.playerId = rank == ownRank ? kAnn : rank, .rank = rank});
    return places;
  };
  arena::preChallengeList = ladder(120);
  arena::canChallengeList = ladder(118);
  arena::getRankChange(kAnn);
  ASSERT_TRUE(arena::exchangeData);
  // Places count from 1 in the old ladder: rank 120 is its fifth, rank 118 its third.
  EXPECT_THAT(*arena::exchangeData, FieldsAre(5, 3));

  // A rise beyond the old ladder takes the last place of it: the player's own.
  arena::canChallengeList = ladder(0);
  arena::canChallengeList.back() = {.playerId = kAnn, .rank = 110};
  // The first rise left preChallengeList as it was: Ann still starts from place 5, not from the 3
  // she had reached.
  arena::getRankChange(kAnn);
  ASSERT_TRUE(arena::exchangeData);
  EXPECT_THAT(*arena::exchangeData, FieldsAre(5, 5));

  arena::canChallengeList = ladder(120);
  arena::getRankChange(kAnn);
  EXPECT_FALSE(arena::exchangeData);
  EXPECT_THAT(arena::preChallengeList, SizeIs(5));
  // With no current ladder there is nothing to compare, and the kept one is emptied too.
  arena::canChallengeList.clear();
  arena::getRankChange(kAnn);
  EXPECT_THAT(arena::preChallengeList, IsEmpty());
}

// A replay's line is looked up in the player's log first; a key that neither log holds any more finds nothing.
TEST_F(Arena, AReplayKeyFindsItsLineInThePlayersLogFirst) {
  arena::battleLog_1 = {{.challengerName = "Ann", .challengeIndex = 4}, {.challengerName = "Bob", .challengeIndex = 5}};
  arena::battleLog_2 = {{.challengerName = "Cid", .challengeIndex = 5}, {.challengerName = "Dan", .challengeIndex = 6}};
  const auto challengerOf = [](int index) {
    const arenaLogData* line = arena::getBattleLogByIndex(index);
    return line ? line->challengerName : "none";
  };
  EXPECT_EQ(challengerOf(5), "Bob");
  EXPECT_EQ(challengerOf(6), "Dan");
  EXPECT_EQ(challengerOf(7), "none");
}

}  // namespace
}  // namespace stockade
