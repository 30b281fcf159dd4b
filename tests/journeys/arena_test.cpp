// The arena by touches: a newcomer beats the examiner, climbs the ladder by a won challenge, looks at the best five,
// the logs, the exchange and the rankings; and two accounts of one server challenge each other.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "foundation/constants/rankings.h"
#include "screens/arena/arena_screen.h"
#include "screens/arena/points_exchange.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_scene.h"
#include "server/game/exchange.h"
#include "server/store/arena_store.h"
#include "session/arena/arena.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/battle_steps.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

using battle_steps::deployEverything;
using battle_steps::playUntilShown;
constexpr int kExaminerPlace = 3;
// Where a figure's body stands above its place, in points.
constexpr double kBodyAbovePlace = 30;

class Arena : public testing::TestWithParam<bool> {
 protected:
  Arena() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) { game.keepShot(name); }

  static Point pixelOf(ArenaPage page, int place) {
    const Point board = ArenaLadder::placePoint(page, place);
    return {board.x, kBoard.height - board.y - kBodyAbovePlace};
  }

  ui_arena_t& arena() { return *ui_arena_t::g_layer; }

  void openArena() {
    game.tap("home_icon_2/arena.png");
    game.waitUntil("the arena", [] { return ui_arena_t::g_layer != nullptr; });
  }

  // Every troop at one spot, and then the fight to its end and home, where the arena opens again.
  void fight() {
    fightToResult();
    leaveResult();
  }

  void fightToResult() {
    game.waitUntil("the battle", [] { return ui_battle_t::g_layer != nullptr; });
    deployEverything(game);
    const std::string back = text("ui_userlogin_ccLabelBackStr");
    playUntilShown(game, back);
  }

  void leaveResult() {
    game.tap(text("ui_userlogin_ccLabelBackStr"));
    game.waitUntil("the arena again", [] { return ui_arena_t::g_layer != nullptr; });
  }

  void challenge(int place) {
    game.tap(pixelOf(kChallengePage, place));
    game.tap("arena/arena_challenge_button.png");
    fight();
  }

  void beatExaminer() {
    openArena();
    game.waitFor(text("ui_arena_t_assess"));
    challenge(kExaminerPlace);
    game.waitUntil("the ladder", [] { return !arena::canChallengeList.empty(); });
  }

  int ownRank() {
    const auto own = std::ranges::find(arena::canChallengeList, g_mainPlayer.playerId_, &arenaPlayerData::playerId);
    return own == arena::canChallengeList.end() ? 0 : own->rank;
  }

  void waitForStill() {
    game.waitUntil("the ladder to come to rest", [this] { return !arena().ladder().isLocked(); });
  }

  Journey game;
};

TEST_P(Arena, ANewcomerBeatsTheExaminerAndClimbsByAWonChallenge) {
  game.login();
  openArena();
  game.waitFor(text("ui_arena_t_assess"));
  EXPECT_THAT(arena::canChallengeList, testing::IsEmpty());
  shot("arena_examiner");
  game.tap(pixelOf(kChallengePage, kExaminerPlace));
  game.waitFor("arena/arena_challenge_button.png");
  game.tap("arena/arena_challenge_button.png");
  // The examiner pays no points: the result says what the battle opened instead.
  fightToResult();
  EXPECT_TRUE(game.shows(text("settlecount_examiner_passed")));
  EXPECT_FALSE(game.shows(text("settlecount_word_credits")));
  shot("arena_result_examiner");
  leaveResult();

  // The ladder drops in from above, place 5 first.
  for (int step = 1; step <= 3; ++step) {
    game.frames(10);
    shot(formatText("arena_drop_in_%d", step));
  }
  waitForStill();
  shot("arena_ladder");
  const int before = ownRank();
  ASSERT_GT(before, 1);
  const int rivalRank = arena::canChallengeList.front().rank;

  game.tap(pixelOf(kChallengePage, 1));
  game.tap("arena/arena_challenge_button.png");
  fightToResult();
  shot("arena_result");
  leaveResult();
  // The player jumps onto the place that he took, its holder is kicked back, and the new ladder pops in.
  for (int step = 1; step <= 5; ++step) {
    game.frames(12);
    shot(formatText("arena_exchange_%d", step));
  }
  waitForStill();
  EXPECT_EQ(ownRank(), rivalRank);
  EXPECT_EQ(arena::score, kArenaVictoryPoints);
  ASSERT_FALSE(arena::battleLog_1.empty());
  game.waitFor(text("ui_battleLogLayer_ccLabelReplay"));
  shot("arena_after_win");

  // The replay of the challenge, and back to the arena.
  game.tap(text("ui_battleLogLayer_ccLabelReplay"));
  game.waitUntil("the replay", [] { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; });
  const std::string home = text("ui_home_return_home");
  playUntilShown(game, home);
  game.tap(home);
  game.waitUntil("the arena after the replay", [] { return ui_arena_t::g_layer != nullptr; });
  waitForStill();

  game.tap(text("ui_arena_t_more_battlelog_1"));
  game.waitFor(text("ui_arena_t_more_battlelog_2"));
  shot("arena_more_logs");
  game.tap({5, 5});
  game.frames(2);

  // No control opens the reward list; it is opened here to be seen.
  EXPECT_FALSE(game.shows("info_button.png"));
  ui_arena_t::g_layer->showGiftList();
  game.waitFor(text("the_sword_rank", 1) + ":");
  shot("arena_reward_list");
  game.tap({5, 5});
  game.frames(2);

  game.tap("arena/gift_box.png");
  game.waitFor(text("ui_arena_point_tittle"));
  shot("arena_points_exchange");
  game.tap(text("ui_arena_point_exchange"));
  game.waitFor(text("ui_arena_point_rev"));
  shot("arena_points_receipt");
  game.tap(text("ui_arena_point_sure"));
  game.frames(2);
  EXPECT_TRUE(game.shows(text("ui_arena_point_exchanged")));
  game.tap("arena_points_exchange/close.png");
  game.frames(2);

  game.tap("home_icon_2/rankingList.png");
  game.waitFor(text("ui_arena_rank_t_Athletics_rank"));
  game.frames(5);
  shot("arena_rankings");
  game.tap("home_icon_2/close.png");
  game.frames(2);

  game.tap("arena/arena_page_arrow.png");
  waitForStill();
  EXPECT_EQ(arena().ladder().shownPage(), kTopFivePage);
  shot("arena_top_five");
}

// The second account comes in below the first and takes its place.
// At the top of the ladder the player does not stand alone: the next four places stand below him.
TEST_P(Arena, TheFirstPlaceStandsAboveTheNextFour) {
  game.login();
  beatExaminer();
  const int own = g_mainPlayer.playerId_;
  game.server().editWorld([own](server::Exchange& exchange) {
    server::ArenaStore ladder(exchange.store().database());
    ladder.swapPlaces(own, ladder.playerAt(1).value());
  });
  game.tap("home_icon_2/close.png");
  game.waitUntil("the arena to close", [] { return ui_arena_t::g_layer == nullptr; });
  openArena();
  game.waitUntil("the top of the ladder", [this] { return ownRank() == 1; });
  waitForStill();
  shot("arena_first_place");
  std::vector<int> ranks;
  for (const arenaPlayerData& place : arena::canChallengeList) ranks.push_back(place.rank);
  EXPECT_THAT(ranks, testing::ElementsAre(1, 2, 3, 4, 5));
  for (int place = 2; place <= 5; ++place) {
    EXPECT_TRUE(game.shows(arena::canChallengeList.at(place - 1).playerName)) << place;
  }
}

TEST_P(Arena, TwoAccountsOfOneServerChallengeEachOther) {
  if (GetParam()) return;  // The regional channel names its accounts itself.
  game.server().addAccount("rival001", Journey::kPassword, Preset::kLate, "Rival");
  game.login();
  beatExaminer();
  const int testerRank = ownRank();
  game.tap("home_icon_2/close.png");
  game.frames(2);

  // Only the town hall is left to defend him, so that the challenge is won.
  game.editPlayer([](server::Player& tester) {
    std::erase_if(tester.buildings, [](const server::Building& building) { return !building.is(TOWNHALL_TYPE); });
  });
  game.comeBack("rival001");
  beatExaminer();
  ASSERT_EQ(ownRank(), testerRank + 1);
  waitForStill();
  const int testerPlace = static_cast<int>(arena::canChallengeList.size()) - 1;
  challenge(testerPlace);
  waitForStill();
  EXPECT_EQ(ownRank(), testerRank);

  game.comeBack("tester");
  openArena();
  game.waitUntil("the ladder", [] { return !arena::canChallengeList.empty(); });
  EXPECT_EQ(ownRank(), testerRank + 1);
  ASSERT_FALSE(arena::battleLog_1.empty());
  EXPECT_EQ(arena::battleLog_1.back().challengerName, "Rival");
  EXPECT_EQ(arena::battleLog_1.back().againstRank, -(testerRank + 1));
  shot("arena_fallen");
}

INSTANTIATE_TEST_SUITE_P(Editions, Arena, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
