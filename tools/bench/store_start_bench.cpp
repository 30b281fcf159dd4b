// How long the store takes to start on a full home, where most of a start after a kill goes: its check reads every
// player record, and writes afresh beside each named one the summary that the rankings read. And what the server holds
// of an hour's new accounts once they have gone: their known devices and the summaries of the named.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/login_packets.h"
#include "server/game/attempts.h"
#include "server/local_server.h"
#include "server/player/records.h"
#include "server/store/database.h"
#include "server/store/known_devices.h"
#include "server/store/player_json.h"
#include "server/store/store.h"
#include "tools/bench/run_failures.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' runtime counts what its allocator has handed out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace stockade {
namespace {

using Clock = std::chrono::steady_clock;

// The players of a home that a crowd's kill leaves: the crowd's newcomers, named and not, who have a first village,
// and the town halls 9 of those who raid and are raided, a few of them a year into the world.
struct HomeShape {
  int unnamed = 0;
  int namedStarters = 0;
  int namedLate = 0;
  int namedVeterans = 0;

  int players() const { return unnamed + namedStarters + namedLate + namedVeterans; }
  int named() const { return namedStarters + namedLate + namedVeterans; }
};

constexpr HomeShape kCrowdsHome{.unnamed = 600, .namedStarters = 670, .namedLate = 150, .namedVeterans = 50};

// The first id of the copies, past those of the accounts that they are copied from.
constexpr int kFirstCopy = 1000;

// Copies of one account's record, each of an id of its own and, where it has a name, of a name of its own, and of
// cups and gems spent of its own, so that each named copy's summary is told from every other's.
void copyRecord(server::Database& database, int from, int count, int firstId, const std::string& namedAs) {
  if (count == 0) return;
  database.run(
      "WITH RECURSIVE copies(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM copies WHERE n + 1 < ?) "
      "INSERT INTO players (id, name, state) "
      "SELECT ? + n, CASE WHEN ? = '' THEN '' ELSE ? || n END, "
      "json_set(state, '$.id', ? + n, '$.profile.name', CASE WHEN ? = '' THEN '' ELSE ? || n END, "
      "'$.cups', coalesce(json_extract(state, '$.cups'), 0) + n, "
      "'$.activities.gemsSpent', coalesce(json_extract(state, '$.activities.gemsSpent'), 0) + 3 * n) "
      "FROM copies, players WHERE players.id = ?",
      count, firstId, namedAs, namedAs, firstId, namedAs, namedAs, from);
}

// The summary of each named record as the records themselves give it, read apart from any start.
std::map<int, server::Summary> summariesOfRecords(const std::filesystem::path& home) {
  std::map<int, server::Summary> summaries;
  server::Database database(home / "server.db", false);
  for (server::Rows rows = database.query("SELECT id, state FROM players WHERE name != '' ORDER BY id"); rows.next();)
    summaries.emplace(rows.integer(0), server::summaryOf(server::playerFromJson(rows.text(1))));
  return summaries;
}

// What the start kept of each named record against what that record says: a summary swapped for another's, or with a
// field left out, tells a wrong rank or search from the first walk. Empty where each matches.
std::string summariesAgainstRecords(server::Store& store, const std::map<int, server::Summary>& records) {
  const std::vector<std::pair<int, server::Summary>> kept = store.namedSummaries();
  for (const auto& [id, summary] : kept) {
    const auto record = records.find(id);
    if (record == records.end()) return fmt::format("the start kept a summary of player {}, who has no name", id);
    const server::Summary& is = record->second;
    if (summary == is) continue;
    return fmt::format(
        "the start kept of player {} the name \"{}\", level {}, {} cups, power {}, {} gems spent and {} gates, where "
        "its record says \"{}\", {}, {}, {}, {} and {}, or other plunder, privilege or activities",
        id, summary.name, summary.level, summary.cups, summary.power, summary.gemsSpent, summary.gates, is.name,
        is.level, is.cups, is.power, is.gemsSpent, is.gates);
  }
  if (kept.size() < records.size())
    return fmt::format("the start kept {} summaries of the home's {} named", kept.size(), records.size());
  return {};
}

// Made once for the run, and copied for each start, as a start writes what it finds to its home.
class FullHome {
 public:
  explicit FullHome(const HomeShape& shape) : shape_(shape) {
    int unnamed = 0;
    int starter = 0;
    int late = 0;
    int veteran = 0;
    {
      server::LocalServer server(server::ServerOptions::quick(folder_.path));
      unnamed = server.addAccount("newcomer", "secret", server::Preset::kStarter);
      starter = server.addAccount("starter", "secret", server::Preset::kStarter, "Starter");
      late = server.addAccount("late", "secret", server::Preset::kLate, "Late");
      veteran = server.addAccount("veteran", "secret", server::Preset::kVeteran, "Veteran");
    }
    {
      server::Database database(folder_.path / "server.db", false);
      int next = kFirstCopy;
      for (const auto& [from, count, name] : {std::tuple{unnamed, shape.unnamed - 1, ""},
                                              {starter, shape.namedStarters - 1, "Starter"},
                                              {late, shape.namedLate - 1, "Late"},
                                              {veteran, shape.namedVeterans - 1, "Veteran"}}) {
        copyRecord(database, from, count, next, name);
        next += count;
      }
    }
    // The names' forms, which a first start makes, are kept as every later start finds them.
    { const server::Store keyed(folder_.path, false); }
    summaries_ = summariesOfRecords(folder_.path);
  }

  const HomeShape& shape() const { return shape_; }
  // Of each named record, as it says.
  const std::map<int, server::Summary>& summaries() const { return summaries_; }
  std::filesystem::path copyTo(const std::filesystem::path& folder) const {
    std::filesystem::copy(folder_.path, folder, std::filesystem::copy_options::recursive);
    return folder;
  }

 private:
  HomeShape shape_;
  TemporaryFolder folder_;
  std::map<int, server::Summary> summaries_;
};

const FullHome& crowdsHome() {
  static const FullHome home(kCrowdsHome);
  return home;
}

// The store's start, by the threads that read its records: each start on a copy of the same home, the copy's time
// left out. It fails where the start read fewer records than the home holds, or kept fewer summaries than it names, or
// one other than its record gives.
void BM_StoreStartOnAFullHome(benchmark::State& state) {
  const FullHome& home = crowdsHome();
  const auto readers = static_cast<unsigned>(state.range(0));
  std::vector<std::string> failures;
  std::size_t checked = 0;
  double slowest = 0;
  for (auto _ : state) {
    const TemporaryFolder copy;
    home.copyTo(copy.path);
    const auto start = Clock::now();
    server::Store store(copy.path, false, readers);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(took);
    slowest = std::max(slowest, took);
    checked = store.checkedAtStart();
    if (checked < static_cast<std::size_t>(home.shape().players())) {
      failures.push_back(fmt::format("the start read {} of the home's {} records", checked, home.shape().players()));
    }
    if (home.summaries().size() < static_cast<std::size_t>(home.shape().named())) {
      failures.push_back(fmt::format("the home holds {} named of {}", home.summaries().size(), home.shape().named()));
    }
    // Told once, where each start keeps the same wrong summary.
    if (std::string wrong = summariesAgainstRecords(store, home.summaries());
        !wrong.empty() && std::ranges::find(failures, wrong) == failures.end())
      failures.push_back(std::move(wrong));
  }
  state.counters["records"] = static_cast<double>(checked);
  state.counters["named"] = home.shape().named();
  state.counters["slowest_s"] = slowest;
  bench::failWithFigures(state, failures, "store start");
}

BENCHMARK(BM_StoreStartOnAFullHome)
    ->ArgNames({"readers"})
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The bytes in use on the heap: by the allocator's count of its main heap, or the sanitizers' of theirs.
double heapInUseMiB() {
#if defined(__SANITIZE_ADDRESS__)
  const std::size_t inUse = __sanitizer_get_current_allocated_bytes();
#else
  const std::size_t inUse = mallinfo2().uordblks;
#endif
  return static_cast<double>(inUse) / (1024.0 * 1024.0);
}

// What an hour's new accounts of all sources together leave held: each named, then logged in to from as many devices
// as an account keeps, a crowd of connections at a time, and gone. Counted by the records themselves (the devices and
// the summaries that the server holds) and by the heap that the server's process holds beside what it held before the
// logins: at once, which holds beside them what the loop keeps of each account for its minute, and once that minute
// has passed and one more player has logged in, when nothing of that minute is left. It fails where a login failed,
// or the store keeps fewer devices than the logins named, or the server holds the devices of more accounts than its
// guard of passwords holds at most, or the summaries of more than a full server's places, or the heap past the minute
// holds more than `kMostHeldPastTheMinute`: what the guard keeps of each account for its quarter of an hour, the
// devices that it holds, the ranking's few bytes a named player and the store's cache come to some 7 MiB, where the
// books of the minute kept past it held some 4 KiB an account, 48 MiB more.
constexpr auto kMinutePast = std::chrono::seconds(63);
constexpr double kMostHeldPastTheMinute = 10;  // MiB.

void BM_HeldAfterAnHoursAccounts(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  constexpr int kDevices = static_cast<int>(server::PasswordGuard::kDevicesPerAccount);
  constexpr int kAtOnce = 64;
  // A full server's places at its default settings: the players in the game, whom nothing here is held for.
  constexpr std::size_t kPlaces = 512;
  std::vector<std::string> failures;
  int loggedIn = 0;
  std::size_t devicesKept = 0;
  std::size_t devicesHeld = 0;
  std::size_t summariesHeld = 0;
  double heldMiB = 0;
  double heldPastTheMinuteMiB = 0;
  bool lateLoginHeld = false;
  for (auto _ : state) {
    const TemporaryFolder home;
    std::optional<server::LocalServer> running(std::in_place, server::ServerOptions::quick(home.path));
    server::LocalServer& server = *running;
    for (int account = 0; account <= accounts; ++account) {
      server.addAccount(fmt::format("hour{:05}", account), "secret", server::Preset::kStarter,
                        fmt::format("Hour{}", account));
    }
    server.poll();
    const auto pollFor = [&server](std::chrono::milliseconds time) {
      for (const auto end = Clock::now() + time; Clock::now() < end;) server.poll(5);
    };
    pollFor(std::chrono::milliseconds(300));
    malloc_trim(0);
    const double heapBefore = heapInUseMiB();
    const auto start = Clock::now();
    for (int first = 0; first < accounts; first += kAtOnce) {
      std::vector<server::RawClient> crowd;
      for (int account = first; account < std::min(first + kAtOnce, accounts); ++account) {
        server::RawClient& client = crowd.emplace_back(server.port(), [&server] { server.poll(); });
        for (int device = 0; device < kDevices; ++device) {
          client.send(LoginRequest{.account = fmt::format("hour{:05}", account),
                                   .password = "secret",
                                   .deviceId = fmt::format("device {} of {}", device, account)});
        }
      }
      for (server::RawClient& client : crowd) {
        for (int device = 0; device < kDevices; ++device) {
          loggedIn += client.await<LoginReply>().value_or(LoginReply{-1}).result == FLAG_LOGIN_SUCC;
        }
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    for (int turn = 0; turn < 1000 && server.connections() > 0; ++turn) server.poll(1);
    pollFor(std::chrono::milliseconds(300));
    devicesHeld = server.knownDevicesHeld();
    summariesHeld = server.summariesHeld();
    heldMiB = heapInUseMiB() - heapBefore;
    pollFor(kMinutePast);
    {
      server::RawClient late(server.port(), [&server] { server.poll(); });
      late.send(LoginRequest{.account = fmt::format("hour{:05}", accounts), .password = "secret", .deviceId = "late"});
      lateLoginHeld = late.await<LoginReply>().value_or(LoginReply{-1}).result == FLAG_LOGIN_SUCC;
    }
    for (int turn = 0; turn < 1000 && server.connections() > 0; ++turn) server.poll(1);
    pollFor(std::chrono::milliseconds(300));
    malloc_trim(0);
    heldPastTheMinuteMiB = heapInUseMiB() - heapBefore;
    running.reset();
    server::Database database(home.path / "server.db", false);
    devicesKept =
        static_cast<std::size_t>(server::integers(database.query("SELECT count(*) FROM known_devices")).front());
  }
  const auto expected = static_cast<std::size_t>(accounts) * kDevices;
  if (loggedIn < static_cast<int>(expected)) failures.push_back(fmt::format("{} of {} logins", loggedIn, expected));
  if (devicesKept < expected)
    failures.push_back(fmt::format("the store keeps {} of {} devices", devicesKept, expected));
  if (devicesHeld > server::PasswordGuard::kMostAccountsHeldWithDevices * kDevices) {
    failures.push_back(
        fmt::format("the server holds {} known devices after the {} accounts went", devicesHeld, accounts));
  }
  if (summariesHeld > kPlaces) {
    failures.push_back(
        fmt::format("the server holds {} summaries after the {} accounts went", summariesHeld, accounts));
  }
  state.counters["accounts"] = accounts;
  state.counters["logins"] = loggedIn;
  state.counters["devices_kept"] = static_cast<double>(devicesKept);
  state.counters["devices_held"] = static_cast<double>(devicesHeld);
  state.counters["summaries_held"] = static_cast<double>(summariesHeld);
  if (!lateLoginHeld) failures.push_back("the login past the minute failed");
  if (heldPastTheMinuteMiB > kMostHeldPastTheMinute) {
    failures.push_back(fmt::format("the heap holds {:.1f} MiB more past the minute, over {:.0f}", heldPastTheMinuteMiB,
                                   kMostHeldPastTheMinute));
  }
  state.counters["heap_grown_MiB"] = heldMiB;
  state.counters["heap_past_minute_MiB"] = heldPastTheMinuteMiB;
  bench::failWithFigures(state, failures, "an hour's accounts");
}

BENCHMARK(BM_HeldAfterAnHoursAccounts)
    ->ArgNames({"accounts"})
    ->Arg(server::NewAccountsBySource::kFromAll)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stockade
