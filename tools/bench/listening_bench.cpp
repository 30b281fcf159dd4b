// How long an honest player's connection and login take on stockade-server, which runs as a program of its own, beside
// a flood of connections that close as soon as they are made, from several processes of their own, each keeping so
// many in flight from many networks. The system holds the connections made and not yet taken in a queue of a bounded
// length, and once it is full drops the handshakes of newcomers, whose clients try again only after a second: so the
// measure fails where an honest connection or login waits that long, and where the flood made too few connections to
// have filled anything: where the server gated none of its sources, too few connections, and where it gated some, too
// few connections and retries of handshakes together for what the flood keeps in flight.
#include <dirent.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/login_packets.h"
#include "server/local_server.h"
#include "server/net/sockets.h"
#include "tools/bench/forked_crowd.h"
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

constexpr std::string_view kPassword = "honest-secret";
// A handshake that the system dropped is tried again after a second: a connection or an answer to its login that
// takes half of that waited for a retry, or for the server to take it.
constexpr double kMostConnectSeconds = 0.5;
constexpr double kMostAnswerSeconds = 0.5;
// A thread of the server that waits so long of each second for a core had work and no core to do it on. What waits for
// that thread then waits for the machine's cores, not for the server's order, only where others held the server's
// cores as long: the flood's processes where they share them, or whatever else the machine runs. Where only the
// server's own threads held them, the listener's wait is the server's own order, as is a wait with no core wanted.
// What waits for that thread is a connection for the listener's thread, which closes the flood's as the system's queue
// fills, and a login's answer for the loop. At the tens of thousands of connections a second of such a flood the
// system's queue of 4,096 fills in some 50 ms, a few of the turns that the system's scheduler gives the threads that
// share a core, so a tenth of each second without one leaves it full for several such stretches. Such a wait is told,
// and fails nothing; every other slow connection or answer is the server's own, and fails.
constexpr double kShortOfCores = 0.1;
constexpr auto kFloodSettles = std::chrono::seconds(2);
constexpr auto kVisitEvery = std::chrono::milliseconds(100);
constexpr auto kLongestWait = std::chrono::seconds(20);
// Each process of the flood makes so many connections a second at least while the honest player is timed, or it
// tried nothing, unless the server had the system drop its handshakes. Then the connections that it keeps in flight
// still knock as the player's last visit ends, their handshakes unanswered, but for those made meanwhile: of them and
// of those made while the player was timed, the flood has so many at least of what it keeps in flight, as a source let
// go may just have brought its knocks through.
constexpr double kLeastFloodPerSecond = 2000;
constexpr double kLeastKnockingShare = 0.5;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One of the system's counts of TCP, on every port of the machine: such as the handshakes that the listening queues
// dropped, all of them or those dropped as a queue of connections made and not yet taken was full.
long tcpCount(std::string_view counted) {
  std::ifstream netstat("/proc/net/netstat");
  std::string names, values;
  while (std::getline(netstat, names) && std::getline(netstat, values)) {
    if (!names.starts_with("TcpExt:")) continue;
    std::istringstream nameWords(names), valueWords(values);
    std::string name, value;
    while (nameWords >> name && valueWords >> value) {
      if (name == counted) return std::stol(value);
    }
  }
  return 0;
}

// The threads of a process, by the system's numbers of them.
std::vector<pid_t> threadsOf(pid_t process) {
  std::vector<pid_t> threads;
  if (DIR* tasks = opendir(fmt::format("/proc/{}/task", process).c_str())) {
    while (const dirent* task = readdir(tasks)) {
      if (task->d_name[0] != '.') threads.push_back(std::stoi(task->d_name));
    }
    closedir(tasks);
  }
  return threads;
}

// The server's thread that takes newcomers from the system's queue, by its name; 0 where there is none.
pid_t listenerOf(pid_t server) {
  for (const pid_t thread : threadsOf(server)) {
    std::ifstream comm(fmt::format("/proc/{}/task/{}/comm", server, thread));
    std::string name;
    if (std::getline(comm, name) && name == server::ListeningSocket::kThreadName) return thread;
  }
  return 0;
}

// How long a thread has run on a core and how long it has waited for one, by the system's count, in seconds.
struct CoreTime {
  double running = 0;
  double waiting = 0;
};

CoreTime coreTimeOf(pid_t process, pid_t thread) {
  std::ifstream schedstat(fmt::format("/proc/{}/task/{}/schedstat", process, thread));
  double running = 0, waiting = 0;
  schedstat >> running >> waiting;
  return {running / 1e9, waiting / 1e9};
}

// Where the flood is kept apart, the cores that this process may use are split in two: the first half for the server
// and the honest player, the second for the flood, so that the server has cores of its own.
struct SplitCores {
  cpu_set_t server{}, flood{};
  bool isSplit = false;
};

SplitCores splitCores() {
  SplitCores split;
  cpu_set_t mine;
  CPU_ZERO(&mine);
  if (sched_getaffinity(0, sizeof mine, &mine) != 0 || CPU_COUNT(&mine) < 2) return split;
  const int half = CPU_COUNT(&mine) / 2;
  CPU_ZERO(&split.server);
  CPU_ZERO(&split.flood);
  for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &mine)) continue;
    CPU_SET(cpu, seen++ < half ? &split.server : &split.flood);
  }
  split.isSplit = true;
  return split;
}

void pinProcess(pid_t process, const cpu_set_t& cores) {
  for (const pid_t thread : threadsOf(process)) sched_setaffinity(thread, sizeof cores, &cores);
}

// How long the cores named have run processes, done the system's own work of its interrupts, which is nobody's time
// (such as taking the packets that the server's closes send), and stood idle, by the system's count, in seconds. Of
// the first, what neither the server nor this process had is what others held of them.
struct CoresTime {
  double processes = 0;
  double interrupts = 0;
  double idle = 0;
};

CoresTime timeOfCores(const cpu_set_t& cores) {
  std::ifstream stat("/proc/stat");
  CoresTime time;
  const auto seconds = [](long ticks) {
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  };
  for (std::string line; std::getline(stat, line);) {
    int cpu = 0;
    long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
    if (std::sscanf(line.c_str(), "cpu%d %ld %ld %ld %ld %ld %ld %ld", &cpu, &user, &nice, &system, &idle, &iowait,
                    &irq, &softirq) == 8 &&
        cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &cores)) {
      time.processes += seconds(user + nice + system);
      time.interrupts += seconds(irq + softirq);
      time.idle += seconds(idle + iowait);
    }
  }
  return time;
}

// A flood whose every connection comes from another network than the last `networks - 1`'s, each saying nothing, or an
// empty frame or a login's id alone as it `says`, and closing as soon as it is made, so many in flight: one of
// `processes`, each of which takes every `processes`th of the first `networks` networks of 127.64.0.0/10. Of 16,384
// networks, no source brings more than a player would, so none is told from a player by its source; of 1,024 or 2,048,
// one address each, so many sources that may pass the bound while the queue fills, more than the gate compares one by
// one.
constexpr int kSpreadThin = 16'384;
constexpr std::uint32_t kFirstFlooding = 0x7F400001;  // 127.64.0.1
// Of the flood's last block, which the gate folds first where its blocks hold as many sources each: a player's address,
// of a network that floods nothing, and one of a network that floods, itself flooding nothing.
std::uint32_t playerOfFloodedBlock(int networks) {
  return ((kFirstFlooding + (static_cast<std::uint32_t>(networks - 1) << 8)) & 0xFFFF0000) | 0x0709;  // x.y.7.9
}
std::uint32_t strangerOfFloodedBlock(int networks) { return playerOfFloodedBlock(networks) + 0x0200 + 0xBF; }
constexpr std::uint32_t kRogueVisitsFrom = 0x7F800001;  // 127.128.0.1

// What each connection of a spread flood says before it closes.
enum class Says { kNothing = 0, kEmptyFrame = 1, kLoginsIdAlone = 2 };

// A flood that `rotates` goes over its networks so many at a time, a turn each, each of them past the bound while it
// floods: so that it brings more sources past the bound within the time that they are gated than the gate holds one by
// one, and the gate folds them into their blocks. A handshake of it unanswered for so long is given up, as it waits for
// its retry, its source gated.
constexpr int kNetworksATurn = 128;
constexpr auto kTurn = std::chrono::milliseconds(25);
constexpr auto kGivenUpAfter = std::chrono::milliseconds(100);

std::unique_ptr<ForkedCrowd<bench::EmptyFloodCounts>> spreadFlood(int port, int inFlight, int networks, Says says,
                                                                  bool rotates, int process, int processes) {
  return std::make_unique<ForkedCrowd<bench::EmptyFloodCounts>>(true, [=](bench::EmptyFloodCounts& counts) {
    constexpr std::uint32_t kFirst = kFirstFlooding;
    const std::uint32_t spared = rotates ? playerOfFloodedBlock(networks) >> 8 : 0;
    const auto began = Clock::now();
    int next = process;
    const auto hostOf = [&] {
      const int index = next;
      next += processes;
      // Of fewer networks, one address each, so that each is a source past the bound.
      const auto host = networks >= kSpreadThin ? static_cast<std::uint32_t>(index / networks % 254) : 0;
      const auto turn = static_cast<int>((Clock::now() - began) / kTurn);
      // The player's network floods none: another address of the next network does in its place, so that its block
      // holds as many sources as the others.
      const auto network = static_cast<std::uint32_t>(
          rotates ? (turn * kNetworksATurn + index % kNetworksATurn) % networks : index % networks);
      const auto from = kFirst + (network << 8) + host;
      return from >> 8 == spared ? from + 0x0101 : from;
    };
    std::vector<RawClient> knocking;
    std::vector<Clock::time_point> knocked;
    std::vector<pollfd> waiting;
    for (int index = 0; index < inFlight; ++index) {
      knocking.push_back(RawClient::connecting(port, hostOf()));
      knocked.push_back(Clock::now());
    }
    for (;;) {
      waiting.clear();
      for (const RawClient& client : knocking) waiting.push_back({client.descriptor(), POLLOUT, 0});
      ::poll(waiting.data(), waiting.size(), 10);
      const auto now = Clock::now();
      for (std::size_t index = 0; index < knocking.size(); ++index) {
        const short happened = waiting[index].revents;
        const bool givesUp = rotates && now - knocked[index] > kGivenUpAfter;
        if (happened == 0 && knocking[index].descriptor() >= 0 && !givesUp) continue;
        const bool failed = (happened & (POLLERR | POLLHUP)) || knocking[index].descriptor() < 0 || happened == 0;
        if (!failed && says != Says::kNothing) {
          static constexpr std::array<std::uint8_t, 4> kEmptyFrame{};
          // A login's length and id, with none of its body: what a login begins with.
          static constexpr std::array<std::uint8_t, 6> kLoginsId{0, 0, 0, 2, C2S_LOGIN >> 8, C2S_LOGIN & 0xFF};
          const std::span<const std::uint8_t> said =
              says == Says::kEmptyFrame ? std::span<const std::uint8_t>(kEmptyFrame) : kLoginsId;
          [[maybe_unused]] const ssize_t sent =
              ::send(knocking[index].descriptor(), said.data(), said.size(), MSG_NOSIGNAL);
        }
        ++(failed ? counts.failed : counts.made);
        knocking[index] = RawClient::connecting(port, hostOf());
        knocked[index] = now;
      }
    }
  });
}

// The connections of this machine to the port whose handshakes have had no answer yet, by the system's table of them.
long knockingAt(int port) {
  constexpr unsigned kSynSent = 0x02;
  std::ifstream table("/proc/net/tcp");
  long count = 0;
  for (std::string line; std::getline(table, line);) {
    unsigned remotePort = 0, state = 0;
    if (std::sscanf(line.c_str(), " %*u: %*x:%*x %*x:%x %x", &remotePort, &state) == 2 &&
        remotePort == static_cast<unsigned>(port) && state == kSynSent) {
      ++count;
    }
  }
  return count;
}

double worstOf(const std::vector<double>& values) { return values.empty() ? 0 : std::ranges::max(values); }

double medianOf(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration is one honest connection and login, one every tenth of a second.
void BM_HonestLoginBesideAFloodOfClosingConnections(benchmark::State& state) {
  const int floods = static_cast<int>(state.range(0));
  const int inFlight = static_cast<int>(state.range(1));
  const int says = static_cast<int>(state.range(2));
  const bool isApart = state.range(3) != 0;
  // In thousands of networks (1,024 each).
  const int spreadOver = static_cast<int>(state.range(4)) * 1024;
  const bool isSpread = spreadOver > 0;
  // Whether the honest player comes from a network of the flood's first block rather than a block of its own, having
  // come once before the flood; and from how many networks of another block a rogue opened visits before it came.
  const bool isOfFloodedBlock = state.range(5) != 0;
  const int rogueVisits = static_cast<int>(state.range(6));
  cpu_set_t before;
  sched_getaffinity(0, sizeof before, &before);
  const SplitCores cores = isApart ? splitCores() : SplitCores{};
  if (isApart && !cores.isSplit) return state.SkipWithError("the flood kept apart needs two cores at least");
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    made.addAccount("honest", std::string(kPassword), server::Preset::kStarter, "Honest");
    made.addAccount("rogue", std::string(kPassword), server::Preset::kStarter, "Rogue");
  });
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const pid_t serverId = server.process().id();
  if (cores.isSplit) {
    pinProcess(serverId, cores.server);
    sched_setaffinity(0, sizeof cores.server, &cores.server);
  }
  const auto logIn = [&](RawClient& client, std::string_view account, std::string_view device,
                         Clock::time_point deadline) {
    const auto login = client.ask<LoginReply>(
        LoginRequest{
            .account = std::string(account), .password = std::string(kPassword), .deviceId = std::string(device)},
        deadline);
    return login && login->result == FLAG_LOGIN_SUCC;
  };
  // The rogue's visits come first, each from a network of 127.128.0.0/10 of its own, then the player's.
  int rogueIn = 0;
  for (int each = 0; each < rogueVisits; ++each) {
    RawClient rogue(server.port(), {}, kRogueVisitsFrom + (static_cast<std::uint32_t>(each) << 8));
    rogueIn += logIn(rogue, "rogue", "rogue-phone", Clock::now() + kLongestWait) ? 1 : 0;
  }
  if (rogueIn < rogueVisits) {
    const std::string told = fmt::format("only {} of the rogue's {} visits were let in", rogueIn, rogueVisits);
    return state.SkipWithError(told.c_str());
  }
  const std::uint32_t playerFrom = isOfFloodedBlock ? playerOfFloodedBlock(spreadOver) : server::kLoopbackHost;
  if (isOfFloodedBlock) {
    RawClient before(server.port(), {}, playerFrom);
    if (!logIn(before, "honest", "honest-phone", Clock::now() + kLongestWait)) {
      return state.SkipWithError("the honest player's visit before the flood was not let in");
    }
  }
  std::vector<std::unique_ptr<bench::EmptyFloodProcess>> ofNetworks;
  std::vector<std::unique_ptr<ForkedCrowd<bench::EmptyFloodCounts>>> spread;
  // Each process of the flood, whichever kind.
  std::vector<ForkedCrowd<bench::EmptyFloodCounts>*> flood;
  for (int each = 0; each < floods; ++each) {
    if (isSpread) {
      flood.push_back(spread
                          .emplace_back(spreadFlood(server.port(), inFlight, spreadOver, static_cast<Says>(says),
                                                    isOfFloodedBlock, each, floods))
                          .get());
    } else {
      flood.push_back(
          ofNetworks.emplace_back(std::make_unique<bench::EmptyFloodProcess>(server.port(), inFlight, says)).get());
    }
    if (cores.isSplit) pinProcess(flood.back()->id(), cores.flood);
  }
  if (floods > 0) std::this_thread::sleep_for(kFloodSettles);
  const auto madeOf = [&] {
    int made = 0;
    for (const auto& each : flood) made += each->counts().made;
    return made;
  };
  const int madeBefore = madeOf();
  const long dropsBefore = tcpCount("ListenDrops");
  const long overflowsBefore = tcpCount("ListenOverflows");
  // Absent from a server that names no such thread, whose figures then go without it.
  const pid_t listener = listenerOf(serverId);
  // The server's cores: its own where the flood is kept apart, else those that the whole run shares.
  const cpu_set_t& serverCores = cores.isSplit ? cores.server : before;
  const double cpuBefore = bench::cpuSecondsOf(serverId);
  const double ownBefore = bench::cpuSecondsOf(getpid());
  // The flood's processes run on the server's cores only where they are not kept apart; there what they hold of them
  // is the flood's, not others', so that a wait for a core that the flood took is the server's own and fails.
  const auto floodCpu = [&] {
    double seconds = 0;
    if (!cores.isSplit) {
      for (const auto& each : flood) seconds += bench::cpuSecondsOf(each->id());
    }
    return seconds;
  };
  const double floodBefore = floodCpu();
  const CoresTime coresBefore = timeOfCores(serverCores);
  const CoreTime listenerBefore = coreTimeOf(serverId, listener);
  const CoreTime loopBefore = coreTimeOf(serverId, serverId);
  // While the player is timed, whether handshakes from the flood's block, of an address of another network that floods
  // nothing, are dropped, which they are only where the server has the system drop the handshakes of that whole block;
  // and whether one of the player's own, begun at once beside it, is dropped too, which it is where the player's
  // network is not let through the block, or where the queue overflows and drops anyone's.
  std::atomic<int> strangersDropped = 0, playersDropped = 0;
  std::optional<std::jthread> prober;
  if (isOfFloodedBlock) {
    prober.emplace([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        RawClient stranger = RawClient::connecting(server.port(), strangerOfFloodedBlock(spreadOver));
        RawClient player = RawClient::connecting(server.port(), playerFrom);
        std::array<pollfd, 2> made{
            {{.fd = stranger.descriptor(), .events = POLLOUT}, {.fd = player.descriptor(), .events = POLLOUT}}};
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (stranger.descriptor() < 0 || player.descriptor() < 0 || ::poll(made.data(), made.size(), 0) < 0) continue;
        strangersDropped += made[0].revents == 0 ? 1 : 0;
        playersDropped += made[1].revents == 0 ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  const auto measured = Clock::now();
  std::vector<std::string> failures;
  std::vector<double> connects, logins, answers;
  for (auto _ : state) {
    const auto start = Clock::now();
    RawClient player(server.port(), {}, playerFrom);
    connects.push_back(secondsSince(start));
    const auto login = player.ask<LoginReply>(
        LoginRequest{.account = "honest", .password = std::string(kPassword), .deviceId = "honest-phone"},
        start + kLongestWait);
    if (!login || login->result != FLAG_LOGIN_SUCC) {
      // Ended before its time ran out, it was closed unanswered; else its answer never came.
      const double took = secondsSince(start);
      const char* how = player.descriptor() < 0                                      ? "never connected"
                        : took < std::chrono::duration<double>(kLongestWait).count() ? "closed unanswered"
                                                                                     : "unanswered";
      failures.push_back(login ? fmt::format("the honest login is refused with {}", login->result)
                               : fmt::format("the honest login has no answer: {} after {:.2f} s, its connect {:.2f} s",
                                             how, took, connects.back()));
      break;
    }
    logins.push_back(secondsSince(start));
    answers.push_back(logins.back() - connects.back());
    state.SetIterationTime(logins.back());
    std::this_thread::sleep_until(start + kVisitEvery);
  }
  const double seconds = secondsSince(measured);
  prober.reset();
  const int floodMade = madeOf() - madeBefore;
  const long drops = tcpCount("ListenDrops") - dropsBefore;
  const long overflows = tcpCount("ListenOverflows") - overflowsBefore;
  const long knocking = knockingAt(server.port());
  const double serverCpu = bench::cpuSecondsOf(serverId) - cpuBefore;
  state.counters["server_cores"] = serverCpu / seconds;
  // Ticks of a tenth of a core at the least over the window, so that a share of a tenth is told.
  const CoresTime coresAfter = timeOfCores(serverCores);
  const double floodOnServerCores = floodCpu() - floodBefore;
  const double others = std::max(0.0, (coresAfter.processes - coresBefore.processes - serverCpu -
                                       (bench::cpuSecondsOf(getpid()) - ownBefore) - floodOnServerCores) /
                                          seconds);
  state.counters["others_on_server_cores"] = others;
  state.counters["flood_on_server_cores"] = floodOnServerCores / seconds;
  const double interrupts = (coresAfter.interrupts - coresBefore.interrupts) / seconds;
  const double idle = (coresAfter.idle - coresBefore.idle) / seconds;
  state.counters["softirq_on_server_cores"] = interrupts;
  state.counters["idle_of_server_cores"] = idle;
  const CoreTime listenerAfter = coreTimeOf(serverId, listener);
  const CoreTime loopAfter = coreTimeOf(serverId, serverId);
  const double listenerWaited = (listenerAfter.waiting - listenerBefore.waiting) / seconds;
  const double loopWaited = (loopAfter.waiting - loopBefore.waiting) / seconds;
  if (listener != 0) {
    state.counters["listener_ran"] = (listenerAfter.running - listenerBefore.running) / seconds;
    state.counters["listener_waited_for_a_core"] = listenerWaited;
  }
  state.counters["loop_ran"] = (loopAfter.running - loopBefore.running) / seconds;
  state.counters["loop_waited_for_a_core"] = loopWaited;
  for (auto& each : flood) each->stop();
  state.counters["flood_per_second"] = floodMade / seconds;
  state.counters["listen_drops"] = static_cast<double>(drops);
  state.counters["listen_overflows"] = static_cast<double>(overflows);
  state.counters["flood_knocking"] = static_cast<double>(knocking);
  state.counters["median_connect_ms"] = medianOf(connects) * 1000;
  state.counters["worst_connect_ms"] = worstOf(connects) * 1000;
  state.counters["median_login_ms"] = medianOf(logins) * 1000;
  state.counters["worst_login_ms"] = worstOf(logins) * 1000;
  if (!steps.report(state, seconds)) failures.push_back("the server turned no turn while it was timed");
  std::vector<std::string> pastTheMachine;
  const auto slow = [&](std::string_view what, const std::vector<double>& took, double most, double threadWaited) {
    const auto count = std::ranges::count_if(took, [most](double each) { return each > most; });
    if (count == 0) return;
    const std::string told = fmt::format("{} of {} honest {} took over {:g} s, the slowest {:.2f} s", count,
                                         took.size(), what, most, worstOf(took));
    if (threadWaited < kShortOfCores || others < kShortOfCores) {
      return failures.push_back(
          fmt::format("{}, its thread waiting {:.2f} s a second for a core, others holding {:.2f} "
                      "of the server's cores, the system's interrupts {:.2f}, idle {:.2f}",
                      told, threadWaited, others, interrupts, idle));
    }
    pastTheMachine.push_back(
        fmt::format("{}, its thread waiting {:.2f} s a second for a core, others holding {:.2f} of "
                    "the server's cores",
                    told, threadWaited, others));
  };
  slow("connections", connects, kMostConnectSeconds, listener != 0 ? listenerWaited : 0);
  slow("answers to logins", answers, kMostAnswerSeconds, loopWaited);
  state.counters["past_the_machines_limit"] = pastTheMachine.empty() ? 0 : 1;
  if (!pastTheMachine.empty()) {
    std::string told = "past the machine's limit: ";
    for (const std::string& each : pastTheMachine) told += each + (&each == &pastTheMachine.back() ? "" : "; ");
    state.SetLabel(told);
  }
  // A flood whose sources the server gates makes few connections, its handshakes waiting for their retries: it pressed
  // on the server where it made so many, or where, gated, it still knocked with what it keeps in flight.
  const std::uint64_t gated = steps.countOf(server::Step::kListenerGated);
  state.counters["sources_gated"] = static_cast<double>(gated);
  if (floods > 0 && gated == 0 && floodMade < kLeastFloodPerSecond * floods * seconds) {
    failures.push_back(fmt::format("the flood made only {} connections in {:.1f} s", floodMade, seconds));
  }
  if (floods > 0 && gated > 0 && floodMade + knocking < kLeastKnockingShare * floods * inFlight) {
    failures.push_back(
        fmt::format("the gated flood made {} connections in {:.1f} s and had {} knocking at the end, of "
                    "the {} that it keeps in flight",
                    floodMade, seconds, knocking, floods * inFlight));
  }
  if (isOfFloodedBlock) {
    state.counters["flooded_block_strangers_dropped"] = strangersDropped.load();
    state.counters["flooded_block_players_dropped"] = playersDropped.load();
    if (strangersDropped == 0) failures.push_back("the server never gated the block of the player's network");
    // The queue's overflows drop some of the player's with the strangers'; half as many is the gate's doing.
    if (playersDropped * 2 > strangersDropped) {
      failures.push_back(
          fmt::format("{} of the player's probing handshakes were dropped beside {} of its block's "
                      "strangers': its network was not let through",
                      playersDropped.load(), strangersDropped.load()));
    }
  }
  sched_setaffinity(0, sizeof before, &before);
  bench::failWithFigures(state, failures, fmt::format("{} x {} in flight", floods, inFlight));
}

BENCHMARK(BM_HonestLoginBesideAFloodOfClosingConnections)
    // The processes of the flood, the connections that each keeps in flight, whether each says a byte before it closes
    // (or, spread, an empty frame, or a login's id alone where 2), whether it runs on cores apart from the server's,
    // over how many thousands of networks it is spread, if any, whether the player comes from the flood's first block,
    // and from how many networks a rogue opened visits before the player came.
    ->ArgNames({"flood_processes", "in_flight_each", "says", "apart", "spread", "flooded_block", "rogue_visits"})
    ->Args({0, 0, 0, 0, 0, 0, 0})
    ->Args({4, 1024, 0, 0, 0, 0, 0})
    ->Args({8, 2048, 0, 0, 0, 0, 0})
    ->Args({12, 4096, 0, 0, 0, 0, 0})
    ->Args({4, 1024, 1, 0, 0, 0, 0})
    ->Args({8, 2048, 1, 0, 0, 0, 0})
    ->Args({4, 1024, 0, 1, 0, 0, 0})
    ->Args({8, 2048, 0, 1, 0, 0, 0})
    ->Args({12, 4096, 0, 1, 0, 0, 0})
    ->Args({8, 2048, 1, 1, 0, 0, 0})
    ->Args({8, 2048, 0, 1, 1, 0, 0})
    ->Args({8, 2048, 0, 1, 2, 0, 0})
    ->Args({8, 2048, 0, 1, 16, 0, 0})
    ->Args({8, 2048, 1, 1, 16, 0, 0})
    ->Args({8, 2048, 2, 1, 16, 0, 0})
    ->Args({8, 2048, 2, 1, 2, 1, 0})
    ->Args({8, 2048, 0, 1, 2, 1, 600})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
