// How fast the simulation runs whole raids of mixed troops against full villages of the highest town hall.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "config/tables/buildings.h"
#include "server/world/sample_raid.h"

namespace stockade {
namespace {

using Microseconds = std::chrono::duration<double, std::micro>;

constexpr double kFramesPerRealSecond = 30;
// How long one raid drags on is a matter of luck, so an iteration plays several.
constexpr int kRaidCount = 8;

// The time includes every frame up to the end, but not laying out the village. The raids have no report sink, so
// nothing is copied for sending.
void measure(benchmark::State& state, const std::vector<server::SampleRaid>& samples) {
  // Every iteration does the same work in the same frame, so a frame's least time is free of other programs' share.
  std::vector<Microseconds> leastByFrame;
  Microseconds total{};
  double ticks = 0;

  for (auto _ : state) {
    Microseconds iteration{};
    std::size_t frame = 0;
    for (const server::SampleRaid& sample : samples) {
      HeadlessRaid raid(sample.battle, sample.drops);
      for (bool goesOn = true; goesOn; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        goesOn = raid.step();
        const Microseconds took = std::chrono::steady_clock::now() - start;
        iteration += took;
        if (frame == leastByFrame.size()) leastByFrame.push_back(took);
        leastByFrame[frame] = std::min(leastByFrame[frame], took);
      }
      ticks += raid.avatar().GetTickMgr().GetPassedTime();
    }
    state.SetIterationTime(std::chrono::duration<double>(iteration).count());
    total += iteration;
  }

  const std::chrono::duration<double> played(ticks * TICK_FRAMES / kFramesPerRealSecond);
  state.counters["times_real_time"] = played / total;
  state.counters["tick_us"] = total.count() / ticks;
  // With an instruction counter, this gives the work of a tick free of other programs' share.
  state.counters["ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
  state.counters["worst_tick_ms"] = std::ranges::max(leastByFrame).count() / 1000;
  state.counters["walls"] =
      static_cast<double>(std::ranges::count_if(samples.front().battle.buildingsData, [](const ObjDataPtr& record) {
        return config::buildings().at(record->buildingId).sub_type == WALL_TYPE;
      }));
}

std::vector<server::SampleRaid> samplesFor(const benchmark::State& state) {
  std::vector<server::SampleRaid> samples;
  for (std::uint64_t seed = 1; seed <= kRaidCount; ++seed) {
    samples.push_back(
        server::makeSampleRaid({.townHallLevel = 9, .troops = static_cast<int>(state.range(0)), .seed = seed}));
  }
  return samples;
}

// The troops come in squads, at a player's pace.
void Raid(benchmark::State& state) { measure(state, samplesFor(state)); }
BENCHMARK(Raid)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// Worse than any player can make it: all troops land in one frame and look for their paths in one tick.
void Rush(benchmark::State& state) {
  std::vector<server::SampleRaid> samples = samplesFor(state);
  for (server::SampleRaid& sample : samples) {
    for (RaidDrop& drop : sample.drops) drop.frame = 0;
  }
  measure(state, samples);
}
BENCHMARK(Rush)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
