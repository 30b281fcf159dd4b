// What the server holds of the players in the game: the tickers that walk every online player read each record where
// it is held and lend only those they change, a few at a time, so that a walk over many late villages holds no copy of
// them all beside the records themselves.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/mine/mine_state_packets.h"
#include "server/game/exchange.h"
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

// Sets the process's high water of resident memory back to what it holds now, so that the next reading of it is the
// most held since; false where the system does not let it.
bool resetHighWater(pid_t process) {
  std::ofstream refs(fmt::format("/proc/{}/clear_refs", process));
  refs << "5";
  refs.flush();
  return static_cast<bool>(refs);
}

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
  bool highWaterReset = false;
  int entered = 0, told = 0, ended = 0;
  for (auto _ : state) {
    BakerProcess bakers(server.port(), players);
    while (!bakers.counts().allIn) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    entered = bakers.counts().entered;
    // The first turn of the tickers came with the server's start, before anyone was in: the next one tells them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    heapWithPlayers = steps.allocatedMiB();
    residentBefore = bench::memoryMiBOf(server.process().id(), "VmRSS:");
    // The high water from here on is the walk's, where the system lets it be set back; else the start's may stand.
    highWaterReset = resetHighWater(server.process().id());
    highWaterBefore = bench::memoryMiBOf(server.process().id(), "VmHWM:");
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
  // The high water set back before the walk is the most that the walk held resident; one that could not be set back
  // tells of the walk only where the walk raised it. Under the sanitizers what is freed waits in their quarantine,
  // resident, however little is held at once; their own count, which the server raises at every block, is the measure
  // there.
  const double residentGrown = highWaterReset || highWater > highWaterBefore ? highWater - residentBefore : 0;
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
  state.counters["high_water_set_back"] = highWaterReset ? 1 : 0;
  bench::failWithFigures(state, failures, "a walk over late villages");
}

// A raider's searches beside many named villages whose shields stand, and so many whose shields have ended: each search
// passes over the shielded by their summaries, so that what it holds and how long it takes the loop do not grow with
// them. (Where it lent every one that it drew, one search beside 12,000 held some 260 MiB more and took over a second.)
// And beside many unshielded villages that cannot be raided, their owners awaited after a raid turned them away, as a
// crowd of raiders at once makes of most villages: each search still finds one of the few that can be, before any
// robot. (Where it drew from all of them alike, 16 draws beside 1,000 such missed 10 raidable ones most times.)
constexpr int kSearches = 5;
// What a search may hold past what the server held before it, in MiB: the ids of the unshielded, the few records it
// draws, one at a time, the one it lends and the store's pages that it reads.
constexpr double kMostHeldByASearchMiB = 8;
constexpr auto kLongestSearch = std::chrono::milliseconds(100);
constexpr double kLongShield = 3 * 24 * 3600;

std::string shieldedAccountOf(int player) { return fmt::format("ward{:05}", player); }
std::string openAccountOf(int player) { return fmt::format("open{:03}", player); }
std::string awaitedAccountOf(int player) { return fmt::format("away{:05}", player); }

void BM_SearchBesideShieldedPlayers(benchmark::State& state) {
  const int shielded = static_cast<int>(state.range(0));
  const int open = static_cast<int>(state.range(1));
  const int awaited = static_cast<int>(state.range(2));
  std::vector<std::string> failures;
  bench::StepWindow steps;
  std::vector<std::string> flags = steps.flags();
  flags.insert(flags.end(), {"--password-cost", "2"});
  const auto prepareStart = Clock::now();
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int player = 0; player < shielded; ++player) {
      made.addAccount(shieldedAccountOf(player), "secret", server::Preset::kStarter, fmt::format("Ward {}", player));
      made.edit(shieldedAccountOf(player), [](server::Player& record) { record.shieldLeft = kLongShield; });
    }
    for (int player = 0; player < open; ++player) {
      made.addAccount(openAccountOf(player), "secret", server::Preset::kStarter, fmt::format("Open {}", player));
    }
    std::vector<int> awaitedIds;
    for (int player = 0; player < awaited; ++player) {
      awaitedIds.push_back(made.addAccount(awaitedAccountOf(player), "secret", server::Preset::kStarter,
                                           fmt::format("Away {}", player)));
    }
    made.editWorld([&](server::Exchange& exchange) {
      for (const int id : awaitedIds) exchange.store().noteOwnerTurnedAway(id, exchange.now());
    });
    made.addAccount("raider", "secret", server::Preset::kLate, "Raider");
    made.edit("raider", [](server::Player& record) { record.troops = {{ARMY_BARBARIAN, 20}}; });
  });
  const double prepared = std::chrono::duration<double>(Clock::now() - prepareStart).count();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  RawClient raider(server.port(), {}, hostOf(0));
  if (raider.enterExisting("raider", "secret", Clock::now() + std::chrono::seconds(30)) == 0) {
    return state.SkipWithError("the raider did not enter");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const pid_t process = server.process().id();
  std::vector<double> searchSeconds, residentGrowth, allocatedGrowth;
  int answered = 0, offeredOpen = 0, offeredOthers = 0;
  bool highWaterReset = true;
  for (auto _ : state) {
    for (int search = 0; search < kSearches; ++search) {
      const double residentBefore = bench::memoryMiBOf(process, "VmRSS:");
      highWaterReset = resetHighWater(process) && highWaterReset;
      const double highWaterBefore = bench::memoryMiBOf(process, "VmHWM:");
      const std::uint64_t allocatedBefore = steps.held()->allocated.load();
      steps.held()->mostAllocated = allocatedBefore;
      const auto start = Clock::now();
      raider.send(MultiBattleRequest{});
      const auto found = raider.awaitUntil<MultiBattleReply>(start + std::chrono::seconds(30));
      searchSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      // The allocator's count is read a few times a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const double highWater = bench::memoryMiBOf(process, "VmHWM:");
      residentGrowth.push_back(highWaterReset || highWater > highWaterBefore ? highWater - residentBefore : 0);
      allocatedGrowth.push_back(
          (static_cast<double>(steps.held()->mostAllocated.load()) - static_cast<double>(allocatedBefore)) / kMiB);
      if (!found || found->result != FLAG_REQUEST_BATTLE_SUCC) continue;
      ++answered;
      if (server::isRobot(found->battle.playerId)) continue;
      ++(found->battle.name.starts_with("Open ") ? offeredOpen : offeredOthers);
    }
    state.SetIterationTime(std::accumulate(searchSeconds.begin(), searchSeconds.end(), 0.0));
  }
  steps.report(state, std::accumulate(searchSeconds.begin(), searchSeconds.end(), 0.0));
  const auto statsOf = [](std::vector<double> figures) {
    std::ranges::sort(figures);
    return std::pair(figures.empty() ? 0 : figures[figures.size() / 2], figures.empty() ? 0 : figures.back());
  };
  const auto [medianSeconds, longestSeconds] = statsOf(searchSeconds);
  const auto [medianResident, mostResident] = statsOf(residentGrowth);
  const auto [medianAllocated, mostAllocated] = statsOf(allocatedGrowth);
  const std::uint64_t served = steps.servedOf(C2S_REQUEST_MULTI_BATTLE);
  if (answered < kSearches || served < static_cast<std::uint64_t>(kSearches)) {
    failures.push_back(fmt::format("{} of {} searches answered, {} served", answered, kSearches, served));
  }
  // Each open village is offered once to a login, before any robot.
  if (offeredOpen != std::min(open, kSearches)) {
    failures.push_back(fmt::format("{} open villages offered of {}", offeredOpen, std::min(open, kSearches)));
  }
  if (offeredOthers > 0) failures.push_back(fmt::format("{} shielded or awaited villages offered", offeredOthers));
  if (longestSeconds > std::chrono::duration<double>(kLongestSearch).count()) {
    failures.push_back(fmt::format("a search took {:.3f} s, of {:.3f} at most", longestSeconds,
                                   std::chrono::duration<double>(kLongestSearch).count()));
  }
  if (!kFreedWaitsResident && mostResident > kMostHeldByASearchMiB) {
    failures.push_back(
        fmt::format("{:.1f} MiB more resident in a search, of {:.1f} at most", mostResident, kMostHeldByASearchMiB));
  }
  if (mostAllocated > kMostHeldByASearchMiB) {
    failures.push_back(
        fmt::format("{:.1f} MiB more allocated in a search, of {:.1f} at most", mostAllocated, kMostHeldByASearchMiB));
  }
  state.counters["prepared_s"] = prepared;
  state.counters["searches_answered"] = answered;
  state.counters["open_offered"] = offeredOpen;
  state.counters["search_median_ms"] = medianSeconds * 1000;
  state.counters["search_longest_ms"] = longestSeconds * 1000;
  state.counters["resident_grown_median_MiB"] = medianResident;
  state.counters["resident_grown_most_MiB"] = mostResident;
  state.counters["allocated_grown_median_MiB"] = medianAllocated;
  state.counters["allocated_grown_most_MiB"] = mostAllocated;
  state.counters["high_water_set_back"] = highWaterReset ? 1 : 0;
  bench::failWithFigures(state, failures, "searches beside shielded villages");
}

BENCHMARK(BM_SearchBesideShieldedPlayers)
    ->ArgNames({"shielded", "open", "awaited"})
    ->Args({12'000, 0, 0})
    ->Args({12'000, 1, 0})
    ->Args({0, 10, 1'000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
