// How long the store takes to start on a full home, where most of a start after a kill goes: its check reads every
// player record, and writes afresh beside each named one the summary that the rankings read. And what the server holds
// of an hour's new accounts once they have gone, made over the wire.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "server/game/attempts.h"
#include "server/local_server.h"
#include "server/player/records.h"
#include "server/store/database.h"
#include "server/store/known_devices.h"
#include "server/store/player_json.h"
#include "server/store/store.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/run_failures.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using Clock = std::chrono::steady_clock;
using server::RawClient;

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

// An hour's new accounts of all sources together, made over the wire as the limits on new accounts share them out:
// the room that all sources share by 25 networks of two addresses, each address making its 200 and each network its
// 400, and what the hour keeps for the few by 512 networks more, four from one address of each. Each account is
// registered, three to a connection as a connection may, then entered and named, then logged in to from as many
// devices as an account keeps on one connection of its own, and gone; in a process of their own, a thread of each
// network of the shared room and as many for the rest.
constexpr std::uint32_t kHourFirstNetwork = 0x7F200000;  // 127.32.0.0/24, then 127.32.1.0/24 and on.
constexpr int kHourSharedNetworks = server::NewAccountsBySource::kShared / server::NewAccountsBySource::kPerNetwork;
constexpr int kHourFewNetworks = server::NewAccountsBySource::kKeptForFew / server::NewAccountsBySource::kFewPerNetwork;
constexpr int kHourDevices = static_cast<int>(server::PasswordGuard::kDevicesPerAccount);

struct HourCounts {
  std::atomic<int> registered = 0;
  std::atomic<int> named = 0;
  std::atomic<int> loggedIn = 0;
  std::atomic<int> failed = 0;
  std::atomic<int> threadsDone = 0;
};

// The source of the account: its network's address and its own.
std::uint32_t hourHostOf(int account) {
  constexpr int kShared = server::NewAccountsBySource::kShared;
  if (account < kShared) {
    const int network = account / server::NewAccountsBySource::kPerNetwork;
    const int address = account % server::NewAccountsBySource::kPerNetwork / server::NewAccountsBySource::kPerAddress;
    return kHourFirstNetwork + (static_cast<std::uint32_t>(network) << 8) + 1 + static_cast<std::uint32_t>(address);
  }
  const int network = kHourSharedNetworks + (account - kShared) / server::NewAccountsBySource::kFewPerNetwork;
  return kHourFirstNetwork + (static_cast<std::uint32_t>(network) << 8) + 1;
}

std::string hourAccount(int account) { return fmt::format("hour{:05}", account); }

// Of letters alone, one for each account.
std::string hourChief(int account) {
  std::string name = "Hour";
  for (int digits = account, place = 0; place < 4; ++place, digits /= 26) name += static_cast<char>('a' + digits % 26);
  return name;
}

void makeHoursAccounts(int port, int first, int last, HourCounts& counts) {
  constexpr int kPerConnection = server::Limits::kRegistrationsPerConnection;
  const auto fail = [&counts](int many = 1) { counts.failed += many; };
  for (int account = first, upTo = first; account < last; account = upTo) {
    // Of one source, as each spends its own.
    for (upTo = account + 1;
         upTo < std::min(account + kPerConnection, last) && hourHostOf(upTo) == hourHostOf(account);)
      ++upTo;
    try {
      RawClient client(port, {}, hourHostOf(account));
      for (int each = account; each < upTo; ++each) client.send(RegisterRequest{hourAccount(each), "secret"});
      for (int each = account; each < upTo; ++each) {
        const auto made = client.awaitUntil<RegisterReply>(Clock::now() + RawClient::kLongestWait);
        ++(made && made->result == FLAG_ACC_CREATE_SUCC ? counts.registered : counts.failed);
      }
    } catch (const std::exception&) {
      fail(upTo - account);
    }
    for (int each = account; each < upTo; ++each) {
      try {
        RawClient client(port, {}, hourHostOf(each));
        const auto deadline = Clock::now() + RawClient::kLongestWait;
        const auto login =
            client.ask<LoginReply>(LoginRequest{.account = hourAccount(each), .password = "secret"}, deadline);
        const auto role = login && login->result == FLAG_LOGIN_SUCC
                              ? client.ask<CreateRoleReply>(CreateRoleRequest{}, deadline)
                              : std::nullopt;
        const auto entered = role && role->result == FLAG_CREATE_PLAYER_SUCC
                                 ? client.ask<EnterReply>(EnterRequest{role->playerId}, deadline)
                                 : std::nullopt;
        const auto named = entered && entered->result == FLAG_ENTER_SUCC
                               ? client.ask<GiveNameReply>(GiveNameRequest{.name = hourChief(each), .sex = 1}, deadline)
                               : std::nullopt;
        ++(named && named->result == FLAG_GIVE_NAME_SUCC ? counts.named : counts.failed);
      } catch (const std::exception&) {
        fail();
      }
      try {
        RawClient client(port, {}, hourHostOf(each));
        for (int device = 0; device < kHourDevices; ++device) {
          client.send(LoginRequest{.account = hourAccount(each),
                                   .password = "secret",
                                   .deviceId = fmt::format("device {} of {}", device, each)});
        }
        for (int device = 0; device < kHourDevices; ++device) {
          const auto login = client.awaitUntil<LoginReply>(Clock::now() + RawClient::kLongestWait);
          ++(login && login->result == FLAG_LOGIN_SUCC ? counts.loggedIn : counts.failed);
        }
      } catch (const std::exception&) {
        fail(kHourDevices);
      }
    }
  }
  ++counts.threadsDone;
}

class HourCrowdProcess : public ForkedCrowd<HourCounts> {
 public:
  // A thread of each network of the shared room, and as many over the networks of the few.
  static constexpr int kThreads = 2 * kHourSharedNetworks;

  HourCrowdProcess(int port, int accounts)
      : ForkedCrowd(accounts > 0, [port, accounts](HourCounts& counts) {
          constexpr int kShared = server::NewAccountsBySource::kShared;
          const int shared = std::min(accounts, kShared);
          const int perNetwork = server::NewAccountsBySource::kPerNetwork;
          // The shared room first, as a network of the few spends it too while it lasts.
          {
            std::vector<std::jthread> threads;
            for (int network = 0; network < kHourSharedNetworks; ++network) {
              const int first = std::min(network * perNetwork, shared);
              threads.emplace_back(
                  [=, &counts] { makeHoursAccounts(port, first, std::min(first + perNetwork, shared), counts); });
            }
          }
          const int few = std::max(accounts - kShared, 0);
          constexpr int kFew = server::NewAccountsBySource::kFewPerNetwork;
          const int each = (kHourFewNetworks + kHourSharedNetworks - 1) / kHourSharedNetworks * kFew;
          std::vector<std::jthread> threads;
          for (int thread = 0; thread < kHourSharedNetworks; ++thread) {
            const int first = kShared + std::min(thread * each, few);
            threads.emplace_back(
                [=, &counts] { makeHoursAccounts(port, first, std::min(first + each, kShared + few), counts); });
          }
        }) {}
};

// Guessers at the hour's accounts once they are made: for each account, one network answers it wrong as often as
// strangers may before they must wait, and then each of `askers` other networks asks for it once while it may not be
// checked, and is told to wait in line. The asks cost the server no hash. In groups of their own networks, each
// group's accounts one at a time, on connections that each ask until their tries would run out.
constexpr std::uint32_t kGuessFirstNetwork = 0x7F300000;  // 127.48.0.0/24, then 127.48.1.0/24 and on.
constexpr int kGuessGroups = 4;
constexpr int kWrongUntilWait = server::PasswordGuard::kFreeWrongAnswers + 1;
// A connection asks sooner than our client would, which costs it one of its tries each time after the first.
constexpr int kAsksPerConnection = server::Limits::kWrongSecretsPerConnection;

struct GuessCounts {
  std::atomic<int> guessed = 0;     // Wrong answers told so.
  std::atomic<int> toldToWait = 0;  // Asks told to wait in line.
  std::atomic<int> failed = 0;
  std::atomic<int> groupsDone = 0;
};

std::uint32_t guessHostOf(int group, int network) {
  return kGuessFirstNetwork +
         (static_cast<std::uint32_t>(group * (server::PasswordGuard::kMostWaiting + 1) + network) << 8) + 1;
}

void guessAtAccounts(int port, int group, int first, int last, int askers, GuessCounts& counts) {
  std::vector<std::optional<RawClient>> asking(static_cast<std::size_t>(askers));
  std::vector<int> asked(asking.size(), 0);
  for (int account = first; account < last; ++account) {
    const auto deadline = Clock::now() + RawClient::kLongestWait;
    const LoginRequest guess{.account = hourAccount(account), .password = "wrong"};
    try {
      RawClient guesser(port, {}, guessHostOf(group, 0));
      for (int each = 0; each < kWrongUntilWait; ++each) {
        const auto told = guesser.ask<LoginReply>(guess, deadline);
        ++(told && told->result != FLAG_LOGIN_SUCC && told->result != FLAG_ACC_IN_QUEUE ? counts.guessed
                                                                                        : counts.failed);
      }
    } catch (const std::exception&) {
      ++counts.failed;
    }
    for (std::size_t each = 0; each < asking.size(); ++each) {
      try {
        if (!asking[each] || asked[each] >= kAsksPerConnection) {
          asking[each].emplace(port, std::function<void()>{}, guessHostOf(group, static_cast<int>(each) + 1));
          asked[each] = 0;
        }
        ++asked[each];
        asking[each]->send(guess);
      } catch (const std::exception&) {
        asking[each].reset();
        ++counts.failed;
      }
    }
    for (auto& asker : asking) {
      if (!asker) continue;
      try {
        const auto told = asker->awaitUntil<LoginReply>(deadline);
        ++(told && told->result == FLAG_ACC_IN_QUEUE ? counts.toldToWait : counts.failed);
        if (!told) asker.reset();
      } catch (const std::exception&) {
        asker.reset();
        ++counts.failed;
      }
    }
  }
  ++counts.groupsDone;
}

class GuessCrowdProcess : public ForkedCrowd<GuessCounts> {
 public:
  GuessCrowdProcess(int port, int accounts, int askers)
      : ForkedCrowd(accounts > 0, [=](GuessCounts& counts) {
          std::vector<std::jthread> groups;
          for (int group = 0; group < kGuessGroups; ++group) {
            const int first = accounts * group / kGuessGroups;
            const int last = accounts * (group + 1) / kGuessGroups;
            groups.emplace_back([=, &counts] { guessAtAccounts(port, group, first, last, askers, counts); });
          }
        }) {}
};

// What an hour's new accounts of all sources together leave held, on `stockade-server` in a process of its own at the
// quick cost, the accounts made by the crowd above in a process of its own: the heap that the server counts in use,
// before the accounts come, at once once they have gone, which holds beside them what the loop keeps of each account
// for its minute, and once that minute has passed and one more player has logged in, when nothing of that minute is
// left. It fails where an account was not made, named or logged in to from each device, or the store keeps fewer
// devices than the logins named, or the heap past the minute holds more than `kMostHeldPastTheMinute`: what the guard
// keeps of each account for its quarter of an hour, the devices that it holds, the ranking's few hundred and the
// store's cache come to some 7 MiB, where the books of the minute kept past it held some 4 KiB an account, 48 MiB more.
// With the guessers beside (`askers`), each account guessed at may hold `kMostHeldPerGuessedKiB` more for its quarter
// of an hour: its paces and the wrong answers of the guesser's network, where the networks that only asked held their
// places in its line with it, some 2.8 KiB an account, 33 MiB more.
constexpr auto kMinutePast = std::chrono::seconds(63);
constexpr double kMostHeldPastTheMinute = 10;  // MiB.
constexpr double kMostHeldPerGuessedKiB = 0.5;

void BM_HeldAfterAnHoursAccounts(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  const int askers = static_cast<int>(state.range(1));
  std::vector<std::string> failures;
  bench::StepWindow steps;
  std::vector<std::string> flags = steps.flags();
  flags.insert(flags.end(), {"--password-cost", "2"});
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount("late", "secret", server::Preset::kStarter, "Late");
  });
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  std::this_thread::sleep_for(std::chrono::seconds(2));  // The server counts what it allocated every tenth of one.
  const double heapBefore = steps.allocatedMiB();
  int registered = 0, named = 0, loggedIn = 0, failed = 0, guessed = 0, toldToWait = 0, guessesFailed = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    HourCrowdProcess crowd(server.port(), accounts);
    while (crowd.counts().threadsDone < HourCrowdProcess::kThreads) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    registered = crowd.counts().registered;
    named = crowd.counts().named;
    loggedIn = crowd.counts().loggedIn;
    failed = crowd.counts().failed;
    if (askers > 0) {
      GuessCrowdProcess guessers(server.port(), accounts, askers);
      while (guessers.counts().groupsDone < kGuessGroups) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      guessed = guessers.counts().guessed;
      toldToWait = guessers.counts().toldToWait;
      guessesFailed = guessers.counts().failed;
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double heldMiB = steps.allocatedMiB() - heapBefore;
  std::this_thread::sleep_for(kMinutePast);
  bool lateLoginHeld = false;
  {
    RawClient late(server.port());
    late.send(LoginRequest{.account = "late", .password = "secret", .deviceId = "late"});
    lateLoginHeld = late.await<LoginReply>().value_or(LoginReply{-1}).result == FLAG_LOGIN_SUCC;
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double heldPastTheMinuteMiB = steps.allocatedMiB() - heapBefore;
  const double mostMiB = static_cast<double>(steps.held()->mostAllocated.load()) / (1024 * 1024) - heapBefore;
  steps.report(state, seconds);
  server.process().stop();
  std::size_t devicesKept = 0;
  {
    server::Database database(server.home() / "server.db", false);
    devicesKept =
        static_cast<std::size_t>(server::integers(database.query("SELECT count(*) FROM known_devices")).front());
  }
  const auto expected = static_cast<std::size_t>(accounts) * kHourDevices;
  if (registered < accounts) failures.push_back(fmt::format("{} of {} accounts made", registered, accounts));
  if (named < accounts) failures.push_back(fmt::format("{} of {} accounts named", named, accounts));
  if (loggedIn < static_cast<int>(expected)) failures.push_back(fmt::format("{} of {} logins", loggedIn, expected));
  if (devicesKept < expected)
    failures.push_back(fmt::format("the store keeps {} of {} devices", devicesKept, expected));
  if (!lateLoginHeld) failures.push_back("the login past the minute failed");
  if (askers > 0 && guessed < accounts * kWrongUntilWait)
    failures.push_back(fmt::format("{} of {} guesses told wrong", guessed, accounts * kWrongUntilWait));
  // An ask is answered by a check where the account's wait ran out before it came.
  if (askers > 0 && toldToWait < accounts * askers * 9 / 10)
    failures.push_back(fmt::format("{} of {} asks told to wait", toldToWait, accounts * askers));
  const double mostPastTheMinuteMiB =
      kMostHeldPastTheMinute + (askers > 0 ? accounts * kMostHeldPerGuessedKiB / 1024 : 0);
  if (heldPastTheMinuteMiB > mostPastTheMinuteMiB) {
    failures.push_back(fmt::format("the heap holds {:.1f} MiB more past the minute, over {:.1f}", heldPastTheMinuteMiB,
                                   mostPastTheMinuteMiB));
  }
  state.counters["accounts"] = accounts;
  state.counters["registered"] = registered;
  state.counters["named"] = named;
  state.counters["logins"] = loggedIn;
  state.counters["failed"] = failed;
  state.counters["devices_kept"] = static_cast<double>(devicesKept);
  state.counters["guessed"] = guessed;
  state.counters["told_to_wait"] = toldToWait;
  state.counters["guesses_failed"] = guessesFailed;
  state.counters["heap_before_MiB"] = heapBefore;
  state.counters["heap_grown_most_MiB"] = mostMiB;
  state.counters["heap_grown_MiB"] = heldMiB;
  state.counters["heap_past_minute_MiB"] = heldPastTheMinuteMiB;
  bench::failWithFigures(state, failures, "an hour's accounts");
}

BENCHMARK(BM_HeldAfterAnHoursAccounts)
    ->ArgNames({"accounts", "askers"})
    ->Args({server::NewAccountsBySource::kFromAll, 0})
    ->Args({server::NewAccountsBySource::kFromAll, static_cast<int>(server::PasswordGuard::kMostWaiting) - 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stockade
