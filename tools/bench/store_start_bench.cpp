// How long the store takes to start on a full home, where most of a start after a kill goes: its check reads every
// player record, and keeps of each named one the summary that the rankings read.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "server/local_server.h"
#include "server/store/database.h"
#include "server/store/store.h"
#include "tools/bench/run_failures.h"
#include "tools/drive/processes.h"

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

// Copies of one account's record, each of an id of its own and, where it has a name, of a name of its own.
void copyRecord(server::Database& database, int from, int count, int firstId, const std::string& namedAs) {
  if (count == 0) return;
  database.run(
      "WITH RECURSIVE copies(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM copies WHERE n + 1 < ?) "
      "INSERT INTO players (id, name, state) "
      "SELECT ? + n, CASE WHEN ? = '' THEN '' ELSE ? || n END, "
      "json_set(state, '$.id', ? + n, '$.profile.name', CASE WHEN ? = '' THEN '' ELSE ? || n END) "
      "FROM copies, players WHERE players.id = ?",
      count, firstId, namedAs, namedAs, firstId, namedAs, namedAs, from);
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
    const server::Store keyed(folder_.path, false);
  }

  const HomeShape& shape() const { return shape_; }
  std::filesystem::path copyTo(const std::filesystem::path& folder) const {
    std::filesystem::copy(folder_.path, folder, std::filesystem::copy_options::recursive);
    return folder;
  }

 private:
  HomeShape shape_;
  TemporaryFolder folder_;
};

const FullHome& crowdsHome() {
  static const FullHome home(kCrowdsHome);
  return home;
}

// The store's start, by the threads that read its records: each start on a copy of the same home, the copy's time
// left out. It fails where the start read fewer records than the home holds, or kept fewer summaries than it names.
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
    int summaries = 0;
    for (const int id : store.namedPlayers()) summaries += store.summaryReadAtStart(id).has_value() ? 1 : 0;
    if (summaries < home.shape().named()) {
      failures.push_back(
          fmt::format("the start kept {} summaries of the home's {} named", summaries, home.shape().named()));
    }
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

}  // namespace
}  // namespace stockade
