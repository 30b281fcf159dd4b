// The arena's ladder, challenges, counts and exchange, from the real session to the real server.
#include "session/arena/arena.h"
#include "config/tables/goods.h"
#include "config/tables/rankings.h"
#include "config/text.h"
#include "foundation/constants/rankings.h"
#include "foundation/constants/units.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/report_sink.h"
#include "platform/device/digest.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "server/game/exchange.h"
#include "server/player/purse.h"
#include "server/store/arena_store.h"
#include "session/battle/battle_state.h"
#include "session/battle/client_simulation.h"
#include "tests/server/served_game.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

using namespace gamesvr;
using global::g_mainPlayer;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kSecondsPerDay = 86400;
constexpr int kSettlementStart = (23 * 60 + 55) * 60;
// Made-up players hold the top of a new ladder.
constexpr int kMadeUpPlaces = 150;

class Arena : public ServedGame {
 protected:
  // Beats the examiner, and stands at the bottom of the ladder.
  int enterArena(const std::string& account) {
    EXPECT_EQ(logIn(account), FLAG_LOGIN_SUCC);
    send(packFinishNPCChallenge());
    send(packGetArenaBattleInfo());
    return arena::canChallengeList.empty() ? 0 : ownPlace().rank;
  }
  const arenaPlayerData& ownPlace() {
    const auto own = std::ranges::find(arena::canChallengeList, g_mainPlayer.playerId_, &arenaPlayerData::playerId);
    EXPECT_NE(own, arena::canChallengeList.end());
    return *own;
  }
  // Gives up the challenge that the server has just handed out before anything is dropped.
  void giveUp() {
    HeadlessRaid raid(scenes.battle(), {}, clientServices(nullptr).reports);
    raid.avatar().StopCurrentBattle(false, true);
    settle();
  }
  int secondOfDay() { return static_cast<int>(game.clock.now() % kSecondsPerDay); }
};

TEST_F(Arena, ANewcomerMeetsTheExaminerFirstAndThenStandsAtTheBottomOfTheLadder) {
  struct Screen : Listening<ArenaListener> {
    void startAssess() override { ++examiners; }
    int examiners = 0;
  } screen;
  begin(Preset::kLate);
  send(packGetArenaBattleInfo());
  EXPECT_THAT(arena::canChallengeList, IsEmpty());
  EXPECT_EQ(screen.examiners, 1);

  EXPECT_EQ(enterArena("ann"), kMadeUpPlaces + 1);
  EXPECT_THAT(arena::canChallengeList, SizeIs(5));
  EXPECT_EQ(arena::canChallengeList.front().rank, kMadeUpPlaces - 3);
  EXPECT_EQ(ownPlace().playerName, "Ann");
  EXPECT_EQ(arena::freeTimes, 7);
  EXPECT_EQ(screen.examiners, 1);
  send(packGetTopFiveArenaPlayer());
  ASSERT_THAT(arena::cannotChallengeList, SizeIs(5));
  EXPECT_EQ(arena::cannotChallengeList.back().rank, 5);
}

// A veteran has met the examiner long ago, has won points to spend, and holds a place among the strongest: a made-up
// player's, who has left the ladder for it.
TEST_F(Arena, AVeteranStandsOnTheLadderWithPointsToSpend) {
  struct Screen : Listening<ArenaListener> {
    void startAssess() override { ++examiners; }
    int examiners = 0;
  } screen;
  begin(Preset::kVeteran);
  send(packGetArenaBattleInfo());
  EXPECT_EQ(screen.examiners, 0);
  EXPECT_LE(ownPlace().rank, kMadeUpPlaces / 10);
  server->editWorld(
      [](Exchange& exchange) { EXPECT_EQ(ArenaStore(exchange.store().database()).length(), kMadeUpPlaces); });
  const int points = arena::score;
  EXPECT_GE(points, 2 * config::arena_exch_config().at(1).cost);
  send(ArenaExchangeRequest{1});
  EXPECT_EQ(ann().arena.score, points - config::arena_exch_config().at(1).cost);
}

// The best places see rivals too: the first of the ladder stands above four made-up players, whom he may challenge,
// though a win below him takes no place.
TEST_F(Arena, TheFirstPlaceStandsAboveFourRivalsAndAWinBelowItChangesNoPlace) {
  const int annId = server->addAccount("ann", "secret", Preset::kLate, "Ann");
  enterArena("ann");
  server->editWorld([&](Exchange& exchange) {
    ArenaStore ladder(exchange.store().database());
    ladder.swapPlaces(annId, ladder.playerAt(1).value());
  });
  send(packGetArenaBattleInfo());
  std::vector<int> ranks;
  for (const arenaPlayerData& place : arena::canChallengeList) ranks.push_back(place.rank);
  EXPECT_THAT(ranks, ElementsAre(1, 2, 3, 4, 5));
  EXPECT_EQ(ownPlace().rank, 1);

  const arenaPlayerData below = arena::canChallengeList.at(2);
  send(packRequestArenaBattle(below.playerId, below.rank));
  ASSERT_EQ(scenes.battle().battleMode, BATTLE_MODE_ARENA);
  fightHandedOut();
  send(packGetArenaBattleInfo());
  EXPECT_EQ(ownPlace().rank, 1);
  EXPECT_EQ(arena::canChallengeList.at(2).playerId, below.playerId);
  // Places out of sight stay refused.
  game.clock.advance(600);
  int far = 0;
  server->editWorld([&](Exchange& exchange) { far = ArenaStore(exchange.store().database()).playerAt(100).value(); });
  expectRefused(packRequestArenaBattle(far, 100));
}

// Two registered players: the one who wins with two stars takes the better place, and both logs tell of it.
TEST_F(Arena, AWonChallengeSwapsTheirPlacesAndItsReplayNeedsTroops) {
  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  const int annId = server->addAccount("ann", "secret", Preset::kLate, "Ann");
  const int bobRank = enterArena("bob");
  ASSERT_EQ(enterArena("ann"), bobRank + 1);

  send(packRequestArenaBattle(bobId, bobRank));
  ASSERT_EQ(scenes.battle().battleMode, BATTLE_MODE_ARENA);
  EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
  ASSERT_GE(fightHandedOut().stars, 2);
  send(packGetArenaBattleInfo());
  EXPECT_EQ(ownPlace().rank, bobRank);
  EXPECT_EQ(std::tie(arena::freeTimes, arena::challengeCoolingTime), std::tuple(6, 600));
  // The points that the result screen showed; the one challenged earns none.
  EXPECT_EQ(arena::score, kArenaVictoryPoints);
  ASSERT_THAT(arena::battleLog_1, SizeIs(1));
  const arenaLogData line = arena::battleLog_1[0];
  EXPECT_THAT(line, FieldsAre(testing::_, g_mainPlayer.playerId_, "Ann", bobId, "Bob", 1, ARENA_RANK_ROSE, bobRank, 0,
                              testing::_));

  send(packGetVideoReply(line.challengeIndex, line.challengerId, line.againstId));
  EXPECT_EQ(scenes.replay().attacker.name, "Ann");
  EXPECT_EQ(scenes.replay().defender.name, "Bob");
  expectRefused(packGetVideoReply(line.challengeIndex + 1, line.challengerId, line.againstId));

  // Bob takes his place back, but without a blow struck there is nothing to watch.
  game.clock.advance(600);
  logIn("bob");
  EXPECT_TRUE(g_mainPlayer.isOffLineAttacked);
  send(packGetArenaBattleInfo());
  EXPECT_EQ(ownPlace().rank, bobRank + 1);
  EXPECT_EQ(arena::battleLog_1.at(0).againstRank, -(bobRank + 1));
  send(packRequestArenaBattle(annId, bobRank));
  giveUp();
  send(packGetArenaBattleInfo());
  EXPECT_EQ(ownPlace().rank, bobRank + 1);
  EXPECT_EQ(arena::score, 0);  // A battle without a drop has no result to be settled by.
  const arenaLogData lost = arena::battleLog_1.back();
  EXPECT_EQ(lost.isChallengeWin, 0);
  game.takeTips();
  send(packGetVideoReply(lost.challengeIndex, lost.challengerId, lost.againstId));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("battle_report_error_tips")));
  EXPECT_FALSE(global::isReopenArenaLayer);
}

TEST_F(Arena, ChallengesCostFiveGemsMoreEachTimeTheCoolDownAGemAMinuteAndTheLastMinutesOfADayAreClosed) {
  begin(Preset::kLate);
  const int rank = enterArena("ann");
  for (const int price : {5, 10, 15}) {
    const int gems = g_mainPlayer.gem_;
    send(packBuyChallengeTimes());
    EXPECT_EQ(g_mainPlayer.gem_, gems - price);
  }
  EXPECT_EQ(arena::freeTimes, 10);
  EXPECT_EQ(ann().purse.at(COST_GEMS), g_mainPlayer.gem_);

  send(packRequestArenaBattle(arena::canChallengeList.front().playerId, rank - 4));
  ASSERT_LT(fightHandedOut(false).stars, 2);
  game.clock.advance(600 - 61);
  const int gems = g_mainPlayer.gem_;
  send(packCleanChallengeCD());
  EXPECT_EQ(g_mainPlayer.gem_, gems - 2);
  EXPECT_EQ(ann().purse.at(COST_GEMS), g_mainPlayer.gem_);
  expectRefused(packCleanChallengeCD());

  game.clock.advance((kSettlementStart - secondOfDay() + kSecondsPerDay) % kSecondsPerDay);
  game.takeTips();
  expectRefused(packRequestArenaBattle(arena::canChallengeList.front().playerId, rank - 4));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("ui_arena_t_invalid_time")));

  // A new day brings the day's challenges back, and pays the points of the rank held.
  game.clock.advance(kSecondsPerDay - kSettlementStart);
  send(packGetArenaBattleInfo());
  EXPECT_EQ(std::tie(arena::freeTimes, arena::purchasesNumberToday), std::tuple(7, 0));
  EXPECT_EQ(arena::score, config::arena_rank_config().at(rank).score + kArenaDefeatPoints);
}

// The server's purse holds: a client count that lags behind is put right by the gem total after the reply.
TEST_F(Arena, PaymentsWithALaggingGemCountLeaveTheClientWithTheServersTotal) {
  begin(Preset::kLate);
  const int rank = enterArena("ann");
  g_mainPlayer.gem_ = 1;
  send(packBuyChallengeTimes());
  EXPECT_EQ(g_mainPlayer.gem_, ann().purse.at(COST_GEMS));
  EXPECT_GT(g_mainPlayer.gem_, 0);

  send(packRequestArenaBattle(arena::canChallengeList.front().playerId, rank - 4));
  ASSERT_LT(fightHandedOut(false).stars, 2);
  g_mainPlayer.gem_ = 1;
  send(packCleanChallengeCD());
  EXPECT_EQ(g_mainPlayer.gem_, ann().purse.at(COST_GEMS));
}

TEST_F(Arena, RankRewardsNeedTheRankAndLevelThirtyAndAreTakenOnce) {
  begin(Preset::kLate, [](Player& player) {
    player.level = 29;
    player.arena.score = 10'000;
  });
  enterArena("ann");
  const int boxes = ann().bag[110];
  const auto exchange = [this](int row) {
    send(ArenaExchangeRequest{row});
    return server->takeRefusals().size() == 0;
  };
  EXPECT_FALSE(exchange(3));
  server->edit("ann", [](Player& player) { player.level = 30; });
  EXPECT_TRUE(exchange(3));
  EXPECT_FALSE(exchange(3));
  EXPECT_FALSE(exchange(5));  // For the best hundred.
  EXPECT_TRUE(exchange(1));
  EXPECT_EQ(ann().arena.score, 0);
  EXPECT_EQ(ann().bag.at(110), boxes + 1);
  send(packGetArenaBattleInfo());
  EXPECT_THAT(arena::recordInfo, ElementsAre(testing::Pair(3, 1)));
}

// The client looks at the points, the rank and the level before it asks, but not at the room for what it buys: that
// refusal is the game's, and its answer tells the player why; the points stay.
TEST_F(Arena, AnExchangeWithoutRoomIsTurnedDownWithTheReasonAndKeepsThePoints) {
  constexpr int kElixir = 1;  // Rows of the exchange.
  constexpr int kGoods = 2;
  constexpr int kOther = 110;
  begin(Preset::kLate, [](Player& player) { player.arena.score = 200'000; });
  enterArena("ann");
  server->edit("ann", [&](Player& player) {
    player.bag = {{kOther, static_cast<int>(BagReply::kMaxStacks) * config::goods_config().at(kOther).overlay_num}};
    player.purse[COST_ELIXIR] = capacityOf(player, COST_ELIXIR) - 1;
  });
  for (const auto& [row, reason] :
       {std::pair(kElixir, "the storages are full"), std::pair(kGoods, "the bag is full")}) {
    send(ArenaExchangeRequest{row});
    EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(testing::HasSubstr(reason)));
    EXPECT_THAT(server->takeRefusals(), IsEmpty());
    EXPECT_EQ(ann().arena.score, 200'000);
  }
  server->edit("ann", [](Player& player) {
    player.bag.clear();
    player.purse[COST_ELIXIR] = 0;
  });
  send(ArenaExchangeRequest{kElixir});
  send(ArenaExchangeRequest{kGoods});
  EXPECT_EQ(ann().arena.score,
            200'000 - config::arena_exch_config().at(kElixir).cost - config::arena_exch_config().at(kGoods).cost);
}

TEST_F(Arena, YesterdaysPlacePaysItsDailyRewardOnceTheDayAfter) {
  begin(Preset::kLate);
  const int rank = enterArena("ann");
  const auto award = [this] {
    send(packGetYesterdayAward());
    return server->takeRefusals().empty();
  };
  EXPECT_FALSE(award());

  game.clock.advance(kSecondsPerDay);
  const Player before = ann();
  ASSERT_TRUE(award());
  const ArenaRankRow& row = config::arena_rank_config().at(rank);
  ASSERT_GT(row.resources.amountOf(COST_GOLD).value_or(0), 0);
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    EXPECT_EQ(amountOf(ann(), resource),
              std::min(amountOf(before, resource) + row.resources.amountOf(resource).value_or(0),
                       capacityOf(before, resource)));
  }
  for (const tGoods& goods : row.goods)
    EXPECT_EQ(countInBag(ann(), goods.GoodsId), countInBag(before, goods.GoodsId) + goods.GoodsNum);
  EXPECT_FALSE(award());
}

// The log keeps each player's newest lines and no more: a line goes, with its replay, once neither of its players
// has it among their newest, and what each player is shown is what the whole log would show.
TEST(ArenaLog, KeepsEachPlayersNewestLinesAndLetsTheRestGo) {
  TempFolder home;
  Database database(home / "server.db", false);
  createArenaTables(database);
  ArenaStore log(database);
  constexpr int kKept = ArenaStore::kLinesKept;
  const auto challenge = [&](int challenger, int defender) {
    const ArenaLine line = log.open({.time = 1, .challengerId = challenger, .defenderId = defender});
    log.saveReplay(line.index, StoredBattle{});
    return line.index;
  };
  const auto indexesOf = [&](int player) {
    std::vector<int> indexes;
    for (const ArenaLine& line : log.linesOf(player, 1'000)) indexes.push_back(line.index);
    return indexes;
  };
  const auto lines = [&] { return firstInteger(database.query("SELECT count(*) FROM arena_log")).value(); };

  const int quiet = challenge(1, 4);  // The newest, and the only one, of player 4.
  std::vector<int> ofOneAndTwo;
  for (int each = 0; each < kKept + 5; ++each) ofOneAndTwo.insert(ofOneAndTwo.begin(), challenge(1, 2));
  ofOneAndTwo.resize(kKept);
  EXPECT_EQ(indexesOf(2), ofOneAndTwo);
  EXPECT_THAT(indexesOf(4), ElementsAre(quiet));
  EXPECT_TRUE(log.replay(quiet));
  EXPECT_EQ(lines(), kKept + 1);

  for (int each = 0; each < kKept; ++each) challenge(4, 3);
  EXPECT_FALSE(log.line(quiet));
  EXPECT_FALSE(log.replay(quiet));
  EXPECT_EQ(indexesOf(1), ofOneAndTwo);
  EXPECT_EQ(lines(), 2 * kKept);
}

}  // namespace
}  // namespace stockade::server
