// The arena's ranking on 200 players, read as ten pages, over the arena as its button there opens it: opening it with
// its first picture, and then each frame of a steady scroll down the list and back, the game's own work split from
// handing the picture to SDL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/arena/arena_rankings.h"
#include "session/arena/arena.h"
#include "tools/bench/list_scroll.h"
#include "tools/bench/timing.h"
#include "widgets/navigation/to_battle.h"

namespace stockade {
namespace {

constexpr int kPages = 10;
constexpr int kPageRows = 20;
constexpr int kOverArena = 30;  // As the arena places it.

// As the server would send them: every page fresh, so that the window asks for none.
void fillArenaRanking() {
  global::arenaAthletics = {};
  for (int page = 1; page <= kPages; ++page) {
    std::vector<ArenaRankedPlayer> rows;
    for (int row = 0; row < kPageRows; ++row) {
      const int rank = (page - 1) * kPageRows + row + 1;
      rows.push_back({.playerId = 7000 + rank,
                      .playerLevel = 20 + rank % 40,
                      .arenaCredits = 50'000 - rank * 90,
                      .rank = rank,
                      .playerName = "Fighter" + std::to_string(rank)});
    }
    global::arenaAthletics.update(std::move(rows), page, kPages);
  }
}

void arenaRanking(benchmark::State& state) {
  const std::unique_ptr<GameDriver> started = atHome(state, "bencharena");
  GameDriver& game = *started;
  Node* arena = openScreen(to::Arena{});
  require(arena, "the arena did not open");
  game.play(1);
  ListFigures figures;
  for (auto _ : state) {
    fillArenaRanking();
    openAndScroll(game, state, figures, kPages * kPageRows, "the arena's ranking",
                  [&] { return &arena->add(make<ui_arena_rank_t>(), kOverArena); });
  }
  figures.report(state);
}
BENCHMARK(arenaRanking)
    ->Name("Screen/arena_ranking_200")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
