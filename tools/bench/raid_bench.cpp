// How fast the simulation runs a whole raid of mixed troops against a full village of the highest town hall.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "logic/battle/recorder.h"
#include "server/world/sample_raid.h"

namespace stockade {
namespace {

using Microseconds = std::chrono::duration<double, std::micro>;

constexpr double kFramesPerRealSecond = 30;

// The time includes every frame up to the end, but not laying out the village. The raid has no
// report sink, so nothing is copied for sending.
void measure(benchmark::State& state, const server::SampleRaid& sample) {
  // Every run does the same work in the same frame, so a frame's least time is free of other programs' interference.
  std::vector<Microseconds> leastByFrame;
  Microseconds total{};
  int ticks = 0;
  double destroyedPercent = 0;

  for (auto _ : state) {
    HeadlessRaid raid(sample.battle, sample.drops);
    Microseconds raidTime{};
    std::size_t frame = 0;
    for (bool goesOn = true; goesOn; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      goesOn = raid.step();
      const Microseconds took = std::chrono::steady_clock::now() - start;
      raidTime += took;
      if (frame == leastByFrame.size()) leastByFrame.push_back(took);
      leastByFrame[frame] = std::min(leastByFrame[frame], took);
    }
    state.SetIterationTime(std::chrono::duration<double>(raidTime).count());
    total += raidTime;
    ticks = raid.avatar().GetTickMgr().GetPassedTime();
    destroyedPercent = raid.avatar().GetBattleRecorder().outcome().damagePercent;
  }

  const Microseconds perRaid = total / static_cast<double>(state.iterations());
  const std::chrono::duration<double> played(static_cast<double>(leastByFrame.size()) / kFramesPerRealSecond);
  state.counters["times_real_time"] = played / perRaid;
  state.counters["tick_us"] = perRaid.count() / ticks;
  state.counters["worst_tick_ms"] = std::ranges::max(leastByFrame).count() / 1000;
  state.counters["ticks"] = ticks;
  state.counters["destroyed_percent"] = destroyedPercent;
}

server::SampleRaid sampleFor(const benchmark::State& state) {
  return server::makeSampleRaid({.townHallLevel = 9, .troops = static_cast<int>(state.range(0)), .seed = 1});
}

// The troops come in squads, at a player's pace.
void Raid(benchmark::State& state) { measure(state, sampleFor(state)); }
BENCHMARK(Raid)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// Worse than any player can make it: all troops land in one frame and look for their paths in one tick.
void Rush(benchmark::State& state) {
  server::SampleRaid sample = sampleFor(state);
  for (RaidDrop& drop : sample.drops) drop.frame = 0;
  measure(state, sample);
}
BENCHMARK(Rush)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
