// The ranking window on a full power ranking of 200 players: from the call that opens it to its first picture, split
// into its phases, and then each frame of a steady scroll down the list and back, split into the game's own work
// and handing the picture to SDL.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/game_window.h"
#include "engine/engine.h"
#include "engine/graphics/canvas.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/ranking/ranking_window.h"
#include "session/ranking/rankings.h"
#include "tools/bench/list_scroll.h"
#include "tools/bench/timing.h"
#include "tools/drive/game_driver.h"
#include "widgets/navigation/to_social.h"

namespace stockade {
namespace {

constexpr int kRows = 200;

// As the server would send it, in rank order, each with a clan.
void fillPowerRanking() {
  std::vector<RankedPlayer> rows;
  for (int place = 1; place <= kRows; ++place) {
    rows.push_back({.playerId = 5000 + place,
                    .playerName = "Player" + std::to_string(place),
                    .playerLevel = 20 + place % 40,
                    .swordNum = 90'000 - place * 100,
                    .callNum = place % 30,
                    .clanId = 1 + place % 10,
                    .clanIcon = 1 + place % 10,
                    .clanName = "Clan" + std::to_string(place % 10),
                    .trends = place % 7 - 3,
                    .rank = place});
  }
  global::swordRankData.update(std::move(rows), 0);
}

void rankingWindow(benchmark::State& state) {
  const std::unique_ptr<GameDriver> started = atHome(state, "benchrank");
  GameDriver& game = *started;
  std::vector<double> openings;
  double firstOwn = 0;
  ScrollFigures scrolled;
  std::array<double, 5> firstParts{};
  for (auto _ : state) {
    fillPowerRanking();
    Node* window = nullptr;
    const double making = millisecondsOf([&] { window = showScreen(to::Rankings{}); });
    const double stepping = millisecondsOf([&] { game.frames(1); });
    // Drawing, in three parts: painting gathers the quads (and decodes what was not read ahead), handing over sends
    // new textures to the card and the quads to SDL, and finishing waits until the picture has been drawn.
    Canvas first;
    const double painting = millisecondsOf([&] { engine().paint(first); });
    const double handing = millisecondsOf([&] { engine().window().draw(first); });
    const double finishing = millisecondsOf([&] { finish(engine().window().renderer()); });
    require(window && ui_top_players_t::sword_rank_layer && ui_top_players_t::sword_rank_layer->table(),
            "the ranking window showed no list");
    openings.push_back(making + stepping + painting + handing + finishing);
    if (openings.size() == 1) firstParts = {making, stepping, painting, handing, finishing};
    state.SetIterationTime(openings.back() / 1000);
    firstOwn = std::max(firstOwn, making + stepping);

    scrollDownAndBack(game, *ui_top_players_t::sword_rank_layer->table(), scrolled);
    window->remove();
    game.frames(2);
  }
  // The first opening reads the list's pictures from disk; the later ones find them in memory.
  state.counters["first_opening_ms"] = openings.front();
  state.counters["later_opening_ms"] = openings.size() > 1 ? openings.back() : openings.front();
  state.counters["opening_own_ms"] = firstOwn;
  const char* const phases[] = {"make", "step", "paint", "hand", "finish"};
  for (std::size_t phase = 0; phase < firstParts.size(); ++phase) {
    state.counters[std::string("first_") + phases[phase] + "_ms"] = firstParts[phase];
  }
  scrolled.report(state);
}
BENCHMARK(rankingWindow)->Name("Screen/rankings_200")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
