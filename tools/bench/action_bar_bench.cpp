// The action bar's poll, three times a second for as long as a bar is up: on the bar of a boosted gold mine of the late
// village, whose boost counts down. `refresh` is the poll as the bar answers it,
// which rewrites only the faces whose figures moved; `whole` rewrites every price and face, as a new bar or a press
// does. The bench fails when the bar is not there to poll, or its faces do not follow their building.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/diagnostics/script_error.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/action_bar_host.h"
#include "tools/bench/list_scroll.h"
#include "tools/drive/game_driver.h"
#include "village/land/land.h"

namespace stockade {
namespace {

// The boost runs down between two polls as the game's clock would run it; no frame runs, so no poll of the bar's host
// comes between.
constexpr double kPollSeconds = 0.3;

obj_t& boostedMine() {
  land_t* home = land_t::homeLand();
  require(home && !home->objects().getBuildingsByType(GOLDMINE_TYPE).empty(), "the late village has a gold mine");
  obj_t& building = *home->objects().getBuildingsByType(GOLDMINE_TYPE).front();
  building.data().isBoost_ = true;
  building.data().boostTime_ = 3600;
  ActionBarHost::g_layer->createObjAttrBtnLayer(building);
  require(ActionBarHost::g_layer->bar() != nullptr, "a bar is up");
  return building;
}

void actionBarPoll(benchmark::State& state, bool isWhole) {
  const std::unique_ptr<GameDriver> game = atHome(state, isWhole ? "benchbarwhole" : "benchbar");
  objData& record = boostedMine().data();
  ui_obj_attr_layer_t& bar = *ActionBarHost::g_layer->bar();
  const std::string before(bar.button(TAG_BOOST)->timeText());
  for (auto _ : state) {
    state.PauseTiming();
    record.boostTime_ -= kPollSeconds;
    state.ResumeTiming();
    benchmark::DoNotOptimize(bar.fitsObject());
    isWhole ? bar.updateFaces() : bar.refreshFaces();
  }
  require(ActionBarHost::g_layer->bar() == &bar, "the same bar was polled throughout");
  require(bar.button(TAG_BOOST)->timeText() != before, "the boost's count-down moved on the bar");
}

BENCHMARK_CAPTURE(actionBarPoll, refresh, false)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(actionBarPoll, whole, true)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace stockade
