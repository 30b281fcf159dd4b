// How long an honest player's login, entry and registration take on stockade-server, which runs as a program of its
// own, while a crowd holds every place of it with 600 accounts in the game that beat their hearts and come back as
// soon as they are ended, after making all the new accounts that it may: from one address of the honest player's own
// network, from 200 addresses of another or of its own, and from its 600 addresses spread over many networks; and
// beside it a flood of connections from many networks that close as soon as they are made. The crowd runs in a
// process of its own, apart from the measure, and so does the flood. It fails where the honest login or registration
// takes longer than a player waits for either.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "foundation/time/clock.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/game/attempts.h"
#include "server/local_server.h"
#include "server/net/sources.h"
#include "server/store/secrets.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/password_cost.h"
#include "tools/bench/place_crowd.h"
#include "tools/bench/rogue_logs.h"
#include "tools/bench/run_failures.h"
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
// A crowd of a network's many addresses makes four accounts of each of them past its network's 400 before it enters.
constexpr auto kCrowdFills = std::chrono::seconds(180);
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
// Where the crowd renews its connections, a player of a home of its own (127.0.3.1, which no crowd of these shapes
// holds) enters before the crowd comes, keeps its one connection and asks for its role at each visit; the crowd renews
// so many times at least while the visits are timed, or it renewed nothing.
constexpr std::uint32_t kResidentHost = 0x7F000301;
// Homes of newcomers who come one after another, one each, of the honest player's provider: 127.0.16.1, then
// 127.0.17.1 and on.
constexpr std::uint32_t kGatheringNewcomersFirst = 0x7F001001;
constexpr int kGatheringNewcomersHomes = 240;
constexpr auto kResidentAnswersWithin = std::chrono::seconds(10);
constexpr int kLeastRenewals = 50;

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
// of its own, from `registersFrom`, of the account named so with the visit's number. Where `kept` is given, the last
// visit's connections in it are closed as the new ones are made, and the new ones are kept there in turn. Else the step
// that failed, and how.
std::variant<HonestTimes, std::string> honestVisit(int port, std::string_view accountsNamed, int visit,
                                                   bool registers = true, HonestConnections* kept = nullptr,
                                                   std::uint32_t registersFrom = server::kLoopbackHost) {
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
  RawClient& newcomer = connections.newcomer = RawClient(port, {}, registersFrom);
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
    // The loop's longest turn, by the clock and on a core: a turn that the machine held off its cores is long by the
    // clock alone.
    for (const server::Step step : {server::Step::kHashWait, server::Step::kCheckWithinShare, server::Step::kQueued,
                                    server::Step::kQueuedWithinShare, server::Step::kFirstReadWithinShare,
                                    server::Step::kTurn, server::Step::kTurnOnCpu}) {
      const auto at = static_cast<std::size_t>(step);
      state.counters[fmt::format("{}_{}_most_ms", phase_, server::kStepNames[at])] = (*steps)[at];
    }
  }

 private:
  std::string phase_;
  std::vector<double> logins_, entries_, registrations_;
};

// Each iteration is one visit of the honest player to a server that the crowd holds full, after which the crowd takes
// the places back before the next. Where `newcomerWhileGathering`, a crowd of as many networks as places has the
// newcomer of a home of its own register beside it while all of its networks register at once, as well as after.
void visitAServerFullOfACrowd(benchmark::State& state, bool newcomerWhileGathering) {
  const int addresses = static_cast<int>(state.range(0));
  // The cost of the hash of the honest account's password, at which its login is checked; the server hashes what it
  // makes, the registrations, at its own cost.
  const int passwordCost = static_cast<int>(state.range(1));
  // Where more than one, the crowd's addresses are spread over so many networks; where none, they stand in the honest
  // player's own network, and the honest player comes back at once, its last visit's connections still open as it
  // comes, and registers only in the full phase, and only its own few: the crowd spends its network's new accounts.
  const int networks = static_cast<int>(state.range(2));
  const bool isInItsNetwork = networks == bench::kInTheHonestNetwork;
  // Over as many networks as places, each holds one, and so does the honest player's once it is in: a second place of
  // it, beside its player in the game, would be more than any other holds. The newcomer who registers is of a home of
  // its own (127.0.1.1, which no crowd of this shape holds), and only once the crowd has made its accounts: while all
  // of its networks register at once, a newcomer's hash, of a network with nobody in the game, waits its turn with one
  // of each of theirs.
  const bool isOfAsManyNetworksAsPlaces = networks >= kPlaces;
  const std::uint32_t registersFrom =
      isOfAsManyNetworksAsPlaces ? bench::kPlaceCrowdsNetwork + 1 : server::kLoopbackHost;
  // While so many networks register at once, each visit's newcomer is another, of a home of its own that has made no
  // account this hour (127.0.16.1, then 127.0.17.1 and on), as newcomers are: a home that made one a second would have
  // made more within seconds than each of the crowd's networks, and its next rightly waits behind theirs, as the
  // new accounts are shared out by source.
  const auto newcomersHome = [&](int visit) {
    if (!newcomerWhileGathering) return registersFrom;
    return kGatheringNewcomersFirst + (static_cast<std::uint32_t>(visit % kGatheringNewcomersHomes) << 8);
  };
  const bool registersWhileGathering = !isInItsNetwork && (!isOfAsManyNetworksAsPlaces || newcomerWhileGathering);
  // Connections from many networks that close as soon as they are made, so many at once, once the crowd holds the
  // server full.
  const int floodInFlight = static_cast<int>(state.range(3));
  // Where more than none, the crowd's members in the game each renew their connection once it is so many seconds old,
  // beside a player in the game who keeps its one.
  const auto renewEvery = std::chrono::seconds(state.range(4));
  const bool renews = renewEvery > std::chrono::seconds(0);
  // Past as many networks as places, the crowd's members of a network each take a place by a swap one after another,
  // none ever renewing: beside it too a player in the game keeps its one connection.
  const bool hasResident = renews || networks > kPlaces;
  const int crowdAccounts = std::max(kCrowdAccounts, addresses);
  std::vector<int> playerIds;
  int residentId = 0;
  bench::ShieldedVeteran veteran;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount("honest", std::string(kPassword), server::Preset::kStarter, "Honest");
    residentId = made.addAccount("resident", std::string(kPassword), server::Preset::kStarter, "Resident");
    for (int index = 0; index < crowdAccounts; ++index) {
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
  std::string failure;
  RawClient resident;
  if (hasResident) {
    resident = RawClient(server.port(), {}, kResidentHost);
    if (resident.enterExisting("resident", std::string(kPassword), Clock::now() + kLongestWait) != residentId) {
      return state.SkipWithError("the player in the game could not enter");
    }
  }
  // Whether the player in the game is still served on its one connection; where not, the failure names when.
  const auto residentStays = [&](std::string_view when) {
    if (!hasResident || !failure.empty()) return;
    const auto role = resident.ask<GetRoleReply>(GetRoleRequest{}, Clock::now() + kResidentAnswersWithin);
    if (!role || role->result != FLAG_GET_ROLE_SUCC) {
      failure = fmt::format("the player in the game, who kept its one connection, was ended {}", when);
    }
  };
  const bench::PlaceCrowdProcess crowd(server.port(), addresses, "crowd", playerIds, networks, renewEvery);
  const bench::PlaceCrowdCounts& counts = crowd.counts();
  // While the crowd makes its accounts and enters, the honest player visits once a second: its checks share the
  // hashes' threads with the crowd's, which wait in their own source's turns.
  Visits gathering("gathering");
  // Newcomers past the crowd's first round who registered from first to last while its registrations went on.
  int registeredBesideTheCrowds = 0;
  const auto answeredOfTheCrowd = [&] {
    return counts.registered + counts.registrationsRefused + counts.registrationsUnanswered;
  };
  std::vector<double> inTheFirstRound;  // Registrations of newcomers who came within the crowd's first round.
  double loopWaitedInASlowVisit = 0;    // Seconds.
  int mostAnsweredBeforeANewcomer = 0;  // Of the crowd's registrations, while one of those waited.
  HonestConnections kept;
  HonestConnections* keeps = isInItsNetwork ? &kept : nullptr;
  for (const auto gathered = Clock::now() + kCrowdFills;
       addresses > 0 && !bench::placesHeld(counts, kLeastHeld, kVisitEvery) && Clock::now() < gathered;) {
    const bool isBesideRegistrations = counts.isRegistering;
    const int crowdAnsweredBefore = answeredOfTheCrowd();
    const double loopWaitedBefore = bench::runQueueSecondsOfThread(server.process().id());
    const auto visit = honestVisit(server.port(), "early", gathering.count(), registersWhileGathering, keeps,
                                   newcomersHome(gathering.count()));
    if (const auto* failed = std::get_if<std::string>(&visit)) {
      failure = "while the crowd gathered, " + *failed;
      break;
    }
    const HonestTimes& times = std::get<HonestTimes>(visit);
    const int crowdAnsweredWhile = answeredOfTheCrowd() - crowdAnsweredBefore;
    // What the loop's thread waited for a core within a visit past the goal: the machine's cores, not the order.
    if (std::max(times.login, registersWhileGathering ? times.registration : 0.0) > kHonestMostSeconds) {
      loopWaitedInASlowVisit =
          std::max(loopWaitedInASlowVisit, bench::runQueueSecondsOfThread(server.process().id()) - loopWaitedBefore);
    }
    // A newcomer who came before each of the crowd's networks had its first registration answered ties with those
    // that wait, as one more network that has made none: it waits its turn behind one of each, which the hashes'
    // threads take as fast as the server's cost lets them, and its bound is that count, not the player's second.
    const bool isInTheFirstRound = newcomerWhileGathering && crowdAnsweredBefore < networks;
    if (isInTheFirstRound && crowdAnsweredWhile > networks) {
      failure = fmt::format(
          "while the crowd gathered, a newcomer's registration waited for {} of the crowd's, more "
          "than one of each of its {} networks",
          crowdAnsweredWhile, networks);
      break;
    }
    if (isInTheFirstRound) {
      inTheFirstRound.push_back(times.registration);
      mostAnsweredBeforeANewcomer = std::max(mostAnsweredBeforeANewcomer, crowdAnsweredWhile);
    }
    gathering.add(times, registersWhileGathering && !isInTheFirstRound);
    registeredBesideTheCrowds +=
        registersWhileGathering && !isInTheFirstRound && isBesideRegistrations && counts.isRegistering;
    residentStays(fmt::format("at visit {} while the crowd gathered", gathering.count()));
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
  const int renewalsBefore = counts.renewals;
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
    const auto visit = honestVisit(server.port(), "newcomer", full.count(), registers, keeps, registersFrom);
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
    residentStays(fmt::format("at visit {} once the crowd held the server full", full.count()));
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
  if (failure.empty() && newcomerWhileGathering && registeredBesideTheCrowds == 0) {
    failure = "no newcomer registered past the crowd's first round while its networks registered";
  }
  if (failure.empty() && addresses > 0 && networks <= 1 && counts.registrationsRefused == 0) {
    failure = "the crowd's new accounts were never refused";
  }
  if (failure.empty() && renews && counts.renewals - renewalsBefore < kLeastRenewals) {
    failure = fmt::format("the crowd renewed only {} connections while the honest player was timed",
                          counts.renewals - renewalsBefore);
  }
  if (failure.empty() && floodInFlight > 0 && floodMade < kLeastFlood) {
    failure = fmt::format("the flood made only {} connections while the honest player was timed", floodMade);
  }
  if (failure.empty() && floodInFlight > 0 && endedByOthers > kMostEndedByTheFlood) {
    failure = fmt::format("the flood of {} connections ended {} players in the game", floodMade, endedByOthers);
  }
  full.report(state);
  if (addresses > 0) {
    gathering.report(state, &whileGathering);
    state.counters["gathering_slow_visit_loop_run_queue_ms"] = loopWaitedInASlowVisit * 1000;
  }
  state.counters["crowd_least_held"] = addresses > 0 ? leastHeld : 0;
  state.counters["crowd_registered"] = counts.registered.load();
  state.counters["crowd_registrations_refused"] = counts.registrationsRefused.load();
  state.counters["crowd_endings"] = counts.endings - endingsBefore;
  state.counters["crowd_turned_away"] = counts.turnedAway - turnedAwayBefore;
  state.counters["crowd_ended_in_game_by_others"] = endedByOthers;
  state.counters["honest_registered"] = registered;
  if (newcomerWhileGathering) {
    state.counters["registered_beside_the_crowds"] = registeredBesideTheCrowds;
    state.counters["first_round_registrations"] = static_cast<double>(inTheFirstRound.size());
    state.counters["first_round_worst_registration_ms"] = worstOf(inTheFirstRound) * 1000;
    state.counters["first_round_most_crowd_answered_meanwhile"] = mostAnsweredBeforeANewcomer;
  }
  if (floodInFlight > 0) state.counters["flood_made"] = floodMade;
  if (renews) state.counters["crowd_renewals"] = counts.renewals - renewalsBefore;
  // What the honest veteran held, offline beside the crowd, is as it was.
  server.process().stop();
  if (failure.empty()) failure = veteran.changesIn(server.home());
  if (failure.empty()) return;
  // A run that fails keeps no counters of its own: its figures go to the log beside its failure.
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

void BM_HonestLoginOnAServerFullOfACrowd(benchmark::State& state) { visitAServerFullOfACrowd(state, false); }

BENCHMARK(BM_HonestLoginOnAServerFullOfACrowd)
    // The crowd's addresses: 0 for none, 1 of the honest player's network, 200 of another, or 600 spread over so many
    // networks, or 1,100 over as many, past twice the places, or 200 or 254 of the honest player's own (networks 0);

    // the cost of the honest account's password hash, the quick one or the server's own; the networks; the flood's
    // connections in flight; and how often the crowd's members in the game renew their connections, beside a player in
    // the game who keeps its one (0 for never).
    ->ArgNames({"crowd_addresses", "password_cost", "crowd_networks", "flood_in_flight", "renews_s"})
    ->Args({0, 2, 1, 0, 0})
    ->Args({1, 2, 1, 0, 0})
    ->Args({200, 2, 1, 0, 0})
    ->Args({200, 2, 0, 0, 0})
    ->Args({254, 2, 0, 0, 0})
    ->Args({200, 2, 1, 512, 0})
    ->Args({200, 2, 1, 2048, 0})
    ->Args({600, 2, 16, 0, 0})
    ->Args({600, 2, 64, 0, 0})
    ->Args({600, 2, 256, 0, 0})
    ->Args({600, 2, 512, 0, 0})
    ->Args({600, 2, 256, 0, 3})
    ->Args({600, 2, 512, 0, 3})
    ->Args({1100, 2, 1100, 0, 0})
    ->Args({0, 15, 1, 0, 0})
    ->Args({1, 15, 1, 0, 0})
    ->Args({200, 15, 1, 0, 0})
    ->Args({200, 15, 0, 0, 0})
    ->Args({254, 15, 0, 0, 0})
    ->Args({200, 15, 1, 512, 0})
    ->Args({200, 15, 1, 2048, 0})
    ->Args({600, 15, 16, 0, 0})
    ->Args({600, 15, 64, 0, 0})
    ->Args({600, 15, 256, 0, 0})
    ->Args({600, 15, 512, 0, 0})
    ->Args({1100, 15, 1100, 0, 0})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A player of a home of its own who comes once a crowd of as many networks as places, one each, holds the server full
// and holds still, its members coming back as soon as they are ended, or who was there before it: it stays in the game
// over several of the rests of those that made way, for it and then for each other. Each iteration is a look at whether
// it is still served, every few seconds from its entry, and its time that look's answer. It fails where the player was
// ended, naming how long after its entry, where the crowd held fewer than all the places but the player's, where none
// of its members was turned away, or where none that made way took a place back once its rest was over.
void BM_PlayerWhoCameAfterACrowdThatHoldsStill(benchmark::State& state) {
  constexpr auto kLookEvery = std::chrono::seconds(5);
  // The crowd's networks, one account each, as many as places or more; and where given, so many milliseconds apart, a
  // network new to the server comes after the player, one account each too, for as long as the looks last: one a
  // second, or four, so that its swaps hold half the places well within the looks at 512.
  const int networks = static_cast<int>(state.range(0));
  const auto freshEvery = std::chrono::milliseconds(state.range(1));
  // Where given, the player enters first, and the crowd fills the places but its own.
  const bool playerFirst = state.range(2) != 0;
  // Where given, the player comes while the crowd's burst still comes in, as soon as it holds the places, and so many
  // networks more of it come just after the player, one account each: the rest of a burst of more than twice the
  // places within a login's time, among which the player is the latest of the swaps on their way in.
  const int late = static_cast<int>(state.range(3));
  // Where given, the stream's first network comes so many milliseconds after the player's entry, each coming alone
  // where they come more than two seconds apart; or, where less than none, so long before it, the player coming within
  // a stream under way.
  const auto freshAfter = std::chrono::milliseconds(state.range(4));
  const auto freshBefore = std::max(std::chrono::milliseconds(0), -freshAfter);
  const int crowdHolds = playerFirst ? kPlaces - 1 : kPlaces;
  const int fresh = freshEvery.count() > 0
                        ? std::max(1, static_cast<int>((state.max_iterations * kLookEvery + freshBefore) / freshEvery))
                        : 0;
  std::vector<int> playerIds;
  std::vector<int> freshIds;
  std::vector<int> lateIds;
  int residentId = 0;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    residentId = made.addAccount("resident", std::string(kPassword), server::Preset::kStarter, "Resident");
    for (int index = 0; index < networks; ++index) {
      playerIds.push_back(
          made.addAccount(fmt::format("crowd{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
    for (int index = 0; index < fresh; ++index) {
      freshIds.push_back(
          made.addAccount(fmt::format("fresh{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
    for (int index = 0; index < late; ++index) {
      lateIds.push_back(
          made.addAccount(fmt::format("late{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
  });
  RawClient resident;
  auto entering = Clock::now();
  const auto enters = [&] {
    resident = RawClient(server.port(), {}, kResidentHost);
    entering = Clock::now();
    return resident.enterExisting("resident", std::string(kPassword), entering + kLongestWait) == residentId;
  };
  if (playerFirst && !enters()) return state.SkipWithError("the player could not enter the empty server");
  const double firstEntry = secondsSince(entering);
  const bench::PlaceCrowdProcess crowd(server.port(), networks, "crowd", playerIds, networks);
  const bench::PlaceCrowdCounts& counts = crowd.counts();
  if (!bench::placesHeld(counts, crowdHolds, kCrowdFills)) {
    return state.SkipWithError(fmt::format("the crowd holds {} places, not all", counts.inGame.load()).c_str());
  }
  if (late == 0) std::this_thread::sleep_for(kCrowdSettles);
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const pid_t serverId = server.process().id();
  const double cpuBefore = bench::cpuSecondsOf(serverId);
  const int endedBefore = counts.endedInGame;
  const int turnedAwayBefore = counts.turnedAway;
  std::optional<bench::PlaceCrowdProcess> stream;
  const auto streamComes = [&] {
    stream.emplace(server.port(), fresh, "fresh", freshIds, fresh, Clock::duration{}, freshEvery, networks);
  };
  if (freshBefore.count() > 0) {
    streamComes();
    std::this_thread::sleep_for(freshBefore);
  }
  if (!playerFirst && !enters()) return state.SkipWithError("the player could not enter the full server");
  const double entry = playerFirst ? firstEntry : secondsSince(entering);
  if (freshAfter.count() > 0) std::this_thread::sleep_for(freshAfter);
  if (!stream) streamComes();
  // A member a millisecond, so that the whole rest comes within a login's time, with no accounts made first.
  const bench::PlaceCrowdProcess rest(server.port(), late, "late", lateIds, late, {}, std::chrono::milliseconds(1),
                                      networks + fresh);
  std::string failure;
  std::vector<double> answers;
  int leastHeld = kPlaces;
  auto nextLook = Clock::now();
  for (auto _ : state) {
    if (!failure.empty()) break;
    nextLook += kLookEvery;
    std::this_thread::sleep_until(nextLook);
    leastHeld = std::min(leastHeld, counts.inGame + stream->counts().inGame + rest.counts().inGame);
    const auto asked = Clock::now();
    const auto role = resident.ask<GetRoleReply>(GetRoleRequest{}, asked + kResidentAnswersWithin);
    if (!role || role->result != FLAG_GET_ROLE_SUCC) {
      failure = fmt::format("the player who came {} the crowd was ended within {:.0f} s of its entry",
                            playerFirst ? "before" : "after", secondsSince(entering));
      break;
    }
    answers.push_back(secondsSince(asked));
    state.SetIterationTime(answers.back());
  }
  const double seconds = secondsSince(entering);
  state.counters["server_cores"] = (bench::cpuSecondsOf(serverId) - cpuBefore) / seconds;
  if (!steps.report(state, seconds) && failure.empty()) failure = "the server turned no turn while it was timed";
  // The player's entry ended one of the crowd; each place taken back after a rest, another.
  const int ended = counts.endedInGame - endedBefore;
  // Beside a stream, the crowd and the stream together hold all but the player's. A crowd of more networks than places
  // has some of its members that made way on their way in at any look, each holding a place outside the game, as
  // those that came back take each other's places: it holds kLeastHeld in the game at the least.
  const int streamHeld = stream->counts().inGame;
  if (failure.empty() && leastHeld < (networks > kPlaces ? kLeastHeld : crowdHolds - 2)) {
    failure = fmt::format("the crowd held only {} places beside the player", leastHeld);
  }
  if (failure.empty() && counts.turnedAway == turnedAwayBefore) failure = "no member of the crowd was turned away";
  if (failure.empty() && ended < 2) failure = "no member of the crowd that made way took a place back after its rest";
  if (failure.empty() && fresh > 0 && stream->counts().entries < fresh / 2) {
    failure = fmt::format("only {} of the stream's {} networks entered", stream->counts().entries.load(), fresh);
  }
  if (failure.empty() && late > 0 && rest.counts().entries < late) {
    failure = fmt::format("only {} of the rest's {} networks entered", rest.counts().entries.load(), late);
  }
  state.counters["entry_ms"] = entry * 1000;
  state.counters["looks"] = static_cast<double>(answers.size());
  state.counters["held_s"] = seconds;
  state.counters["median_answer_ms"] = medianOf(answers) * 1000;
  state.counters["worst_answer_ms"] = worstOf(answers) * 1000;
  state.counters["crowd_least_held"] = leastHeld;
  state.counters["crowd_ended_in_game"] = ended;
  state.counters["crowd_turned_away"] = counts.turnedAway - turnedAwayBefore;
  if (fresh > 0) state.counters["stream_entries"] = stream->counts().entries.load();
  if (fresh > 0) state.counters["stream_held_at_end"] = streamHeld;
  if (late > 0) state.counters["rest_entries"] = rest.counts().entries.load();
  if (failure.empty()) return;
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

// Three rests and a half of looks: beside a crowd of as many networks as places, of more than twice as many, and of as
// many and a new network each second or four each second; beside a crowd of more than twice as many and a new network
// each fifth second or four each second, which come while the swaps of the crowd's own hold half of the places (the
// second is what a crowd can still do: see the docs); where the player was
// there first, beside a crowd of one network fewer than the places and six new networks a second; and where the player
// came within the burst of a crowd of more than twice the places, 128 networks more of it just after the player; and
// beside a crowd of more than twice as many, a new network alone each fifth second from three seconds after the
// player's entry, or one each second since 9.5 s before it, the player coming within that stream half a second after
// one.
BENCHMARK(BM_PlayerWhoCameAfterACrowdThatHoldsStill)
    ->ArgNames({"crowd_networks", "fresh_every_ms", "player_first", "late_networks", "fresh_after_ms"})
    ->Args({kPlaces, 0, 0, 0, 0})
    ->Args({1100, 0, 0, 0, 0})
    ->Args({kPlaces, 1000, 0, 0, 0})
    ->Args({kPlaces, 250, 0, 0, 0})
    ->Args({1100, 5000, 0, 0, 0})
    ->Args({1100, 250, 0, 0, 0})
    ->Args({kPlaces - 1, 167, 1, 0, 0})
    ->Args({1100, 0, 0, 128, 0})
    ->Args({1100, 5000, 0, 0, 3000})
    ->Args({1100, 1000, 0, 0, -9500})
    ->Iterations(7 * 60 / 2 / 5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Six players of one provider, each from a /24 of its own within 127.255.0.0/16, who come 3 s apart once a crowd of
// 1,100 networks spread round 254 other /16s, about two places a /16, holds the server full and holds still, its
// members coming back as soon as they are ended, or beside a new network of the crowd each fifth second: every one of
// them stays in the game. Each iteration is a look at all six, every few seconds from the last one's entry, and its
// time the slowest answer of that look. It fails where a player was ended, naming which and how long after its entry,
// where the crowd held fewer than all the places but the players', where none of its members was turned away, or
// where the stream's networks did not come.
void BM_PlayersOfOneBlockBesideACrowdSpreadOverManyBlocks(benchmark::State& state) {
  constexpr auto kLookEvery = std::chrono::seconds(5);
  constexpr int kPlayers = 6;
  constexpr auto kPlayersApart = std::chrono::seconds(3);
  constexpr std::uint32_t kPlayersBlock = 0x7FFF0001;  // 127.255.0.1, then 127.255.1.1 and on.
  const int networks = static_cast<int>(state.range(0));
  const int blocks = static_cast<int>(state.range(1));  // 0 for the crowd's networks filling each /16 in turn.
  const auto freshEvery = std::chrono::milliseconds(state.range(2));
  const int fresh =
      freshEvery.count() > 0 ? std::max(1, static_cast<int>(state.max_iterations * kLookEvery / freshEvery)) : 0;
  std::vector<int> crowdIds;
  std::vector<int> freshIds;
  std::vector<int> playerIds;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int index = 0; index < kPlayers; ++index) {
      playerIds.push_back(made.addAccount(fmt::format("player{}", index), std::string(kPassword),
                                          server::Preset::kStarter, fmt::format("Player {}", index)));
    }
    for (int index = 0; index < networks; ++index) {
      crowdIds.push_back(
          made.addAccount(fmt::format("crowd{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
    for (int index = 0; index < fresh; ++index) {
      freshIds.push_back(
          made.addAccount(fmt::format("fresh{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
  });
  const bench::PlaceCrowdProcess crowd(server.port(), networks, "crowd", crowdIds, networks, {}, {}, 0, false, blocks);
  const bench::PlaceCrowdCounts& counts = crowd.counts();
  if (!bench::placesHeld(counts, kPlaces, kCrowdFills)) {
    return state.SkipWithError(fmt::format("the crowd holds {} places, not all", counts.inGame.load()).c_str());
  }
  std::this_thread::sleep_for(kCrowdSettles);
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const pid_t serverId = server.process().id();
  const double cpuBefore = bench::cpuSecondsOf(serverId);
  const int turnedAwayBefore = counts.turnedAway;
  std::optional<bench::PlaceCrowdProcess> stream;
  std::vector<RawClient> players(kPlayers);
  std::vector<Clock::time_point> entered(kPlayers);
  std::vector<double> entries;
  for (int index = 0; index < kPlayers; ++index) {
    if (index > 0) std::this_thread::sleep_for(kPlayersApart);
    auto& player = players[static_cast<std::size_t>(index)];
    player = RawClient(server.port(), {}, kPlayersBlock + (static_cast<std::uint32_t>(index) << 8));
    entered[static_cast<std::size_t>(index)] = Clock::now();
    if (player.enterExisting(fmt::format("player{}", index), std::string(kPassword), Clock::now() + kLongestWait) !=
        playerIds[static_cast<std::size_t>(index)]) {
      return state.SkipWithError(fmt::format("player {} could not enter the full server", index).c_str());
    }
    entries.push_back(secondsSince(entered[static_cast<std::size_t>(index)]));
    if (index == 0 && fresh > 0) {
      stream.emplace(server.port(), fresh, "fresh", freshIds, fresh, Clock::duration{}, freshEvery, networks, false,
                     blocks);
    }
  }
  std::string failure;
  std::vector<double> answers;
  int leastHeld = kPlaces;
  auto nextLook = Clock::now();
  for (auto _ : state) {
    if (!failure.empty()) break;
    nextLook += kLookEvery;
    std::this_thread::sleep_until(nextLook);
    leastHeld = std::min(leastHeld, counts.inGame + (stream ? stream->counts().inGame.load() : 0));
    double slowest = 0;
    for (int index = 0; index < kPlayers && failure.empty(); ++index) {
      const auto asked = Clock::now();
      const auto role =
          players[static_cast<std::size_t>(index)].ask<GetRoleReply>(GetRoleRequest{}, asked + kResidentAnswersWithin);
      if (!role || role->result != FLAG_GET_ROLE_SUCC) {
        failure = fmt::format("player {} was ended within {:.0f} s of its entry", index,
                              secondsSince(entered[static_cast<std::size_t>(index)]));
      }
      slowest = std::max(slowest, secondsSince(asked));
    }
    answers.push_back(slowest);
    state.SetIterationTime(slowest);
  }
  const double seconds = secondsSince(entered.front());
  state.counters["server_cores"] = (bench::cpuSecondsOf(serverId) - cpuBefore) / seconds;
  if (!steps.report(state, seconds) && failure.empty()) failure = "the server turned no turn while it was timed";
  if (failure.empty() && leastHeld < kLeastHeld) {
    failure = fmt::format("the crowd held only {} places beside the players", leastHeld);
  }
  if (failure.empty() && counts.turnedAway == turnedAwayBefore) failure = "no member of the crowd was turned away";
  if (failure.empty() && fresh > 0 && stream->counts().entries < fresh / 2) {
    failure = fmt::format("only {} of the stream's {} networks entered", stream->counts().entries.load(), fresh);
  }
  state.counters["slowest_entry_ms"] = worstOf(entries) * 1000;
  state.counters["looks"] = static_cast<double>(answers.size());
  state.counters["held_s"] = seconds;
  state.counters["worst_answer_ms"] = worstOf(answers) * 1000;
  state.counters["crowd_least_held"] = leastHeld;
  state.counters["crowd_turned_away"] = counts.turnedAway - turnedAwayBefore;
  if (fresh > 0) state.counters["stream_entries"] = stream->counts().entries.load();
  if (failure.empty()) return;
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

// Two rests of looks: beside the crowd spread round 254 /16s holding still, and beside a new network of it each fifth
// second; and beside the crowd of as many networks filling each /16 in turn.
BENCHMARK(BM_PlayersOfOneBlockBesideACrowdSpreadOverManyBlocks)
    ->ArgNames({"crowd_networks", "crowd_blocks", "fresh_every_ms"})
    ->Args({1100, 254, 0})
    ->Args({1100, 254, 5000})
    ->Args({1100, 0, 0})
    ->Iterations(2 * 60 / 5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A player of a home of its own who entered before a crowd of networks of one place each filled the server, and whose
// phone loses its network now and then: it logs in again every so often on a fresh connection, as our client does,
// closing the old one first, or, where its old connection is let go only as the new one is made, opening the new one
// first. Each iteration is one login again, trying again each second where it is turned away, and its time from the
// first try to the entry; between them the player is looked at every 5 s, five times: so it logs in again about every
// 25 s, less often than a client that renews its connections comes back (see `SharedPlaces::kComebacksOfARenewal`).
// It fails where a login again is turned away, or takes more than kLoginAgainWithin from its first try to the entry,
// where the player is ended between them, or where the crowd did not hold all the places but the player's.
constexpr auto kLoginAgainWithin = std::chrono::seconds(1);
constexpr auto kBeatWhileGathering = std::chrono::seconds(2);

void BM_PlayerWhoLogsInAgainOnAFullServer(benchmark::State& state) {
  const int networks = static_cast<int>(state.range(0));
  const bool closesFirst = state.range(1) != 0;
  constexpr auto kLookEvery = std::chrono::seconds(5);
  constexpr int kLooksBetween = 5;
  constexpr int kMostTries = 30;
  std::vector<int> playerIds;
  int residentId = 0;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    residentId = made.addAccount("resident", std::string(kPassword), server::Preset::kStarter, "Resident");
    for (int index = 0; index < networks; ++index) {
      playerIds.push_back(
          made.addAccount(fmt::format("crowd{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
  });
  RawClient resident(server.port(), {}, kResidentHost);
  if (resident.enterExisting("resident", std::string(kPassword), Clock::now() + kLongestWait) != residentId) {
    return state.SkipWithError("the player could not enter");
  }
  const bench::PlaceCrowdProcess crowd(server.port(), networks, "crowd", playerIds, networks);
  const bench::PlaceCrowdCounts& counts = crowd.counts();
  const int fills = std::min(networks, kPlaces - 1);
  // The player beats its heart while the crowd makes its accounts and enters.
  for (const auto gathered = Clock::now() + kCrowdFills; !bench::placesHeld(counts, fills, kBeatWhileGathering);) {
    const auto role = resident.ask<GetRoleReply>(GetRoleRequest{}, Clock::now() + kResidentAnswersWithin);
    if (!role || role->result != FLAG_GET_ROLE_SUCC) {
      return state.SkipWithError(
          fmt::format("the player was ended while the crowd gathered, holding {}", counts.inGame.load()).c_str());
    }
    if (Clock::now() >= gathered) {
      return state.SkipWithError(fmt::format("the crowd holds {} places, not all", counts.inGame.load()).c_str());
    }
  }
  std::this_thread::sleep_for(kCrowdSettles);
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const pid_t serverId = server.process().id();
  const double cpuBefore = bench::cpuSecondsOf(serverId);
  const auto measured = Clock::now();
  std::string failure;
  std::vector<double> logins;
  std::vector<double> tries;
  int leastHeld = kPlaces;
  for (auto _ : state) {
    if (!failure.empty()) break;
    for (int look = 0; look < kLooksBetween && failure.empty(); ++look) {
      std::this_thread::sleep_for(kLookEvery);
      leastHeld = std::min(leastHeld, counts.inGame.load());
      const auto role = resident.ask<GetRoleReply>(GetRoleRequest{}, Clock::now() + kResidentAnswersWithin);
      if (!role || role->result != FLAG_GET_ROLE_SUCC) {
        failure = fmt::format("the player was ended {:.0f} s after its {}th login again", secondsSince(measured),
                              logins.size());
      }
    }
    if (!failure.empty()) break;
    const auto start = Clock::now();
    int tried = 0;
    for (bool isIn = false; !isIn && tried < kMostTries; ++tried) {
      if (tried > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
      if (closesFirst) resident = RawClient();
      resident = RawClient(server.port(), {}, kResidentHost);
      const auto deadline = Clock::now() + kLongestWait;
      const auto login = resident.ask<LoginReply>(LoginRequest{"resident", std::string(kPassword)}, deadline);
      const auto role = login && login->result == FLAG_LOGIN_SUCC
                            ? resident.ask<GetRoleReply>(GetRoleRequest{}, deadline)
                            : std::nullopt;
      const auto entered = role && role->result == FLAG_GET_ROLE_SUCC
                               ? resident.ask<EnterReply>(EnterRequest{role->playerId}, deadline)
                               : std::nullopt;
      isIn = entered && entered->result == FLAG_ENTER_SUCC;
    }
    tries.push_back(tried);
    logins.push_back(secondsSince(start));
    state.SetIterationTime(logins.back());
    if (tried > 1 || logins.back() > std::chrono::duration<double>(kLoginAgainWithin).count()) {
      failure =
          fmt::format("the player's {}th login again took {} tries, {:.3f} s", logins.size(), tried, logins.back());
    }
  }
  const double seconds = secondsSince(measured);
  state.counters["server_cores"] = (bench::cpuSecondsOf(serverId) - cpuBefore) / seconds;
  if (!steps.report(state, seconds) && failure.empty()) failure = "the server turned no turn while it was timed";
  if (failure.empty() && leastHeld < fills - 2) {
    failure = fmt::format("the crowd held only {} places beside the player", leastHeld);
  }
  state.counters["logins_again"] = static_cast<double>(logins.size());
  state.counters["median_login_again_ms"] = medianOf(logins) * 1000;
  state.counters["worst_login_again_ms"] = worstOf(logins) * 1000;
  state.counters["most_tries"] = worstOf(tries);
  state.counters["crowd_least_held"] = leastHeld;
  state.counters["crowd_ended_in_game"] = counts.endedInGame.load();
  state.counters["crowd_turned_away"] = counts.turnedAway.load();
  if (failure.empty()) return;
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

BENCHMARK(BM_PlayerWhoLogsInAgainOnAFullServer)
    ->ArgNames({"crowd_networks", "closes_first"})
    ->Args({511, 0})
    ->Args({511, 1})
    ->Args({600, 0})
    ->Args({600, 1})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Beside a crowd of more than twice the places, whose members that made way come back as their rests run out, for
// more than six rests: a player's standing that its logins again wear away shows within the first three.
BENCHMARK(BM_PlayerWhoLogsInAgainOnAFullServer)
    ->ArgNames({"crowd_networks", "closes_first"})
    ->Args({1100, 0})
    ->Args({1100, 1})
    ->Iterations(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A newcomer registers once a second, each of a home of its own that has made none this hour, while a crowd of as many
// networks as places registers its accounts at once and enters, and then beside the full server, from one home: its
// hash must wait for no more than one of each of the crowd's networks' first registrations, and never behind the
// registrations of networks that have made accounts already, whether or not they have players in the game. It fails
// where no newcomer registered wholly while the crowd's networks registered.
void BM_NewcomerRegistersWhileManyNetworksRegister(benchmark::State& state) { visitAServerFullOfACrowd(state, true); }

BENCHMARK(BM_NewcomerRegistersWhileManyNetworksRegister)
    // As `HonestLoginOnAServerFullOfACrowd`'s: 600 addresses over 512 networks, at either cost.
    ->ArgNames({"crowd_addresses", "password_cost", "crowd_networks", "flood_in_flight", "renews_s"})
    ->Args({600, 2, 512, 0, 0})
    ->Args({600, 15, 512, 0, 0})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the server keeps of the sources that have left, beside a flood of connections from addresses that none came
// from before, each of which sends a byte, so that the loop takes it, and closes, from processes of their own, with
// nobody else on the server but an honest player who enters before it and again after it. Where the flood's
// connections hold their places a while before they close, longer than `SharedPlaces::kComingIn`, the server
// remembers each of their sources, network and address, once it has gone, so that a flood of so many new sources fills
// those books to their cap. It gives what the server allocated by its own count before, at the most while the flood
// lasted, and a few seconds after it, and its resident memory, and by the server's own counts the connections that the
// loop took and the sources that its books remembered at most; it fails where the allocation grew by more than
// kMostGrownByTheFloodMiB at any time, or by more than kMostKeptAfterTheFloodMiB once the flood had gone, where the
// loop took fewer than kLeastTakenASecond of the flood's connections a second, or, of a flood that holds, fewer than
// kLeastHeldASecond, where such a flood did not fill the books, where they remembered more than their cap, or where
// the honest entry failed.
constexpr double kMostGrownByTheFloodMiB = 4;
constexpr double kMostKeptAfterTheFloodMiB = 2;
constexpr int kLeastTakenASecond = 1000;
constexpr int kLeastHeldASecond = 50;
constexpr auto kAfterTheFlood = std::chrono::seconds(3);

void BM_RememberedBesideAFloodOfNewAddresses(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  const int inFlight = static_cast<int>(state.range(1));
  const auto floodFor = std::chrono::seconds(state.range(2));
  const auto hold = std::chrono::milliseconds(state.range(3));
  const bool holds = hold.count() > 0;
  // Each of its four books, of networks and of addresses that have gone and that have made way.
  constexpr auto kBooksCap = 4 * server::SharedPlaces::kMostRemembered;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount("honest", std::string(kPassword), server::Preset::kStarter, "Honest");
  });
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const pid_t serverId = server.process().id();
  std::string failure;
  const auto enters = [&](std::string_view when) {
    const auto visit = honestVisit(server.port(), "", 0, false);
    if (const auto* failed = std::get_if<std::string>(&visit); failed && failure.empty()) {
      failure = fmt::format("{} {}", when, *failed);
    }
  };
  enters("before the flood,");
  std::this_thread::sleep_for(std::chrono::seconds(1));  // The server counts what it allocated every tenth of one.
  const double before = steps.allocatedMiB();
  const double residentBefore = bench::memoryMiBOf(serverId, "VmRSS:");
  const std::uint64_t takenBefore = steps.countOf(server::Step::kQueued);
  const std::uint64_t closedBefore = steps.countOf(server::Step::kClosedUntaken);
  double most = before;
  int sent = 0;
  int held = 0;
  int ended = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    std::vector<std::unique_ptr<bench::NewAddressFloodProcess>> floods;
    for (int process = 0; process < processes; ++process) {
      floods.push_back(
          std::make_unique<bench::NewAddressFloodProcess>(server.port(), inFlight, process, processes, hold));
    }
    while (Clock::now() < start + floodFor) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      most = std::max(most, steps.allocatedMiB());
    }
    for (const auto& flood : floods) {
      sent += flood->counts().sent;
      held += flood->counts().held;
      ended += flood->counts().ended;
    }
    floods.clear();
    state.SetIterationTime(secondsSince(start));
  }
  const double seconds = secondsSince(start);
  const auto taken = static_cast<double>(steps.countOf(server::Step::kQueued) - takenBefore);
  const auto closedUntaken = static_cast<double>(steps.countOf(server::Step::kClosedUntaken) - closedBefore);
  const auto rememberedMost = static_cast<double>(steps.held()->mostRememberedSources.load());
  std::this_thread::sleep_for(kAfterTheFlood);
  const double after = steps.allocatedMiB();
  enters("after the flood,");
  state.counters["flood_sent"] = sent;
  state.counters["flood_held"] = held;
  state.counters["flood_ended_by_the_server"] = ended;
  state.counters["taken_by_the_loop"] = taken;
  state.counters["taken_a_s"] = taken / seconds;
  // Those that had closed before the loop came to them, which the listener's thread closed in its turn.
  state.counters["closed_before_taken"] = closedUntaken;
  state.counters["remembered_most"] = rememberedMost;
  state.counters["allocated_before_MiB"] = before;
  state.counters["allocated_most_during_MiB"] = most;
  state.counters["allocated_after_MiB"] = after;
  state.counters["resident_before_MiB"] = residentBefore;
  state.counters["resident_after_MiB"] = bench::memoryMiBOf(serverId, "VmRSS:");
  state.counters["resident_high_water_MiB"] = bench::memoryMiBOf(serverId, "VmHWM:");
  if (!steps.report(state, seconds) && failure.empty()) failure = "the server turned no turn while it was timed";
  const double leastTaken = (holds ? kLeastHeldASecond : kLeastTakenASecond) * seconds;
  if (failure.empty() && taken < leastTaken) {
    failure = fmt::format("the loop took only {:.0f} of the flood's connections in {:.0f} s, fewer than {:.0f}", taken,
                          seconds, leastTaken);
  }
  if (failure.empty() && holds && rememberedMost < server::SharedPlaces::kMostRemembered) {
    failure =
        fmt::format("the server remembered at most {:.0f} sources of the flood's {:.0f}, short of a book's cap {}",
                    rememberedMost, taken, server::SharedPlaces::kMostRemembered);
  }
  if (failure.empty() && rememberedMost > kBooksCap) {
    failure = fmt::format("the server remembered {:.0f} sources, past its books' cap of {}", rememberedMost, kBooksCap);
  }
  if (failure.empty() && most - before > kMostGrownByTheFloodMiB) {
    failure = fmt::format("beside {:.0f} new addresses the server's allocation grew by {:.1f} MiB, past {:g}", taken,
                          most - before, kMostGrownByTheFloodMiB);
  }
  if (failure.empty() && after - before > kMostKeptAfterTheFloodMiB) {
    failure = fmt::format("{} s after the flood the server still held {:.1f} MiB more than before it, past {:g}",
                          kAfterTheFlood.count(), after - before, kMostKeptAfterTheFloodMiB);
  }
  if (failure.empty()) return;
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

BENCHMARK(BM_RememberedBesideAFloodOfNewAddresses)
    // The flood's processes, the connections that each keeps in flight, for how long it floods, and how long each of
    // its connections holds its place before it closes.
    ->ArgNames({"flood_processes", "in_flight_each", "flood_s", "hold_ms"})
    ->Args({4, 64, 60, 0})
    ->Args({4, 96, 60, 2500})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The hour's new accounts spent by a crowd of more networks than the room that all sources share, in a process of its
// own: two addresses of each network, a thread of each, registering as many as a connection may on connection after
// connection until the server refuses, and then asking again every kSpentAsksEvery as long as it runs. Once the crowd
// has made all that the shared room holds, a newcomer of a network of its own registers, ten times, each from another
// such network: each must be made within kHonestMostSeconds. The server hashes at the quick cost or at its own
// (`password_cost:15`), where the crowd's 10,000 hashes take its hashing threads minutes.
constexpr std::uint32_t kSpendersFirstNetwork = 0x7F040000;   // 127.4.0.0/24, then 127.4.1.0/24 and on.
constexpr std::uint32_t kNewcomersFirstNetwork = 0x7F050001;  // 127.5.0.1, then 127.5.1.1 and on.
constexpr auto kSpentWithin = std::chrono::seconds(900);
constexpr auto kSpentAsksEvery = std::chrono::milliseconds(50);

struct SpendersCounts {
  std::atomic<int> made = 0;
  std::atomic<int> refused = 0;
  std::atomic<int> failed = 0;          // Unanswered, or ended before an answer.
  std::atomic<int> spentAddresses = 0;  // Addresses that the server has refused once.
};

void spendersCrowd(int port, int networks, SpendersCounts& counts) {
  std::vector<std::jthread> members;
  for (int address = 0; address < 2 * networks; ++address) {
    members.emplace_back([port, address, &counts] {
      const std::uint32_t from = kSpendersFirstNetwork | static_cast<std::uint32_t>(address / 2) << 8 |
                                 static_cast<std::uint32_t>(address % 2 + 1);
      bool isSpent = false;
      for (int named = 0;;) {
        try {
          RawClient client(port, {}, from);
          for (int each = 0; each < server::Limits::kRegistrationsPerConnection; ++each) {
            client.send(RegisterRequest{fmt::format("s{:03}x{:06}", address, named++), std::string(kPassword)});
          }
          for (int each = 0; each < server::Limits::kRegistrationsPerConnection; ++each) {
            const auto answer = client.awaitUntil<RegisterReply>(Clock::now() + kLongestWait);
            if (!answer) {
              ++counts.failed;
              break;
            }
            if (answer->result == FLAG_ACC_CREATE_SUCC) {
              ++counts.made;
            } else {
              ++counts.refused;
              if (!std::exchange(isSpent, true)) ++counts.spentAddresses;
            }
          }
        } catch (const std::exception&) {
          ++counts.failed;
        }
        if (isSpent) std::this_thread::sleep_for(kSpentAsksEvery);
      }
    });
  }
}

void BM_HonestNewcomerAfterACrowdSpendsTheHour(benchmark::State& state) {
  const int networks = static_cast<int>(state.range(0));
  const int passwordCost = static_cast<int>(state.range(1));
  bench::StepWindow steps;
  std::vector<std::string> flags = steps.flags();
  flags.insert(flags.end(), {"--password-cost", std::to_string(passwordCost)});
  bench::ShieldedVeteran veteran;
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPassword), "Veteran");
  });
  const int port = server.port();
  const auto begun = Clock::now();
  ForkedCrowd<SpendersCounts> crowd(true, [&](SpendersCounts& counts) { spendersCrowd(port, networks, counts); });
  const SpendersCounts& counts = crowd.counts();
  using NewAccounts = server::NewAccountsBySource;
  // Every address has been refused: the shared room is spent, and nothing of the crowd is still on its way.
  while (counts.spentAddresses < 2 * networks && Clock::now() < begun + kSpentWithin) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double spentSeconds = secondsSince(begun);
  if (counts.spentAddresses < 2 * networks || counts.made < NewAccounts::kShared) {
    return state.SkipWithError(fmt::format("the crowd made {} accounts in {:.0f} s, {} of its {} addresses refused",
                                           counts.made.load(), spentSeconds, counts.spentAddresses.load(), 2 * networks)
                                   .c_str());
  }
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const int madeBefore = counts.made;
  const int refusedBefore = counts.refused;
  const auto measured = Clock::now();
  const double cpuBefore = bench::cpuSecondsOf(server.process().id());
  std::vector<double> took;
  std::string failure;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::uint32_t from = kNewcomersFirstNetwork | static_cast<std::uint32_t>(took.size()) << 8;
    RawClient newcomer(port, {}, from);
    const auto made = newcomer.ask<RegisterReply>(
        RegisterRequest{fmt::format("newcomer{:02}", took.size()), std::string(kPassword)}, start + kLongestWait);
    if (!made || made->result != FLAG_ACC_CREATE_SUCC) {
      failure = made ? fmt::format("the newcomer's registration is refused with {}", made->result)
                     : std::string("the newcomer's registration has no answer");
      break;
    }
    took.push_back(secondsSince(start));
    state.SetIterationTime(took.back());
    std::this_thread::sleep_until(start + kVisitEvery);
  }
  const double seconds = secondsSince(measured);
  state.counters["server_cores"] = (bench::cpuSecondsOf(server.process().id()) - cpuBefore) / seconds;
  const int refusedWhileTimed = counts.refused - refusedBefore;
  const int madeWhileTimed = counts.made - madeBefore;
  crowd.stop();
  const auto slow = std::ranges::count_if(took, [](double each) { return each > kHonestMostSeconds; });
  if (failure.empty() && slow > 0) {
    failure = fmt::format("{} of {} newcomers' registrations took over {:g} s, the slowest {:.2f} s", slow, took.size(),
                          kHonestMostSeconds, worstOf(took));
  }
  // A crowd that spent what is kept for the few, or whose asking the server never refused while the newcomers came,
  // measured nothing of the hour's room.
  if (failure.empty() && counts.made > NewAccounts::kShared) {
    failure = fmt::format("the crowd of {} networks made {} accounts, past the shared {}", networks, counts.made.load(),
                          NewAccounts::kShared);
  }
  if (failure.empty() && refusedWhileTimed == 0) failure = "the crowd was never refused while the newcomers came";
  state.counters["spent_s"] = spentSeconds;
  state.counters["crowd_made"] = counts.made.load();
  state.counters["crowd_made_while_timed"] = madeWhileTimed;
  state.counters["crowd_refused_while_timed"] = refusedWhileTimed;
  state.counters["crowd_failed"] = counts.failed.load();
  state.counters["median_registration_ms"] = medianOf(took) * 1000;
  state.counters["worst_registration_ms"] = worstOf(took) * 1000;
  if (!steps.report(state, seconds) && failure.empty()) failure = "the server turned no turn while it was timed";
  server.process().stop();
  if (failure.empty()) failure = veteran.changesIn(server.home());
  if (failure.empty()) return;
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}: {:.2f}\n", name, counter.value);
  state.SkipWithError(failure.c_str());
}

BENCHMARK(BM_HonestNewcomerAfterACrowdSpendsTheHour)
    // The crowd's networks, two addresses of each: one more than the shared room's 25, and many; the server's cost of
    // a password's hash, the quick one and its own (where the crowd takes some five minutes to spend the hour).
    ->ArgNames({"crowd_networks", "password_cost"})
    ->Args({26, 2})
    ->Args({64, 2})
    ->Args({26, 15})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Owners' logins over many networks: each network of the crowd, one address of its own, logs in to an account of its
// own from a device that the account knows, on a new connection, again as soon as it is answered, and comes back at
// once when the server is killed and started again, as a home's own device would. Beside it, an honest player logs in
// once a second: the first login of an account that last played a day before and a new device of an account, both
// from 127.0.0.1, whose resident plays on, and a player in the game whose connection drops and who logs back in at
// once, from a home of its own, in turn. After the kill, the home's resident is the first to log back in. Each of
// these must be answered within kOwnersMostSeconds, before the kill and after it. The home is served once a second or
// so, more often than each of the crowd's networks, so that the sources' turns alone put it behind one of each.
constexpr int kOwnersVisits = 15;                 // In each of the server's two lives.
constexpr int kOwnersHonest = 2 * kOwnersVisits;  // Accounts that come back after a day, each visited once.
constexpr int kOwnersResidents = kOwnersVisits;   // The home's and players who each drop once, in the game.
constexpr double kOwnersMostSeconds = 2;
constexpr std::uint32_t kOwnersFirstNetwork = 0x7F140001;  // 127.20.0.1, then 127.20.1.1 and on.
// The first resident plays from 127.0.0.1, the honest home; each other from a home of its own, 127.30.1.1 and on.
constexpr std::uint32_t kResidentsFirstHome = 0x7F1E0001;
std::uint32_t homeOf(int resident) {
  return resident == 0 ? server::kLoopbackHost : kResidentsFirstHome + (static_cast<std::uint32_t>(resident) << 8);
}
// The crowd's members have each logged in once within so long before the visits begin, or the crowd never began.
constexpr auto kOwnersGather = std::chrono::seconds(90);
// The crowd's right logins, each of them a hash at the server's cost, in each life while the visits are timed: so
// many a second at least, or its logins were answered unhashed, or not at all.
constexpr double kOwnersLeastHashedASecond = 3;
constexpr auto kOwnersHomeComesBackAfter = std::chrono::milliseconds(300);
// Every so many of a member's logins carry a wrong password, from its known device, with right ones between them so
// that the device stays known: each must be refused, as must a wrong password of an honest account after each life's
// visits, or the server let logins in without checking them.
constexpr int kOwnersWrongEvery = 8;
constexpr std::string_view kWrongPassword = "not-the-password";
// And the server's own figures must show a hash for each login that it answered right or wrong in a life, but for
// those whose hashes were done before the life's count began and were answered after it, a few and a twentieth of
// all, each taking no less than a fraction of the quickest of a few hashes at its cost in this process: a check that
// takes less hashed nothing.
constexpr int kOwnersChecksBeforeTheCount = 8;
constexpr int kOwnersAnsweredPerCheckBefore = 20;
constexpr double kLeastShareOfAHash = 0.5;

struct OwnersCounts {
  std::atomic<int> loggedIn = 0;      // Answered as right: each one checked.
  std::atomic<int> refused = 0;       // Answered as wrong or turned down.
  std::atomic<int> wrongRefused = 0;  // Of the wrong passwords, those refused: each one checked.
  std::atomic<int> wrongLetIn = 0;    // And those let in.
  std::atomic<int> cut = 0;           // Ended before an answer.
  std::atomic<int> notListening = 0;  // Connections refused, while the server was killed and not yet started again.
  std::atomic<int> membersIn = 0;     // Members that have logged in once.
};

std::string ownersName(int network) { return fmt::format("owner{:03}", network); }

void ownersCrowd(int port, int networks, OwnersCounts& counts) {
  std::vector<std::jthread> members;
  for (int network = 0; network < networks; ++network) {
    members.emplace_back([port, network, &counts] {
      const std::uint32_t from = kOwnersFirstNetwork + (static_cast<std::uint32_t>(network) << 8);
      LoginRequest login{.account = ownersName(network), .deviceId = fmt::format("owner-device-{}", network)};
      bool isIn = false;
      for (int tries = 1;; ++tries) {
        const bool isWrong = tries % kOwnersWrongEvery == 0;
        login.password = std::string(isWrong ? kWrongPassword : kPassword);
        try {
          RawClient client(port, {}, from);
          if (!client.isConnected()) throw std::runtime_error("not listening");
          const auto answer = client.ask<LoginReply>(login, Clock::now() + kLongestWait);
          if (!answer) {
            ++counts.cut;
          } else if (isWrong) {
            ++(answer->result == FLAG_LOGIN_SUCC ? counts.wrongLetIn : counts.wrongRefused);
          } else if (answer->result == FLAG_LOGIN_SUCC) {
            ++counts.loggedIn;
            if (!std::exchange(isIn, true)) ++counts.membersIn;
          } else {
            ++counts.refused;
          }
        } catch (const std::exception&) {
          ++counts.notListening;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
    });
  }
}

enum class OwnersVisit { kBackAfterADrop, kFirstInADay, kSecondDevice };

std::string_view nameOf(OwnersVisit kind) {
  switch (kind) {
    case OwnersVisit::kBackAfterADrop:
      return "back_after_drop";
    case OwnersVisit::kFirstInADay:
      return "first_in_a_day";
    case OwnersVisit::kSecondDevice:
      return "second_device";
  }
  return "";
}

std::string honestName(int index) { return fmt::format("honest{:02}", index); }
std::string residentName(int index) { return fmt::format("resident{:02}", index); }
std::string phoneOf(const std::string& account) { return account + "-phone"; }

// A login on a connection of its own, kept in `on`: its seconds, or how it failed.
std::variant<double, std::string> honestLogin(int port, const LoginRequest& request, RawClient& on,
                                              std::uint32_t from = server::kLoopbackHost) {
  const auto start = Clock::now();
  on = RawClient(port, {}, from);
  const auto answer = on.ask<LoginReply>(request, start + kLongestWait);
  if (!answer || answer->result != FLAG_LOGIN_SUCC) {
    return answer ? fmt::format("the honest login of {} is refused with {}", request.account, answer->result)
                  : fmt::format("the honest login of {} has no answer", request.account);
  }
  return secondsSince(start);
}

// Logs in as one of the residents and enters its role: empty, or how it failed.
std::string residentEnters(RawClient& logged) {
  const auto role = logged.ask<GetRoleReply>(GetRoleRequest{}, Clock::now() + kLongestWait);
  if (!role || role->result != FLAG_GET_ROLE_SUCC) return "a resident has no role";
  const auto entered = logged.ask<EnterReply>(EnterRequest{role->playerId}, Clock::now() + kLongestWait);
  return entered && entered->result == FLAG_ENTER_SUCC ? "" : "a resident does not enter";
}

void BM_HonestLoginBesideOwnersOfManyNetworks(benchmark::State& state) {
  const int networks = static_cast<int>(state.range(0));
  std::vector<std::string> accounts;
  for (int index = 0; index < kOwnersHonest; ++index) accounts.push_back(honestName(index));
  for (int index = 0; index < kOwnersResidents; ++index) accounts.push_back(residentName(index));
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (const std::string& name : accounts)
      made.addAccount(name, std::string(kPassword), server::Preset::kStarter, name);
    std::vector<std::string> owners;
    for (int network = 0; network < networks; ++network) {
      owners.push_back(ownersName(network));
      made.addAccount(owners.back(), std::string(kPassword), server::Preset::kStarter, "");
    }
    {
      // The honest players last played a day before, each from a phone that its account knows.
      const VirtualClock yesterday(static_cast<std::int64_t>(std::time(nullptr)) - 24 * 3600);
      for (const std::string& name : accounts) {
        RawClient client(made.port(), [&] { made.poll(); });
        client.send(LoginRequest{.account = name, .password = std::string(kPassword), .deviceId = phoneOf(name)});
        const auto answer = client.await<LoginReply>();
        if (!answer || answer->result != FLAG_LOGIN_SUCC) throw std::runtime_error("an honest account does not log in");
      }
    }
    bench::hashAtCost(made, accounts, std::string(kPassword), server::ServerOptions{}.passwordCost);
    bench::hashAtCost(made, owners, std::string(kPassword), server::ServerOptions{}.passwordCost);
  });
  const int port = server.port();
  std::string failure;
  // What a hash at the server's cost takes here at the quickest, before the crowd comes.
  double hashHere = std::numeric_limits<double>::max();
  for (int hash = 0; hash < 3; ++hash) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(server::hashSecret(kPassword, server::ServerOptions{}.passwordCost));
    hashHere = std::min(hashHere, secondsSince(start));
  }
  // The residents come in before the crowd does, and play on.
  std::vector<RawClient> residents(kOwnersResidents);
  for (int index = 0; index < kOwnersResidents && failure.empty(); ++index) {
    const std::string name = residentName(index);
    const auto login =
        honestLogin(port, LoginRequest{.account = name, .password = std::string(kPassword), .deviceId = phoneOf(name)},
                    residents[index], homeOf(index));
    if (const auto* failed = std::get_if<std::string>(&login)) failure = *failed;
    if (failure.empty()) failure = residentEnters(residents[index]);
  }
  if (!failure.empty()) return state.SkipWithError(failure.c_str());
  ForkedCrowd<OwnersCounts> crowd(networks > 0, [&](OwnersCounts& counts) { ownersCrowd(port, networks, counts); });
  const OwnersCounts& counts = crowd.counts();
  for (const auto gathered = Clock::now() + kOwnersGather; counts.membersIn < networks && Clock::now() < gathered;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (counts.membersIn < networks) {
    return state.SkipWithError(fmt::format("only {} of the crowd's {} networks logged in within {} s",
                                           counts.membersIn.load(), networks, kOwnersGather.count())
                                   .c_str());
  }
  int nextHonest = 0;
  int nextResident = 1;
  bool isHomeBack = false;  // After the kill, the home's resident logs in again first.
  std::vector<std::pair<OwnersVisit, double>> visits;
  const auto visit = [&](int number) -> std::optional<double> {
    const auto kind = static_cast<OwnersVisit>(number % 3);
    const auto begun = Clock::now();
    RawClient on;
    std::variant<double, std::string> login;
    if (kind == OwnersVisit::kBackAfterADrop) {
      // Its connection drops, or was dropped by the kill, and it logs in again at once, and plays on.
      const int index = std::exchange(isHomeBack, false) ? 0 : nextResident++;
      RawClient& resident = residents[index];
      const std::string name = residentName(index);
      resident = RawClient();
      login = honestLogin(port, {.account = name, .password = std::string(kPassword), .deviceId = phoneOf(name)},
                          resident, homeOf(index));
      if (std::holds_alternative<double>(login)) {
        if (std::string failed = residentEnters(resident); !failed.empty()) login = failed;
      }
    } else {
      const std::string name = honestName(nextHonest++);
      const bool isNew = kind == OwnersVisit::kSecondDevice;
      login = honestLogin(port,
                          {.account = name,
                           .password = std::string(kPassword),
                           .deviceId = isNew ? name + "-new-tablet" : phoneOf(name)},
                          on);
    }
    if (const auto* failed = std::get_if<std::string>(&login)) {
      failure = *failed;
      return std::nullopt;
    }
    const double seconds = std::get<double>(login);
    visits.emplace_back(kind, seconds);
    std::this_thread::sleep_until(begun + kVisitEvery);
    return seconds;
  };
  // Both lives: the crowd's right logins and the hashes' waits of each, while the visits are timed.
  struct Life {
    int hashed = 0;
    int wrongRefused = 0;
    int wrongLetIn = 0;
    int visits = 0;
    bool isHonestWrongRefused = false;
    std::uint64_t checks = 0;  // By the server's count of the hashes' work, and the seconds that it took.
    double checkSeconds = 0;
    double seconds = 0;
    double worst = 0;
    bench::StepWindow::Mosts steps{};
  };
  std::array<Life, 2> lives;
  double restart = 0;
  double firstAfterKill = 0;  // The home's resident's login back, once the crowd has come back.
  for (auto _ : state) {
    for (int life = 0; life < 2 && failure.empty(); ++life) {
      if (life == 1) {
        // In the middle of it all, and started again at once on the same ports, which the crowd comes back to.
        const auto killed = Clock::now();
        server.kill();
        server.restart();
        restart = secondsSince(killed);
        isHomeBack = true;
        // The crowd, trying again every few milliseconds, comes back before the home's client does, and every one of
        // its accounts has its minute's checks afresh.
        std::this_thread::sleep_for(kOwnersHomeComesBackAfter);
        if (!steps.begin()) failure = "the restarted server keeps no step times";
      } else if (!steps.begin()) {
        failure = "the server keeps no step times";
      }
      Life& each = lives[life];
      const int hashedBefore = counts.loggedIn;
      const int wrongRefusedBefore = counts.wrongRefused;
      const int wrongLetInBefore = counts.wrongLetIn;
      const auto begun = Clock::now();
      for (int number = 0; number < kOwnersVisits && failure.empty(); ++number) {
        const std::optional<double> seconds = visit(number);
        if (!seconds) break;
        ++each.visits;
        each.worst = std::max(each.worst, *seconds);
        if (life == 1 && number == 0) firstAfterKill = *seconds;
      }
      each.seconds = secondsSince(begun);
      if (failure.empty()) {
        // The last honest account of the life, from its own phone, with a wrong password.
        const std::string name = honestName(nextHonest - 1);
        RawClient wrong(port);
        const auto answer = wrong.ask<LoginReply>(
            LoginRequest{.account = name, .password = std::string(kWrongPassword), .deviceId = phoneOf(name)},
            Clock::now() + kLongestWait);
        each.isHonestWrongRefused = answer && answer->result != FLAG_LOGIN_SUCC;
      }
      each.hashed = counts.loggedIn - hashedBefore;
      each.wrongRefused = counts.wrongRefused - wrongRefusedBefore;
      each.wrongLetIn = counts.wrongLetIn - wrongLetInBefore;
      each.checks = steps.countOf(server::Step::kHash);
      each.checkSeconds = steps.secondsOf(server::Step::kHash);
      each.steps = steps.mostsSinceLast();
    }
    state.SetIterationTime(std::max(lives[0].worst, lives[1].worst));
  }
  const auto name = [](int life) { return life == 0 ? std::string("before_kill") : std::string("after_kill"); };
  for (int life = 0; life < 2; ++life) {
    const Life& each = lives[life];
    state.counters[name(life) + "_worst_login_ms"] = each.worst * 1000;
    state.counters[name(life) + "_crowd_hashed"] = each.hashed;
    state.counters[name(life) + "_crowd_wrong_refused"] = each.wrongRefused;
    state.counters[name(life) + "_checks"] = static_cast<double>(each.checks);
    const double checkSeconds = each.checks == 0 ? 0 : each.checkSeconds / static_cast<double>(each.checks);
    state.counters[name(life) + "_check_ms"] = checkSeconds * 1000;
    // Any hash's wait for a thread, the crowd's among them; those of a source within its share until the loop has its
    // checks back; and the waits in the listening queue and until the first read.
    for (const server::Step step : {server::Step::kHashWait, server::Step::kCheckWithinShare, server::Step::kQueued,
                                    server::Step::kFirstReadWithinShare}) {
      const auto at = static_cast<std::size_t>(step);
      state.counters[fmt::format("{}_{}_most_ms", name(life), server::kStepNames[at])] = each.steps[at];
    }
    if (!failure.empty() || each.seconds == 0) continue;
    // The right and the wrong logins answered, the honest wrong password among them.
    const int answered = each.hashed + each.wrongRefused + each.wrongLetIn + each.visits + 1;
    if (each.worst > kOwnersMostSeconds) {
      failure = fmt::format("{}: the slowest honest login took {:.2f} s, past {:g} s", name(life), each.worst,
                            kOwnersMostSeconds);
    } else if (networks > 0 && each.hashed < kOwnersLeastHashedASecond * each.seconds) {
      failure = fmt::format("{}: the server checked {} of the crowd's logins in {:.1f} s, fewer than {:g} a second",
                            name(life), each.hashed, each.seconds, kOwnersLeastHashedASecond);
    } else if (each.wrongLetIn > 0 || !each.isHonestWrongRefused) {
      failure = fmt::format("{}: wrong passwords were let in, {} of the crowd's{}", name(life), each.wrongLetIn,
                            each.isHonestWrongRefused ? "" : " and the honest account's");
    } else if (networks > 0 && each.wrongRefused == 0) {
      failure = fmt::format("{}: none of the crowd's wrong passwords was answered", name(life));
    } else if (each.checks + kOwnersChecksBeforeTheCount + answered / kOwnersAnsweredPerCheckBefore <
               static_cast<std::uint64_t>(answered)) {
      failure =
          fmt::format("{}: the server counts {} hashes for {} logins answered", name(life), each.checks, answered);
    } else if (checkSeconds < kLeastShareOfAHash * hashHere) {
      failure = fmt::format("{}: a check took the server {:.2f} ms, where a hash at its cost takes {:.2f} ms here",
                            name(life), checkSeconds * 1000, hashHere * 1000);
    }
  }
  for (const OwnersVisit kind : {OwnersVisit::kBackAfterADrop, OwnersVisit::kFirstInADay, OwnersVisit::kSecondDevice}) {
    double worst = 0;
    for (const auto& [its, seconds] : visits) worst = its == kind ? std::max(worst, seconds) : worst;
    state.counters[fmt::format("worst_{}_ms", nameOf(kind))] = worst * 1000;
  }
  state.counters["hash_here_ms"] = hashHere * 1000;
  state.counters["restart_s"] = restart;
  state.counters["first_login_after_kill_ms"] = firstAfterKill * 1000;
  state.counters["crowd_refused"] = counts.refused.load();
  state.counters["crowd_cut"] = counts.cut.load();
  state.counters["crowd_not_listening"] = counts.notListening.load();
  if (!failure.empty()) bench::failWithFigures(state, {failure}, "owners' logins over many networks");
}

BENCHMARK(BM_HonestLoginBesideOwnersOfManyNetworks)
    // The crowd's networks, each of one address logging in to its own account: none, 64 or 256.
    ->ArgNames({"owners_networks"})
    ->Arg(0)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A player on a new device beside guessers of its account: the guessers, in a process of their own, each of a network
// of one address (127.21.0.1, 127.21.1.1 and on), or neighbours of the owner's own home network each of an address of
// its own there (127.0.0.50 and on), ask with a wrong password without pause, again as soon as they are told to wait
// and on a new connection once answered wrong. Or the neighbours are one rogue that asks from their addresses in
// turn, one ask on a new connection every kRotatingAskEvery, so that each address asks again only after its place in
// line has gone stale and comes back to it as new.
constexpr std::uint32_t kGuessersFirstNetwork = 0x7F150001;
constexpr std::uint32_t kFirstNeighbour = server::kLoopbackHost + 49;
constexpr auto kGuessersAskAgainAfter = std::chrono::milliseconds(20);
constexpr auto kGuessersGather = std::chrono::seconds(30);
constexpr auto kRotatingAskEvery = std::chrono::milliseconds(700);
constexpr int kMostNeighbours = 64;
// The player's client asks again so long after it is told to wait, as the loading screen does.
constexpr auto kClientAsksAgainAfter = std::chrono::seconds(5);
constexpr int kNewDeviceVisits = 4;
constexpr std::string_view kNewDevicesAccount = "traveller";
// The owner's phone has logged in from home (127.0.0.1) before the guessers come, and each new device comes from there.
constexpr std::string_view kOwnersPhone = "traveller's phone";
// A new device at the owner's home keeps the pace of the account's homes, which no guesser of another network spends,
// and its login is within the point's 2 s however many networks guess. Beside neighbours who guess from the home
// network it comes from the address itself that the owner's phone logged in from, as a home's devices share one, and
// goes before every one of them, however many are waiting as it comes and whatever wait their wrong answers made: it
// too is within the 2 s, from its first ask.
constexpr double kNewDeviceMostSeconds = 2;
// The guessers' checks while the visits run: those of the guard's doubling waits before its longest, and then one for
// each longest wait.
constexpr int kGuessesBeforeTheLongestWait = 6;

struct GuessersCounts {
  std::atomic<int> checked = 0;            // Answered as wrong: each one hashed.
  std::atomic<int> waited = 0;             // Told to wait, with their place in line.
  std::atomic<int> neighboursChecked = 0;  // Of the above, the home network's.
  std::atomic<int> neighboursWaited = 0;
  std::atomic<int> letIn = 0;     // A wrong password let in.
  std::atomic<int> cut = 0;       // Ended before an answer.
  std::atomic<int> unlikely = 0;  // Any other answer.
  // Of the connections kept in line behind the owner's own address: told to wait, and answered wrong.
  std::atomic<int> parkedWaited = 0;
  std::atomic<int> parkedChecked = 0;
  // By neighbour's address: its wrong answers, and when it last asked, in milliseconds of the steady clock.
  std::array<std::atomic<int>, kMostNeighbours> neighbourChecked{};
  std::array<std::atomic<std::int64_t>, kMostNeighbours> neighbourAskedMs{};
};

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The neighbours that have answered the account wrong no more often than a new device, none, and are waiting now, as
// they asked within the time that keeps a place in line.
int neighboursAlikeWaiting(const GuessersCounts& counts, int neighbours) {
  const std::int64_t now = steadyMs();
  int alike = 0;
  for (int at = 0; at < neighbours; ++at) {
    const auto index = static_cast<std::size_t>(at);
    const std::int64_t asked = counts.neighbourAskedMs[index];
    alike += counts.neighbourChecked[index] == 0 && asked > 0 &&
             now - asked < static_cast<std::int64_t>(server::StrangersLines::kWaitingLasts * 1000);
  }
  return alike;
}

// One ask of a neighbour or a guesser, counted; whether its connection is to be left.
bool countAnswer(const std::optional<LoginReply>& answer, int neighbour, GuessersCounts& counts) {
  const bool isNeighbour = neighbour >= 0;
  if (isNeighbour) counts.neighbourAskedMs[static_cast<std::size_t>(neighbour)] = steadyMs();
  if (!answer) {
    ++counts.cut;
    return true;
  }
  if (answer->result == FLAG_ACC_IN_QUEUE) {
    ++counts.waited;
    counts.neighboursWaited += isNeighbour ? 1 : 0;
    return false;
  }
  if (answer->result == FLAG_LOGIN_FAIL) {
    ++counts.checked;
    counts.neighboursChecked += isNeighbour ? 1 : 0;
    if (isNeighbour) ++counts.neighbourChecked[static_cast<std::size_t>(neighbour)];
  } else {
    ++(answer->result == FLAG_LOGIN_SUCC ? counts.letIn : counts.unlikely);
  }
  return true;
}

// Where the new devices come from: the owner's own address, the same after a housemate's one wrong password from it,
// another address of the owner's home network, a network that none of the account's devices has logged in from, or
// the owner's own address beside a guesser behind it that asks without pause, each ask on a new connection.
enum class NewDeviceAt {
  kOwnersAddress,
  kOwnersAddressAfterAWrongOne,
  kHomesOtherAddress,
  kAnotherNetwork,
  kOwnersAddressBesideAGuesserThere
};
// There nothing tells the device from the guesser before its password is checked, and the address's pace holds the
// checks of both: the device waits what is left of the pace's wait, up to its longest, and its client's next ask.
constexpr double kBesideAGuesserThereMostSeconds =
    server::PasswordGuard::kLongestWait + std::chrono::duration<double>(kClientAsksAgainAfter).count() + 1;
constexpr std::uint32_t kHomesOtherAddress = server::kLoopbackHost + 199;  // 127.0.0.200, past the neighbours.
constexpr std::uint32_t kNewDevicesNetwork = 0x7F3D0001;                   // 127.61.0.1.

// Behind the owner's own address, a guesser that keeps so many connections in line, each asking again at our client's
// pace once told to wait, and on a new connection once answered wrong.
void parkedGuesser(int port, int member, GuessersCounts& counts) {
  const LoginRequest guess{.account = std::string(kNewDevicesAccount),
                           .password = std::string(kWrongPassword),
                           .deviceId = fmt::format("parked-{}", member)};
  std::optional<RawClient> client;
  for (;;) {
    if (!client) client.emplace(port, std::function<void()>{}, server::kLoopbackHost);
    const auto answer = client->ask<LoginReply>(guess, Clock::now() + kLongestWait);
    const bool isWaiting = answer && answer->result == FLAG_ACC_IN_QUEUE;
    counts.parkedWaited += isWaiting ? 1 : 0;
    counts.parkedChecked += answer && answer->result == FLAG_LOGIN_FAIL ? 1 : 0;
    if (countAnswer(answer, -1, counts)) client.reset();
    std::this_thread::sleep_for(isWaiting ? kClientAsksAgainAfter : kGuessersAskAgainAfter);
  }
}

void guessersCrowd(int port, int networks, int neighbours, bool isRotating, bool isFresh, bool isAtOwnersAddress,
                   int parked, GuessersCounts& counts) {
  const auto guessFrom = [](int member) {
    return LoginRequest{.account = std::string(kNewDevicesAccount),
                        .password = std::string(kWrongPassword),
                        .deviceId = fmt::format("guesser-{}", member)};
  };
  std::vector<std::jthread> members;
  // Behind the owner's own address, a new connection for each ask, so that no connection's own pace holds it back.
  if (isAtOwnersAddress) {
    members.emplace_back([port, &counts, guess = guessFrom(networks + neighbours)] {
      for (;;) {
        RawClient client(port, std::function<void()>{}, server::kLoopbackHost);
        countAnswer(client.ask<LoginReply>(guess, Clock::now() + kLongestWait), -1, counts);
        std::this_thread::sleep_for(kGuessersAskAgainAfter);
      }
    });
  }
  for (int member = 0; member < parked; ++member) {
    members.emplace_back([port, member, &counts] { parkedGuesser(port, member, counts); });
  }
  for (int member = 0; member < networks + (isRotating ? 0 : neighbours); ++member) {
    members.emplace_back([port, member, networks, isFresh, &counts, guess = guessFrom(member)] {
      const int neighbour = member >= networks ? member - networks : -1;
      std::uint32_t from = neighbour >= 0 ? kFirstNeighbour + static_cast<std::uint32_t>(neighbour)
                                          : kGuessersFirstNetwork + (static_cast<std::uint32_t>(member) << 8);
      std::optional<RawClient> client;
      for (int answered = 0;;) {
        if (!client) client.emplace(port, std::function<void()>{}, from);
        const auto answer = client->ask<LoginReply>(guess, Clock::now() + kLongestWait);
        if (countAnswer(answer, neighbour, counts)) {
          client.reset();
          // Answered wrong, a guesser of fresh networks comes back from one that has never answered the account, in
          // line again as new as any player's: of 127.22.0.0/16 and on, a /24 each.
          if (isFresh && neighbour < 0 && answer && answer->result == FLAG_LOGIN_FAIL) {
            from =
                0x7F160001 + (static_cast<std::uint32_t>(member) << 16) + (static_cast<std::uint32_t>(++answered) << 8);
          }
        }
        // Told to wait, a guesser of fresh networks keeps its place as our client does, asking again at its pace.
        std::this_thread::sleep_for(isFresh && client ? std::chrono::milliseconds(4200) : kGuessersAskAgainAfter);
      }
    });
  }
  if (!isRotating || neighbours == 0) return;
  members.emplace_back([port, networks, neighbours, &counts, &guessFrom] {
    for (int ask = 0;; ++ask) {
      const int neighbour = ask % neighbours;
      RawClient client(port, std::function<void()>{}, kFirstNeighbour + static_cast<std::uint32_t>(neighbour));
      countAnswer(client.ask<LoginReply>(guessFrom(networks + neighbour), Clock::now() + kLongestWait), neighbour,
                  counts);
      std::this_thread::sleep_for(kRotatingAskEvery);
    }
  });
}

void BM_NewDeviceBesideGuessers(benchmark::State& state) {
  const int networks = static_cast<int>(state.range(0));
  const int neighbours = std::min(static_cast<int>(state.range(1)), kMostNeighbours);
  const bool isRotating = state.range(2) != 0;
  const auto at = static_cast<NewDeviceAt>(state.range(3));
  const bool isFresh = state.range(4) != 0;
  const bool isBesideAGuesserThere = at == NewDeviceAt::kOwnersAddressBesideAGuesserThere;
  // Kept in line there by the guesser beside it.
  const int parked = isBesideAGuesserThere ? static_cast<int>(state.range(5)) : 0;
  const int guessers = networks + neighbours + (isBesideAGuesserThere ? 1 : 0) + parked;
  // Each new device behind the parked connections waits for a check of each of them: one visit shows it.
  const int visits = parked > 0 ? 1 : kNewDeviceVisits;
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount(std::string(kNewDevicesAccount), std::string(kPassword), server::Preset::kStarter, "");
    bench::hashAtCost(made, {std::string(kNewDevicesAccount)}, std::string(kPassword),
                      server::ServerOptions{}.passwordCost);
  });
  const int port = server.port();
  std::string failure;
  {
    RawClient phone(port);
    const LoginRequest owners{.account = std::string(kNewDevicesAccount),
                              .password = std::string(kPassword),
                              .deviceId = std::string(kOwnersPhone)};
    const auto answer = phone.ask<LoginReply>(owners, Clock::now() + kLongestWait);
    if (!answer || answer->result != FLAG_LOGIN_SUCC) failure = "the owner's phone did not log in from home";
  }
  ForkedCrowd<GuessersCounts> crowd(guessers > 0, [&](GuessersCounts& counts) {
    guessersCrowd(port, networks, neighbours, isRotating, isFresh, isBesideAGuesserThere, parked, counts);
  });
  const GuessersCounts& counts = crowd.counts();
  // Until the guessers have spent the free wrong answers and the guard's waits have begun, and the neighbours those of
  // the homes' pace, or each its few where they are fewer: the visits then come while the homes' wait runs and while
  // many neighbours are still to be checked at their pace.
  const int neighboursFew = std::min(neighbours * server::PasswordGuard::kWrongBeforeAwayFromHome,
                                     server::PasswordGuard::kFreeWrongAnswers + 1);
  const auto isGathered = [&] {
    return counts.checked > server::PasswordGuard::kFreeWrongAnswers && counts.neighboursChecked >= neighboursFew &&
           counts.parkedWaited >= parked;
  };
  // A rogue that rotates its addresses asks from each but once in a while, and takes longer to spend them.
  const auto gathering = kGuessersGather * (isRotating ? 3 : 1);
  for (const auto gathered = Clock::now() + gathering; guessers > 0 && !isGathered() && Clock::now() < gathered;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (failure.empty() && guessers > 0 && !isGathered()) {
    failure = fmt::format("the guessers had {} wrong answers within {} s, the neighbours {}, {} parked told to wait",
                          counts.checked.load(), std::chrono::duration_cast<std::chrono::seconds>(gathering).count(),
                          counts.neighboursChecked.load(), counts.parkedWaited.load());
  }
  std::vector<double> logins;
  int mostAlike = 0;  // Of the neighbours waiting alike as a new device came.
  int asks = 0;
  const int checkedBefore = counts.checked;
  const int waitedBefore = counts.waited;
  const int neighboursWaitedBefore = counts.neighboursWaited;
  // A housemate behind the owner's own address answers the account wrong once, as the visits begin.
  if (failure.empty() && at == NewDeviceAt::kOwnersAddressAfterAWrongOne) {
    RawClient housemate(port);
    const auto answer = housemate.ask<LoginReply>(LoginRequest{.account = std::string(kNewDevicesAccount),
                                                               .password = std::string(kWrongPassword),
                                                               .deviceId = "housemate's laptop"},
                                                  Clock::now() + kLongestWait);
    if (!answer || answer->result != FLAG_LOGIN_FAIL) failure = "the housemate's wrong password was not checked";
  }
  const std::uint32_t visitsFrom = at == NewDeviceAt::kHomesOtherAddress ? kHomesOtherAddress
                                   : at == NewDeviceAt::kAnotherNetwork  ? kNewDevicesNetwork
                                                                         : server::kLoopbackHost;
  const auto begun = Clock::now();
  for (auto _ : state) {
    for (int visit = 0; visit < visits && failure.empty(); ++visit) {
      // Each visit comes once the guessers, and the neighbours where there are any, have been told to wait again since
      // the last one: quick visits would else all come between two asks of a rogue that asks but once in a while.
      const int waitedThen = counts.waited;
      const int neighboursWaitedThen = counts.neighboursWaited;
      for (const auto given = Clock::now() + kGuessersGather;
           guessers > 0 && Clock::now() < given &&
           (counts.waited == waitedThen || (neighbours > 0 && counts.neighboursWaited == neighboursWaitedThen));) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      const LoginRequest login{.account = std::string(kNewDevicesAccount),
                               .password = std::string(kPassword),
                               .deviceId = fmt::format("new-tablet-{}", visit)};
      const auto start = Clock::now();
      const int alike = neighboursAlikeWaiting(counts, neighbours);
      mostAlike = std::max(mostAlike, alike);
      // Behind parked connections, those waiting as it came go first, each one wait of the address's pace.
      const double longest = isBesideAGuesserThere
                                 ? kBesideAGuesserThereMostSeconds + parked * server::PasswordGuard::kLongestWait
                                 : kNewDeviceMostSeconds;
      RawClient client(port, std::function<void()>{}, visitsFrom);
      for (;;) {
        ++asks;
        const auto answer = client.ask<LoginReply>(login, Clock::now() + kLongestWait);
        if (answer && answer->result == FLAG_LOGIN_SUCC) {
          logins.push_back(secondsSince(start));
          if (logins.back() > longest) {
            failure = fmt::format("a new device took {:.2f} s, past {:.1f} s, {} neighbours alike waiting as it came",
                                  logins.back(), longest, alike);
          }
          break;
        }
        if (!answer || answer->result != FLAG_ACC_IN_QUEUE) {
          failure = answer ? fmt::format("a new device's right password is answered {}", answer->result)
                           : std::string("a new device's login has no answer");
          break;
        }
        if (secondsSince(start) > longest) {
          failure = fmt::format(
              "a new device waited {:.1f} s in line, past {:.0f} s, {} neighbours alike waiting as it "
              "came",
              secondsSince(start), longest, alike);
          break;
        }
        std::this_thread::sleep_for(kClientAsksAgainAfter);
      }
    }
    state.SetIterationTime(logins.empty() ? 0 : std::ranges::max(logins));
  }
  const double seconds = secondsSince(begun);
  const int checked = counts.checked - checkedBefore;
  std::ranges::sort(logins);
  state.counters["new_device_in"] = static_cast<double>(logins.size());
  state.counters["new_device_quickest_s"] = logins.empty() ? 0 : logins.front();
  state.counters["new_device_worst_s"] = logins.empty() ? 0 : logins.back();
  state.counters["new_device_asks"] = asks;
  state.counters["guessers_checked"] = checked;
  state.counters["guessers_told_to_wait"] = counts.waited - waitedBefore;
  state.counters["guessers_cut"] = counts.cut.load();
  state.counters["neighbours_checked"] = counts.neighboursChecked.load();
  state.counters["neighbours_told_to_wait"] = counts.neighboursWaited - neighboursWaitedBefore;
  state.counters["neighbours_alike_most"] = mostAlike;
  state.counters["parked_told_to_wait"] = counts.parkedWaited.load();
  state.counters["parked_checked"] = counts.parkedChecked.load();
  // The homes' pace is the only one besides the other networks', which the neighbours share once they have answered
  // wrong a few times.
  const int mostChecked =
      ((neighbours > 0 ? 2 : 1) + (isBesideAGuesserThere && networks + neighbours > 0 ? 1 : 0)) *
      (kGuessesBeforeTheLongestWait + static_cast<int>(seconds / server::PasswordGuard::kLongestWait) + 1);
  if (failure.empty() && static_cast<int>(logins.size()) < visits) {
    failure = fmt::format("{} of {} new devices got in", logins.size(), visits);
  } else if (failure.empty() && (counts.letIn > 0 || counts.unlikely > 0)) {
    failure = fmt::format("the guessers were let in {} times and answered otherwise {} times", counts.letIn.load(),
                          counts.unlikely.load());
  } else if (failure.empty() && checked > mostChecked) {
    failure = fmt::format("the guessers had {} wrong passwords checked in {:.0f} s, more than the guard's {}", checked,
                          seconds, mostChecked);
  } else if (failure.empty() && guessers > 0 && counts.waited == waitedBefore) {
    failure = "none of the guessers was told to wait while the new devices came";
  } else if (failure.empty() && neighbours > 0 && counts.neighboursWaited == neighboursWaitedBefore) {
    failure = "none of the neighbours was told to wait while the new devices came";
  } else if (failure.empty() && parked > 0 && counts.parkedChecked == 0) {
    failure = "none of the parked connections was checked";
  }
  if (!failure.empty()) bench::failWithFigures(state, {failure}, "a new device beside guessers");
}

BENCHMARK(BM_NewDeviceBesideGuessers)
    // The guessers' networks, each of one address: none, one, four, twelve or as many as the guard's line holds; and
    // the neighbours who guess from the owner's home network, alone and beside them, twelve of them keeping a first
    // visit behind the eight or so still to answer wrong there, and sixty, most of them still to; and a rogue rotating
    // 24 of the home's addresses.
    // Each from the owner's own address; and sixty beside twelve where a housemate there has answered wrong once, from
    // another address of the home beside sixty and the rotating rogue, and from a network of its own beside as many
    // guessers as the line holds, each coming back from a fresh network once answered wrong (`fresh_networks`).
    ->ArgNames({"guessers_networks", "home_guessers", "rotating", "new_device_at", "fresh_networks", "parked"})
    ->Args({0, 0, 0, 0, 0, 0})
    ->Args({1, 0, 0, 0, 0, 0})
    ->Args({4, 0, 0, 0, 0, 0})
    ->Args({12, 0, 0, 0, 0, 0})
    ->Args({static_cast<int>(server::PasswordGuard::kMostWaiting), 0, 0, 0, 0, 0})
    ->Args({0, 1, 0, 0, 0, 0})
    ->Args({12, 1, 0, 0, 0, 0})
    ->Args({12, 3, 0, 0, 0, 0})
    ->Args({12, 12, 0, 0, 0, 0})
    ->Args({12, 60, 0, 0, 0, 0})
    ->Args({0, 24, 1, 0, 0, 0})
    ->Args({12, 24, 1, 0, 0, 0})
    ->Args({12, 60, 0, static_cast<int>(NewDeviceAt::kOwnersAddressAfterAWrongOne), 0, 0})
    ->Args({12, 60, 0, static_cast<int>(NewDeviceAt::kHomesOtherAddress), 0, 0})
    ->Args({0, 24, 1, static_cast<int>(NewDeviceAt::kHomesOtherAddress), 0, 0})
    ->Args({static_cast<int>(server::PasswordGuard::kMostWaiting), 0, 0, static_cast<int>(NewDeviceAt::kAnotherNetwork),
            1, 0})
    // And from the owner's own address beside a guesser behind it that asks on a new connection each time, alone and
    // beside twelve networks.
    ->Args({0, 0, 0, static_cast<int>(NewDeviceAt::kOwnersAddressBesideAGuesserThere), 0, 0})
    ->Args({12, 0, 0, static_cast<int>(NewDeviceAt::kOwnersAddressBesideAGuesserThere), 0, 0})
    // And there beside a guesser that keeps four, eight or sixteen connections in line at our client's pace.
    ->Args({0, 0, 0, static_cast<int>(NewDeviceAt::kOwnersAddressBesideAGuesserThere), 0, 4})
    ->Args({0, 0, 0, static_cast<int>(NewDeviceAt::kOwnersAddressBesideAGuesserThere), 0, 8})
    ->Args({0, 0, 0, static_cast<int>(NewDeviceAt::kOwnersAddressBesideAGuesserThere), 0, 16})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
