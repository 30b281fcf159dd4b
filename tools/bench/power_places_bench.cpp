// What an entry costs beside many named players, whose places by power every entry tells: timed as the client waits
// for it, with the server polled in this process. The place told must be the one that ordering every player gives, or
// the benchmark fails.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "protocol/activities/activity_reward_packets.h"
#include "server/features/features.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using Clock = std::chrono::steady_clock;
using server::RawClient;

double median(std::vector<double> figures) {
  if (figures.empty()) return 0;
  std::ranges::sort(figures);
  return figures[figures.size() / 2];
}

void BM_EntryBesideNamedPlayers(benchmark::State& state) {
  const int named = static_cast<int>(state.range(0));
  const TemporaryFolder home;
  server::LocalServer server(server::ServerOptions::quick(home.path));
  for (int chief = 0; chief < named; ++chief) {
    server.addAccount(fmt::format("chief{:05}", chief), "secret", server::Preset::kStarter,
                      fmt::format("Chief {}", chief));
  }
  const int honestId = server.addAccount("honest", "secret", server::Preset::kLate, "Honest");
  const std::vector<server::Building> veterans = server.player("honest").buildings;

  std::vector<double> entries;
  std::string failure;
  int chief = 0;
  for (auto _ : state) {
    // A chief grows to the veteran's size, so that the ranking has a change to follow before each entry.
    if (named > 0) {
      server.edit(fmt::format("chief{:05}", chief++ % named),
                  [&](server::Player& player) { player.buildings = veterans; });
    }
    int expected = 0;
    server.editWorld([&](server::Exchange& exchange) {
      const std::vector<int> order = server::powerOrder(exchange);
      expected = static_cast<int>(std::ranges::find(order, honestId) - order.begin());
    });
    RawClient honest(server.port(), [&] { server.poll(); });
    const auto deadline = Clock::now() + RawClient::kLongestWait;
    const auto start = Clock::now();
    if (honest.enterExisting("honest", "secret", deadline) != honestId) {
      failure = "the honest entry fails";
      break;
    }
    const auto entered = Clock::now();
    const auto told = honest.ask<SwordActivityRankReply>(SwordActivityRankRequest{}, deadline);
    // The place goes on the wire in 8 bits.
    if (!told || told->currentRank != static_cast<std::int8_t>(expected)) {
      failure = fmt::format("the place told is {}, where ordering every player gives {}", told ? told->currentRank : -2,
                            static_cast<std::int8_t>(expected));
      break;
    }
    entries.push_back(std::chrono::duration<double>(entered - start).count());
    state.SetIterationTime(entries.back());
  }
  if (!failure.empty()) return state.SkipWithError(failure.c_str());
  state.counters["median_entry_ms"] = median(entries) * 1000;
}

BENCHMARK(BM_EntryBesideNamedPlayers)
    ->ArgName("named")
    ->Arg(0)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
