// How long an honest player's login, entry and registration take on stockade-server, which runs as a program of its
// own, while a crowd holds every place of it with 600 accounts in the game that beat their hearts and come back as
// soon as they are ended, after making all the new accounts that it may: from one address of the honest player's own
// network, and from 200 addresses of another. The crowd runs in a process of its own, apart from the measure.
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
#include "server/local_server.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/rogue_logs.h"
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
constexpr int kRegisteringThreads = 16;
constexpr auto kBeat = std::chrono::seconds(20);
constexpr auto kLongestWait = std::chrono::seconds(60);
constexpr auto kCrowdFills = std::chrono::seconds(120);
constexpr auto kFillsAgain = std::chrono::seconds(5);
constexpr std::uint32_t kCrowdsOwnAddress = 0x7F000002;  // 127.0.0.2, of the honest player's network.
constexpr std::uint32_t kCrowdsNetwork = 0x7F000100;     // 127.0.1.0/24, whose hosts count from 1.
constexpr std::string_view kPassword = "secret12";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the crowd's process has done, in memory that it shares with the measure.
struct CrowdCounts {
  std::atomic<bool> isRegistering = true;
  std::atomic<int> registered = 0;
  std::atomic<int> registrationsRefused = 0;
  std::atomic<int> inGame = 0;      // Members in the game now.
  std::atomic<int> entries = 0;     // Since the start.
  std::atomic<int> endings = 0;     // Of members' connections, by the server.
  std::atomic<int> turnedAway = 0;  // Of those, ended before any answer: the server was full.
};

class Crowd {
 public:
  Crowd(int port, int addresses, const std::vector<int>& playerIds, CrowdCounts& counts)
      : port_(port), addresses_(addresses), counts_(counts) {
    for (int index = 0; index < static_cast<int>(playerIds.size()); ++index) {
      members_.push_back(
          {.account = fmt::format("crowd{:03}", index), .playerId = playerIds[index], .host = host(index)});
    }
  }

  // New accounts from every address of the crowd, three a connection, until each of its addresses has been refused.
  void registerAll() {
    std::atomic<int> next = 0;
    std::atomic<int> refusedInARow = 0;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kRegisteringThreads; ++thread) {
      threads.emplace_back([&] {
        while (refusedInARow < addresses_ + kRegisteringThreads) {
          const int connection = next++;
          RawClient client(port_, {}, host(connection));
          for (int made = 0; made < 3; ++made) {
            const auto reply = client.ask<RegisterReply>(
                RegisterRequest{fmt::format("flood{}x{}", connection, made), std::string(kPassword)},
                Clock::now() + kLongestWait);
            if (reply && reply->result == FLAG_ACC_CREATE_SUCC) {
              ++counts_.registered;
              refusedInARow = 0;
            } else {
              ++counts_.registrationsRefused;
              ++refusedInARow;
            }
          }
        }
      });
    }
    threads.clear();
    counts_.isRegistering = false;
  }

  // Each member logs in and enters at once, beats its heart, and comes back on a new connection when it is ended.
  [[noreturn]] void holdThePlaces() {
    for (Member& member : members_) connect(member);
    std::vector<pollfd> waiting;
    for (;;) {
      waiting.clear();
      for (const Member& member : members_) {
        waiting.push_back({member.client.descriptor(), static_cast<short>(member.isConnected ? POLLIN : POLLOUT), 0});
      }
      ::poll(waiting.data(), waiting.size(), 10);
      const auto now = Clock::now();
      for (std::size_t index = 0; index < members_.size(); ++index) {
        Member& member = members_[index];
        const short happened = waiting[index].revents;
        bool holds = true;
        if (happened & (POLLERR | POLLHUP)) {
          holds = false;
        } else if (!member.isConnected && (happened & POLLOUT)) {
          member.isConnected = true;
          member.nextBeat = now + kBeat;
          holds = say(member, encode(LoginRequest{member.account, std::string(kPassword)})) &&
                  say(member, encode(EnterRequest{member.playerId}));
        } else if (member.isConnected) {
          if (happened & POLLIN) holds = hear(member);
          if (holds && now >= member.nextBeat) {
            member.nextBeat = now + kBeat;
            holds = say(member, encode(HeartRequest{}));
          }
        }
        if (!holds) {
          if (std::exchange(member.isInGame, false)) --counts_.inGame;
          ++counts_.endings;
          if (!std::exchange(member.isAnswered, false)) ++counts_.turnedAway;
          connect(member);
        }
      }
    }
  }

 private:
  struct Member {
    std::string account;
    int playerId = 0;
    std::uint32_t host = 0;
    RawClient client;
    bool isConnected = false;
    bool isInGame = false;
    bool isAnswered = false;  // On this connection.
    Clock::time_point nextBeat;
  };

  std::uint32_t host(int index) const {
    return addresses_ == 1 ? kCrowdsOwnAddress : kCrowdsNetwork + 1 + static_cast<std::uint32_t>(index % addresses_);
  }

  void connect(Member& member) {
    member.client = RawClient::connecting(port_, member.host);
    member.isConnected = false;
  }

  // Written whole or not at all: one whose packet the system took only a part of has cut its stream short.
  static bool say(Member& member, const Packet& packet) {
    return member.client.sendAtOnce(packet) || member.client.tookNone();
  }

  bool hear(Member& member) {
    if (!member.client.readArrived()) return false;
    while (const std::optional<Packet> packet = member.client.nextArrived()) {
      member.isAnswered = true;
      if (packet->id != EnterReply::kId ||
          decode<EnterReply>(packet->body).value_or(EnterReply{-1}).result != FLAG_ENTER_SUCC) {
        continue;
      }
      member.isInGame = true;
      ++counts_.inGame;
      ++counts_.entries;
    }
    return true;
  }

  int port_;
  int addresses_;
  CrowdCounts& counts_;
  std::vector<Member> members_;
};

// The crowd in a process of its own, so that the measure shares no threads with it; killed when this goes.
class CrowdProcess : public ForkedCrowd<CrowdCounts> {
 public:
  CrowdProcess(int port, int addresses, const std::vector<int>& playerIds)
      : ForkedCrowd(addresses > 0, [&](CrowdCounts& counts) {
          Crowd crowd(port, addresses, playerIds, counts);
          crowd.registerAll();
          crowd.holdThePlaces();
        }) {
    if (addresses == 0) counts().isRegistering = false;
  }
};

// Waits until the crowd holds so many places, for so long at most.
bool holds(const CrowdCounts& counts, int places, Clock::duration time) {
  for (const auto end = Clock::now() + time; Clock::now() < end;) {
    if (!counts.isRegistering && counts.inGame >= places) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct HonestTimes {
  double login = 0;
  double entry = 0;
  double registration = 0;
};

// From 127.0.0.1: a login and an entry, as the client makes them, and then a registration on a connection of its own.
// Else the step that failed, and how.
std::variant<HonestTimes, std::string> honestVisit(int port, int visit) {
  HonestTimes times;
  const auto start = Clock::now();
  const auto failure = [](std::string_view step, const auto& answer) {
    return answer ? fmt::format("the honest {} is refused with {}", step, answer->result)
                  : fmt::format("the honest {} has no answer", step);
  };
  RawClient player(port);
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

  const auto registering = Clock::now();
  RawClient newcomer(port);
  const auto made = newcomer.ask<RegisterReply>(
      RegisterRequest{fmt::format("newcomer{:03}", visit), std::string(kPassword)}, registering + kLongestWait);
  if (!made || made->result != FLAG_ACC_CREATE_SUCC) return failure("registration", made);
  times.registration = secondsSince(registering);
  return times;
}

double worstOf(const std::vector<double>& values) { return values.empty() ? 0 : std::ranges::max(values); }

double medianOf(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration is one visit of the honest player to a server that the crowd holds full, after which the crowd takes
// the places back before the next.
void BM_HonestLoginOnAServerFullOfACrowd(benchmark::State& state) {
  const int addresses = static_cast<int>(state.range(0));
  std::vector<int> playerIds;
  bench::ShieldedVeteran veteran;
  ServerProcess server({}, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount("honest", std::string(kPassword), server::Preset::kStarter, "Honest");
    for (int index = 0; index < kCrowdAccounts; ++index) {
      playerIds.push_back(
          made.addAccount(fmt::format("crowd{:03}", index), std::string(kPassword), server::Preset::kStarter, ""));
    }
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPassword), "Veteran");
  });
  const CrowdProcess crowd(server.port(), addresses, playerIds);
  const CrowdCounts& counts = crowd.counts();
  if (addresses > 0 && !holds(counts, kLeastHeld, kCrowdFills)) {
    return state.SkipWithError(fmt::format("the crowd holds {} places, not all", counts.inGame.load()).c_str());
  }
  std::this_thread::sleep_for(kCrowdSettles);
  const pid_t serverId = server.process().id();
  const double cpuBefore = bench::cpuSecondsOf(serverId);
  const auto measured = Clock::now();
  const int endingsBefore = counts.endings;
  const int turnedAwayBefore = counts.turnedAway;
  std::vector<double> logins, entries, registrations;
  int leastHeld = kPlaces;
  std::string failure;
  for (auto _ : state) {
    leastHeld = std::min(leastHeld, counts.inGame.load());
    const auto visit = honestVisit(server.port(), static_cast<int>(logins.size()));
    if (const auto* failed = std::get_if<std::string>(&visit)) {
      failure = *failed;
      break;
    }
    const HonestTimes* times = &std::get<HonestTimes>(visit);
    logins.push_back(times->login);
    entries.push_back(times->entry);
    registrations.push_back(times->registration);
    state.SetIterationTime(times->login);
    // The crowd takes back the places that the visit left.
    if (addresses > 0) holds(counts, kRefilled, kFillsAgain);
  }
  state.counters["server_cores"] = (bench::cpuSecondsOf(serverId) - cpuBefore) / secondsSince(measured);
  // A crowd that did not hold the server full, none of whose members were turned away for want of a place, or whose new
  // accounts were never refused, measured nothing of the shares.
  if (failure.empty() && addresses > 0 && leastHeld < kLeastHeld) {
    failure = fmt::format("the crowd held only {} places when the honest player came", leastHeld);
  }
  if (failure.empty() && addresses > 0 && counts.turnedAway == turnedAwayBefore) {
    failure = "no member of the crowd was turned away";
  }
  if (failure.empty() && addresses > 0 && counts.registrationsRefused == 0) {
    failure = "the crowd's new accounts were never refused";
  }
  state.counters["median_login_ms"] = medianOf(logins) * 1000;
  state.counters["worst_login_ms"] = worstOf(logins) * 1000;
  state.counters["worst_entry_ms"] = worstOf(entries) * 1000;
  state.counters["median_registration_ms"] = medianOf(registrations) * 1000;
  state.counters["worst_registration_ms"] = worstOf(registrations) * 1000;
  state.counters["crowd_least_held"] = addresses > 0 ? leastHeld : 0;
  state.counters["crowd_registered"] = counts.registered.load();
  state.counters["crowd_registrations_refused"] = counts.registrationsRefused.load();
  state.counters["crowd_endings"] = counts.endings - endingsBefore;
  state.counters["crowd_turned_away"] = counts.turnedAway - turnedAwayBefore;
  // What the honest veteran held, offline beside the crowd, is as it was.
  server.process().stop();
  if (failure.empty()) failure = veteran.changesIn(server.home());
  if (!failure.empty()) state.SkipWithError(failure.c_str());
}

BENCHMARK(BM_HonestLoginOnAServerFullOfACrowd)
    ->ArgName("crowd_addresses")  // 0 for none; 1 of the honest player's network; 200 of another.
    ->Arg(0)
    ->Arg(1)
    ->Arg(200)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
