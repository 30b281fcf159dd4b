// How long an honest player's login, entry and registration take on stockade-server, which runs as a program of its
// own, while a crowd holds every place of it with 600 accounts in the game that beat their hearts and come back as
// soon as they are ended, after making all the new accounts that it may: from one address of the honest player's own
// network, from 200 addresses of another or of its own, and from its 600 addresses spread over many networks; and
// beside it a flood of connections from many networks that close as soon as they are made. The crowd runs in a
// process of its own, apart from the measure, and so does the flood. It fails where the honest login or registration
// takes longer than a player waits for either.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/game/attempts.h"
#include "server/local_server.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/password_cost.h"
#include "tools/bench/place_crowd.h"
#include "tools/bench/rogue_logs.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using Clock = std::chrono::steady_clock;
using server::RawClient;

constexpr int kCrowdAccounts = 600;
constexpr int kPlaces = 512;  // The server's, at its default settings.
// The crowd holds so many places in the game at least whenever the honest player comes, or it did not fill the server:
// the rest are its own members' on their way in, each of whom the next of its members that comes may end, and from one
// address some 20 to 30 of them are.
constexpr int kLeastHeld = kPlaces - 48;
constexpr auto kCrowdSettles = std::chrono::seconds(3);
// What it takes back, within kFillsAgain, before the next visit.
constexpr int kRefilled = kPlaces - 32;
constexpr auto kLongestWait = std::chrono::seconds(60);
constexpr auto kCrowdFills = std::chrono::seconds(120);
constexpr auto kFillsAgain = std::chrono::seconds(5);
constexpr std::string_view kPassword = bench::kPlaceCrowdPassword;
// Past so long, an honest login, from the connection to its answer, or a registration has waited longer than a player
// waits for it, however many accounts the crowd holds in the game.
constexpr double kHonestMostSeconds = 1;
constexpr auto kVisitEvery = std::chrono::seconds(1);
// The flood has so long to fill what it may before the visits, and makes so many connections while they are timed at
// least, or it tried nothing; and the players in the game that it may end from its start, beyond the visits' own: none
// should be, as an empty connection waits past the places until it asks, and the crowd's own members on their way in
// that the visits end may end one of theirs as they come back.
constexpr auto kFloodSettles = std::chrono::seconds(2);
constexpr int kLeastFlood = 1000;
constexpr int kMostEndedByTheFlood = 16;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct HonestTimes {
  double login = 0;
  double entry = 0;
  double registration = 0;
};

// A visit's connections, which a player who comes back at once still holds as it comes: its client closes them as it
// makes the new ones.
struct HonestConnections {
  RawClient player;
  RawClient newcomer;
};

// From 127.0.0.1: a login and an entry, as the client makes them, and then, where asked, a registration on a connection
// of its own, of the account named so with the visit's number. Where `kept` is given, the last visit's connections
// in it are closed as the new ones are made, and the new ones are kept there in turn.
// Else the step that failed, and how.
std::variant<HonestTimes, std::string> honestVisit(int port, std::string_view accountsNamed, int visit,
                                                   bool registers = true, HonestConnections* kept = nullptr) {
  HonestTimes times;
  HonestConnections own;
  HonestConnections& connections = kept ? *kept : own;
  connections = {};
  const auto start = Clock::now();
  const auto failure = [](std::string_view step, const auto& answer) {
    return answer ? fmt::format("the honest {} is refused with {}", step, answer->result)
                  : fmt::format("the honest {} has no answer", step);
  };
  RawClient& player = connections.player = RawClient(port);
  const auto login = player.ask<LoginReply>(
      LoginRequest{.account = "honest", .password = std::string(kPassword), .deviceId = "honest-phone"},
      start + kLongestWait);
  if (!login || login->result != FLAG_LOGIN_SUCC) return failure("login", login);
  times.login = secondsSince(start);
  const auto role = player.ask<GetRoleReply>(GetRoleRequest{}, start + kLongestWait);
  if (!role || role->result != FLAG_GET_ROLE_SUCC) return failure("role", role);
  const auto entered = player.ask<EnterReply>(EnterRequest{role->playerId}, start + kLongestWait);
  if (!entered || entered->result != FLAG_ENTER_SUCC) return failure("entry", entered);
  times.entry = secondsSince(start);
  if (!registers) return times;

  const auto registering = Clock::now();
  RawClient& newcomer = connections.newcomer = RawClient(port);
  const auto made =
      newcomer.ask<RegisterReply>(RegisterRequest{fmt::format("{}{:03}", accountsNamed, visit), std::string(kPassword)},
                                  registering + kLongestWait);
  if (!made || made->result != FLAG_ACC_CREATE_SUCC) return failure("registration", made);
  times.registration = secondsSince(registering);
  return times;
}

double worstOf(const std::vector<double>& values) { return values.empty() ? 0 : std::ranges::max(values); }

double medianOf(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

// The honest player's visits of one phase: while the crowd gathers, or once it holds the server full.
class Visits {
 public:
  explicit Visits(std::string phase) : phase_(std::move(phase)) {}

  void add(const HonestTimes& times, bool registered = true) {
    logins_.push_back(times.login);
    entries_.push_back(times.entry);
    if (registered) registrations_.push_back(times.registration);
  }
  int count() const { return static_cast<int>(logins_.size()); }

  // Which of the honest login and registration took longer than a player waits, added to `failure`.
  void failPastTheGoal(std::string& failure) const {
    const auto past = [&](std::string_view what, const std::vector<double>& took) {
      const auto slow = std::ranges::count_if(took, [](double each) { return each > kHonestMostSeconds; });
      if (slow == 0) return;
      if (!failure.empty()) failure += "; ";
      failure += fmt::format("{}: {} of {} honest {} took over {:g} s, the slowest {:.2f} s", phase_, slow, took.size(),
                             what, kHonestMostSeconds, worstOf(took));
    };
    past("logins", logins_);
    past("registrations", registrations_);
  }

  // The login's and the registration's median and slowest, and the slowest entry, in milliseconds, named by the
  // phase; what the server's steps took at the most meanwhile, by its own count, where given.
  void report(benchmark::State& state, const bench::StepWindow::Mosts* steps = nullptr) const {
    state.counters[phase_ + "_visits"] = count();
    state.counters[phase_ + "_median_login_ms"] = medianOf(logins_) * 1000;
    state.counters[phase_ + "_worst_login_ms"] = worstOf(logins_) * 1000;
    state.counters[phase_ + "_worst_entry_ms"] = worstOf(entries_) * 1000;
    state.counters[phase_ + "_median_registration_ms"] = medianOf(registrations_) * 1000;
    state.counters[phase_ + "_worst_registration_ms"] = worstOf(registrations_) * 1000;
    if (!steps) return;
    // Any hash's wait for a thread, the crowd's among them, and those of a source within its share, as the honest
    // player's is, until the loop has its checks back; their waits in the listening queue and until their first read.
    for (const server::Step step : {server::Step::kHashWait, server::Step::kCheckWithinShare, server::Step::kQueued,
                                    server::Step::kQueuedWithinShare, server::Step::kFirstReadWithinShare}) {
      const auto at = static_cast<std::size_t>(step);
      state.counters[fmt::format("{}_{}_most_ms", phase_, server::kStepNames[at])] = (*steps)[at];
    }
  }

 private:
  std::string phase_;
  std::vector<double> logins_, entries_, registrations_;
};

// Each iteration is one visit of the honest player to a server that the crowd holds full, after which the crowd takes
// the places back before the next.
void BM_HonestLoginOnAServerFullOfACrowd(benchmark::State& state) {
  const int addresses = static_cast<int>(state.range(0));
  // The cost of the hash of the honest account's password, at which its login is checked; the server hashes what it
  // makes, the registrations, at its own cost.
  const int passwordCost = static_cast<int>(state.range(1));
  // Where more than one, the crowd's addresses are spread over so many networks; where none, they stand in the honest
  // player's own network, and the honest player comes back at once, its last visit's connections still open as it
  // comes, and registers only in the full phase, and only its own few: the crowd spends its network's new accounts.
  const int networks = static_cast<int>(state.range(2));
  const bool isInItsNetwork = networks == bench::kInTheHonestNetwork;
  // Connections from many networks that close as soon as they are made, so many at once, once the crowd holds the
  // server full.
  const int floodInFlight = static_cast<int>(state.range(3));
  std::vector<int> playerIds;
  bench::ShieldedVeteran veteran;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount("honest", std::string(kPassword), server::Preset::kStarter, "Honest");
    for (int index = 0; index < kCrowdAccounts; ++index) {
      playerIds.push_back(
          made.addAccount(fmt::format("crowd{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPassword), "Veteran");
    // The crowd's own stay quick: at the server's own cost its members, coming back as soon as they are ended, end
    // each other's logins while they wait for their checks, and it held 44 and 345 places within the two minutes that
    // it is given, not all.
    bench::hashAtCost(made, {"honest"}, std::string(kPassword), passwordCost);
  });
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const bench::PlaceCrowdProcess crowd(server.port(), addresses, "crowd", playerIds, networks);
  const bench::PlaceCrowdCounts& counts = crowd.counts();
  std::string failure;
  // While the crowd makes its accounts and enters, the honest player visits once a second: its checks share the
  // hashes' threads with the crowd's, which wait in their own source's turns.
  Visits gathering("gathering");
  HonestConnections kept;
  HonestConnections* keeps = isInItsNetwork ? &kept : nullptr;
  for (const auto gathered = Clock::now() + kCrowdFills;
       addresses > 0 && !bench::placesHeld(counts, kLeastHeld, kVisitEvery) && Clock::now() < gathered;) {
    const auto visit = honestVisit(server.port(), "early", gathering.count(), !isInItsNetwork, keeps);
    if (const auto* failed = std::get_if<std::string>(&visit)) {
      failure = "while the crowd gathered, " + *failed;
      break;
    }
    gathering.add(std::get<HonestTimes>(visit), !isInItsNetwork);
  }
  if (failure.empty() && addresses > 0 && !bench::placesHeld(counts, kLeastHeld, kFillsAgain)) {
    return state.SkipWithError(fmt::format("the crowd holds {} places, not all", counts.inGame.load()).c_str());
  }
  const bench::StepWindow::Mosts whileGathering = steps.mostsSinceLast();
  std::this_thread::sleep_for(kCrowdSettles);
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const pid_t serverId = server.process().id();
  const double cpuBefore = bench::cpuSecondsOf(serverId);
  const auto measured = Clock::now();
  const int endingsBefore = counts.endings;
  const int turnedAwayBefore = counts.turnedAway;
  const int endedInGameBefore = counts.endedInGame;
  bench::EmptyFloodProcess flood(server.port(), floodInFlight);
  if (floodInFlight > 0) std::this_thread::sleep_for(kFloodSettles);
  const int floodMadeBefore = flood.counts().made;
  Visits full("full");
  int leastHeld = kPlaces;
  int registered = 0;
  for (auto _ : state) {
    if (!failure.empty()) break;
    leastHeld = std::min(leastHeld, counts.inGame.load());
    const bool registers = !isInItsNetwork || full.count() < server::NewAccountsBySource::kOwnPerAddress;
    const auto visit = honestVisit(server.port(), "newcomer", full.count(), registers, keeps);
    if (const auto* failed = std::get_if<std::string>(&visit)) {
      failure = *failed;
      break;
    }
    const HonestTimes& times = std::get<HonestTimes>(visit);
    full.add(times, registers);
    registered += registers;
    state.SetIterationTime(times.login);
    // The crowd takes back the places that the visit left.
    if (addresses > 0) bench::placesHeld(counts, kRefilled, kFillsAgain);
  }
  const int floodMade = flood.counts().made - floodMadeBefore;
  // Each of the visits' connections may end one of the crowd's players, whose place it takes.
  const int endedByOthers = std::max(0, counts.endedInGame - endedInGameBefore - full.count() - registered);
  flood.stop();
  const double seconds = secondsSince(measured);
  state.counters["server_cores"] = (bench::cpuSecondsOf(serverId) - cpuBefore) / seconds;
  // Where the visits waited, by the server's own count, once the crowd held the server full.
  if (!steps.report(state, seconds) && failure.empty()) failure = "the server turned no turn while it was timed";
  full.failPastTheGoal(failure);
  gathering.failPastTheGoal(failure);
  // A crowd that did not hold the server full, none of whose members were turned away for want of a place, or whose new
  // accounts were never refused, measured nothing of the shares. A crowd of many networks makes only some of what it
  // may, and none of them is refused.
  if (failure.empty() && addresses > 0 && leastHeld < kLeastHeld) {
    failure = fmt::format("the crowd held only {} places when the honest player came", leastHeld);
  }
  if (failure.empty() && addresses > 0 && counts.turnedAway == turnedAwayBefore) {
    failure = "no member of the crowd was turned away";
  }
  if (failure.empty() && addresses > 0 && networks <= 1 && counts.registrationsRefused == 0) {
    failure = "the crowd's new accounts were never refused";
  }
  if (failure.empty() && floodInFlight > 0 && floodMade < kLeastFlood) {
    failure = fmt::format("the flood made only {} connections while the honest player was timed", floodMade);
  }
  if (failure.empty() && floodInFlight > 0 && endedByOthers > kMostEndedByTheFlood) {
    failure = fmt::format("the flood of {} connections ended {} players in the game", floodMade, endedByOthers);
  }
  full.report(state);
  if (addresses > 0) gathering.report(state, &whileGathering);
  state.counters["crowd_least_held"] = addresses > 0 ? leastHeld : 0;
  state.counters["crowd_registered"] = counts.registered.load();
  state.counters["crowd_registrations_refused"] = counts.registrationsRefused.load();
  state.counters["crowd_endings"] = counts.endings - endingsBefore;
  state.counters["crowd_turned_away"] = counts.turnedAway - turnedAwayBefore;
  state.counters["crowd_ended_in_game_by_others"] = endedByOthers;
  state.counters["honest_registered"] = registered;
  if (floodInFlight > 0) state.counters["flood_made"] = floodMade;
  // What the honest veteran held, offline beside the crowd, is as it was.
  server.process().stop();
  if (failure.empty()) failure = veteran.changesIn(server.home());
  if (failure.empty()) return;
  // A run that fails keeps no counters of its own: its figures go to the log beside its failure.
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

BENCHMARK(BM_HonestLoginOnAServerFullOfACrowd)
    // The crowd's addresses: 0 for none, 1 of the honest player's network, 200 of another, or 600 spread over so many
    // networks, or 200 or 254 of the honest player's own (networks 0); the cost of the honest account's password hash,
    // the quick one or the server's own; the networks; and the flood's connections in flight.
    ->ArgNames({"crowd_addresses", "password_cost", "crowd_networks", "flood_in_flight"})
    ->Args({0, 2, 1, 0})
    ->Args({1, 2, 1, 0})
    ->Args({200, 2, 1, 0})
    ->Args({200, 2, 0, 0})
    ->Args({254, 2, 0, 0})
    ->Args({200, 2, 1, 512})
    ->Args({200, 2, 1, 2048})
    ->Args({600, 2, 16, 0})
    ->Args({600, 2, 64, 0})
    ->Args({600, 2, 256, 0})
    ->Args({0, 15, 1, 0})
    ->Args({1, 15, 1, 0})
    ->Args({200, 15, 1, 0})
    ->Args({200, 15, 0, 0})
    ->Args({254, 15, 0, 0})
    ->Args({200, 15, 1, 512})
    ->Args({200, 15, 1, 2048})
    ->Args({600, 15, 16, 0})
    ->Args({600, 15, 64, 0})
    ->Args({600, 15, 256, 0})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
