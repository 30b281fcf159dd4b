// The log of 200 defences, each with a clan, loot, an army and half of them with a parting message: opening it with
// its first picture, and then each frame of a steady scroll down the list and back, the game's own work split from
// handing the picture to SDL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/diagnostics/script_error.h"
#include "session/battle/battle_logs.h"
#include "tools/bench/list_scroll.h"
#include "tools/bench/timing.h"
#include "widgets/navigation/to_battle.h"

namespace stockade {
namespace {

constexpr int kRows = 200;

battleRecord defenceAt(int place) {
  battleRecord record{
      .playerId = 9000 + place,
      .time = 1'780'300'000 - place * 3600,
      .playerLevel = 20 + place % 40,
      .playerName = "Raider" + std::to_string(place),
      .opponentCup = 1500 + place,
      .clanId = 1 + place % 10,
      .clanName = "Clan" + std::to_string(place % 10),
      .clanIcon = 1 + place % 10,
      .gold = 10'000 * (place % 9),
      .elixir = 8'000 * (place % 7),
      .darkElixir = 50 * (place % 5),
      .isVictory = place % 2,
      .gainLossCup = place % 30,
      .damagePercent = place % 101,
      .star = place % 4,
      .canReplay = 1,
      .sendArmies = {
          {.type = 1, .lv = 3, .count = 20}, {.type = 2, .lv = 2, .count = 10}, {.type = 3, .lv = 1, .count = 5}}};
  if (place % 2 == 0) record.msginfo = "Thanks for the gold, see you tomorrow!";
  return record;
}

void battleLog(benchmark::State& state) {
  const std::unique_ptr<GameDriver> started = atHome(state, "benchlog");
  GameDriver& game = *started;
  global::battlelog.clear();
  for (int place = 0; place < kRows; ++place) global::battlelog.push_back(defenceAt(place));
  ListFigures figures;
  for (auto _ : state) {
    openAndScroll(game, state, figures, kRows, "the battle log", [] { return showScreen(to::BattleLog{}); });
  }
  figures.report(state);
}
BENCHMARK(battleLog)->Name("Screen/battle_log_200")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
