#include "tools/bench/list_scroll.h"

#include <SDL.h>

#include <algorithm>

#include "engine/device/game_window.h"
#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "tools/bench/timing.h"

namespace stockade {
namespace {

constexpr int kScrollFrames = 240;
constexpr double kStepPoints = 40;

}  // namespace

std::unique_ptr<GameDriver> atHome(benchmark::State& state, const std::string& account) {
  auto game = std::make_unique<GameDriver>(GameOptions{.preset = server::Preset::kLate});
  engine().frames().setPreloads(true);
  game->login(account);
  game->waitForVillage();
  int played = 0;
  while (played < 30 || engine().frames().isReadingAhead() || engine().frames().isSendingAhead()) {
    game->frames(1);
    engine().draw();
    finish(engine().window().renderer());
    ++played;
  }
  state.counters["home_ready_s"] = played * kFrameSeconds;
  return game;
}

TableView* tableIn(Node& root) {
  if (auto* table = dynamic_cast<TableView*>(&root)) return table;
  for (const Ref<Node>& child : root.children()) {
    if (TableView* table = tableIn(*child)) return table;
  }
  return nullptr;
}

double firstPicture(GameDriver& game) {
  return millisecondsOf([&] {
    game.frames(1);
    engine().draw();
    finish(engine().window().renderer());
  });
}

[[gnu::noinline]] void scrolledFrame(GameDriver& game, TableView& table, double step, Canvas& canvas) {
  table.setOffset(table.offset() + Point{0, step});
  game.frames(1);
  engine().paint(canvas);
}

void scrollDownAndBack(GameDriver& game, TableView& table, ScrollFigures& figures) {
  Canvas canvas;
  for (int frame = 0; frame < kScrollFrames; ++frame) {
    const double step = frame < kScrollFrames / 2 ? kStepPoints : -kStepPoints;
    const auto [own, preempted] = onCore([&] { scrolledFrame(game, table, step, canvas); });
    figures.handed += millisecondsOf([&] {
      engine().window().draw(canvas);
      finish(engine().window().renderer());
    });
    figures.own += own;
    figures.ownFrames.push_back(own);
    (preempted ? figures.preempted : figures.ownFramesOnCore).push_back(own);
    ++figures.frames;
  }
}

void ScrollFigures::report(benchmark::State& state) const {
  state.counters["scroll_own_ms"] = own / std::max(frames, 1);
  state.counters["scroll_own_p50_ms"] = percentile(ownFrames, 0.5);
  state.counters["scroll_worst_own_ms"] = percentile(ownFrames, 1);
  state.counters["scroll_own_p99_ms"] = percentile(ownFrames, 0.99);
  state.counters["scroll_worst_own_on_core_ms"] = percentile(ownFramesOnCore, 1);
  state.counters["scroll_own_p99_on_core_ms"] = percentile(ownFramesOnCore, 0.99);
  state.counters["scroll_preempted_frames"] = static_cast<double>(preempted.size());
  state.counters["scroll_worst_preempted_ms"] = percentile(preempted, 1);
  state.counters["scroll_handover_ms"] = handed / std::max(frames, 1);
}

void openAndScroll(GameDriver& game, benchmark::State& state, ListFigures& figures, int rows, std::string_view what,
                   const std::function<Node*()>& open) {
  Node* screen = nullptr;
  figures.opening += millisecondsOf([&] { screen = open(); });
  figures.opening += firstPicture(game);
  TableView* table = screen ? tableIn(*screen) : nullptr;
  require(table && table->count() == rows, "{} showed no list of {} rows", what, rows);
  ScrollFigures& scrolled = figures.scrolled;
  scrollDownAndBack(game, *table, scrolled);
  state.SetIterationTime((scrolled.own + scrolled.handed) / scrolled.frames / 1000);
  screen->remove();
  game.frames(2);
}

void ListFigures::report(benchmark::State& state) const {
  state.counters["opening_ms"] = opening / static_cast<double>(state.iterations());
  scrolled.report(state);
}

}  // namespace stockade
