// What the server holds of the players in the game: the tickers that walk every online player read each record where
// it is held and lend only those they change, a few at a time, so that a walk over many late villages holds no copy of
// them all beside the records themselves.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/login_packets.h"
#include "protocol/mine/mine_state_packets.h"
#include "server/local_server.h"
#include "server/player/player.h"
#include "server/store/player_json.h"
#include "server/world/presets.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/rogue_logs.h"
#include "tools/bench/run_failures.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using Clock = std::chrono::steady_clock;
using server::RawClient;

constexpr double kMiB = 1024.0 * 1024.0;
// A late village's record is some 62 KiB; one of a first village some 7. Fewer held than this, and the players were
// not the late villages that the walk is measured over.
constexpr double kLeastHeldPerPlayerKiB = 40;
// What a ticker's turn may hold past the records, in MiB: a turn lends 16 players, each as it was and as the turn
// makes it, 2 MiB of late villages, and the packets that it tells. A walk that copied every online player would hold
// twice their records.
constexpr double kMostHeldByATurnMiB = 6;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedWaitsResident = true;
#else
constexpr bool kFreedWaitsResident = false;
#endif
constexpr auto kLongestForTheTicker = std::chrono::seconds(45);  // The hot bread is looked for every 30 s.
constexpr auto kHeartbeatsEvery = std::chrono::seconds(10);

// One host of a network of its own for each player, 127.72.0.1, 127.72.1.1 and so on, so that no source's share of
// the places is passed.
std::uint32_t hostOf(int player) {
  return (127U << 24) | ((72U + static_cast<std::uint32_t>(player) / 256) << 16) |
         ((static_cast<std::uint32_t>(player) % 256) << 8) | 1U;
}

std::string accountOf(int player) { return fmt::format("baker{:03}", player); }

struct BakerCounts {
  std::atomic<int> entered = 0;
  std::atomic<int> told = 0;   // Pushes of hot bread, of every player.
  std::atomic<int> ended = 0;  // Connections that the server ended.
  std::atomic<bool> allIn = false;
};

// Players in the game from a process of their own, all on one thread: they enter, then beat and read what comes.
class BakerProcess : public ForkedCrowd<BakerCounts> {
 public:
  BakerProcess(int port, int players)
      : ForkedCrowd(players > 0, [&](BakerCounts& counts) {
          std::vector<RawClient> clients;
          for (int player = 0; player < players; ++player) {
            try {
              RawClient client(port, {}, hostOf(player));
              if (client.enterExisting(accountOf(player), "secret", Clock::now() + std::chrono::seconds(30)) != 0) {
                clients.push_back(std::move(client));
                ++counts.entered;
              }
            } catch (const std::exception&) {
              // Not entered; the count says so.
            }
          }
          counts.allIn = true;
          std::vector<bool> open(clients.size(), true);
          auto lastBeat = Clock::now();
          for (;;) {
            const bool beats = Clock::now() - lastBeat >= kHeartbeatsEvery;
            if (beats) lastBeat = Clock::now();
            for (std::size_t index = 0; index < clients.size(); ++index) {
              if (!open[index]) continue;
              if (beats) clients[index].sendAtOnce(HeartRequest{});
              if (!clients[index].readArrived()) {
                open[index] = false;
                ++counts.ended;
                continue;
              }
              while (const std::optional<Packet> packet = clients[index].nextArrived()) {
                if (packet->id == HotBreadReadyPush::kId) ++counts.told;
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
};

// Late villages in the game, whose hot bread all comes out at once: the ticker tells each of them, and the most that
// the server allocated while it did is weighed against what it held before, its records among it.
void BM_TickersOverLateVillages(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  std::vector<std::string> failures;
  bench::StepWindow steps;
  std::vector<std::string> flags = steps.flags();
  flags.insert(flags.end(), {"--password-cost", "2"});
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int player = 0; player < players; ++player) {
      made.addAccount(accountOf(player), "secret", server::Preset::kLate, fmt::format("Baker {}", player));
      made.edit(accountOf(player), [](server::Player& record) {
        record.mine.readyAt[FOOD_HOT_BREAD] = 0;
        record.mine.hotBreadTold = false;
      });
    }
  });
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double heapAtStart = steps.allocatedMiB();
  double heapWithPlayers = 0, mostInTheWalk = 0, residentBefore = 0, highWaterBefore = 0, highWater = 0, seconds = 0;
  int entered = 0, told = 0, ended = 0;
  for (auto _ : state) {
    BakerProcess bakers(server.port(), players);
    while (!bakers.counts().allIn) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    entered = bakers.counts().entered;
    // The first turn of the tickers came with the server's start, before anyone was in: the next one tells them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    heapWithPlayers = steps.allocatedMiB();
    residentBefore = bench::memoryMiBOf(server.process().id(), "VmRSS:");
    const std::uint64_t before = steps.held()->allocated.load();
    steps.held()->mostAllocated = before;
    const auto start = Clock::now();
    while (bakers.counts().told < entered && Clock::now() - start < kLongestForTheTicker) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // For a push told twice.
    told = bakers.counts().told;
    ended = bakers.counts().ended;
    mostInTheWalk = (static_cast<double>(steps.held()->mostAllocated.load()) - static_cast<double>(before)) / kMiB;
    highWater = bench::memoryMiBOf(server.process().id(), "VmHWM:");
    state.SetIterationTime(seconds);
  }
  steps.report(state, seconds);
  const double heldPerPlayerKiB = (heapWithPlayers - heapAtStart) * 1024 / std::max(entered, 1);
  if (entered < players) failures.push_back(fmt::format("{} of {} players entered", entered, players));
  if (told != entered) failures.push_back(fmt::format("{} pushes of hot bread for {} players", told, entered));
  if (ended > 0) failures.push_back(fmt::format("{} connections ended", ended));
  if (heldPerPlayerKiB < kLeastHeldPerPlayerKiB) {
    failures.push_back(fmt::format("{:.1f} KiB held a player, no late village", heldPerPlayerKiB));
  }
  // Where the walk raised the process's high water, it held that much resident at its most. Under the sanitizers what
  // is freed waits in their quarantine, resident, however little is held at once; their own count, which the server
  // raises at every block, is the measure there.
  const double residentGrown = highWater > highWaterBefore ? highWater - residentBefore : 0;
  if (!kFreedWaitsResident && residentGrown > kMostHeldByATurnMiB) {
    failures.push_back(fmt::format("{:.1f} MiB more resident while the ticker walked, of {:.1f} at most", residentGrown,
                                   kMostHeldByATurnMiB));
  }
  if (mostInTheWalk > kMostHeldByATurnMiB) {
    failures.push_back(fmt::format("{:.1f} MiB held past the records while the ticker walked, of {:.1f} at most",
                                   mostInTheWalk, kMostHeldByATurnMiB));
  }
  state.counters["players_entered"] = entered;
  state.counters["hot_bread_told"] = told;
  state.counters["held_a_player_KiB"] = heldPerPlayerKiB;
  state.counters["heap_start_MiB"] = heapAtStart;
  state.counters["heap_with_players_MiB"] = heapWithPlayers;
  state.counters["held_in_the_walk_MiB"] = mostInTheWalk;
  state.counters["resident_before_MiB"] = residentBefore;
  state.counters["resident_high_water_MiB"] = highWater;
  state.counters["resident_grown_in_the_walk_MiB"] = residentGrown;
  bench::failWithFigures(state, failures, "a walk over late villages");
}

// What the record of a village holds in memory, read back from the store's text as the server reads a player: the
// heap in use grown by so many records, each on its own.
constexpr int kRecordsWeighed = 64;

void BM_HeldRecordOfAVillage(benchmark::State& state) {
  const auto preset = static_cast<server::Preset>(state.range(0));
  const std::string text = server::toJson(server::presetPlayer(preset));
  std::vector<server::Player> records;
  records.reserve(kRecordsWeighed);
  double kibARecord = 0;
  std::size_t buildings = 0;
  for (auto _ : state) {
    records.clear();
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    for (int record = 0; record < kRecordsWeighed; ++record) records.push_back(server::playerFromJson(text));
    const std::size_t after = mallinfo2().uordblks;
    kibARecord = (static_cast<double>(after) - static_cast<double>(before)) / 1024 / kRecordsWeighed;
    buildings = records.front().buildings.size();
  }
  state.counters["record_KiB"] = kibARecord;
  state.counters["record_and_its_place_KiB"] = kibARecord + static_cast<double>(sizeof(server::Player)) / 1024;
  state.counters["buildings"] = static_cast<double>(buildings);
  state.counters["building_bytes"] = sizeof(server::Building);
  std::vector<std::string> failures;
  if (records.size() != kRecordsWeighed || text != server::toJson(records.back())) {
    failures.push_back("the records read back are not the one written");
  }
  if (kibARecord <= 0) failures.push_back("nothing allocated for the records");
  bench::failWithFigures(state, failures, "a record held");
}

BENCHMARK(BM_HeldRecordOfAVillage)
    ->ArgName("preset")
    ->Arg(static_cast<int>(server::Preset::kStarter))
    ->Arg(static_cast<int>(server::Preset::kLate))
    ->Arg(static_cast<int>(server::Preset::kVeteran))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TickersOverLateVillages)
    ->ArgName("players")
    ->Arg(500)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stockade
