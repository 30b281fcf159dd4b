// What slow and greedy clients cost the HTTP services: how long the server list takes while twenty uploads declare
// the largest body and send a byte a second, on stockade-server as a program of its own, and a request sent in two
// halves beside a flood of connections that send nothing; and what the check that an upload comes from its owner's
// process costs, beside every other process of this machine, what the server spends on uploads that a foreign
// processes make in the names of a thousand online players, and finding that process once at the entry.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <regex>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/device/digest.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "protocol/account/login_packets.h"
#include "server/http/services.h"
#include "server/local_server.h"
#include "server/net/loopback_peers.h"
#include "server/net/whole_looks.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/held_bodies.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/run_failures.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade {
namespace {

using bench::failWithFigures;
using server::Descriptor;
using server::RawHttp;
using Clock = std::chrono::steady_clock;

constexpr int kSlowBodies = 20;
constexpr std::size_t kDeclaredBody = 8 << 20;  // The largest upload that the services take.
constexpr auto kByteEvery = std::chrono::seconds(1);
constexpr auto kBodiesGather = std::chrono::milliseconds(1500);
constexpr auto kLongestWait = std::chrono::seconds(30);

// Uploads that declare the largest body and send one byte of it a second, each again on a new connection when the
// server ends its old one, on a thread of their own.
class SlowBodies {
 public:
  SlowBodies(int port, int count) : port_(port) {
    for (int body = 0; body < count; ++body) bodies_.push_back(begun());
    thread_ = std::jthread([this](std::stop_token stop) { drip(stop); });
  }
  int comebacks() const { return comebacks_; }
  // That took the last byte sent them, as a body that the server still reads does.
  int open() const { return open_; }

 private:
  RawHttp begun() const {
    RawHttp body(port_);
    body.write(
        fmt::format("POST /1/photo/upload?time=0&key=0 HTTP/1.1\r\nHost: here\r\nX-File-Name: "
                    "AndroidPlayerImage_1_1_big.jpg\r\nContent-Length: {}\r\n\r\n",
                    kDeclaredBody));
    return body;
  }

  void drip(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      for (auto next = Clock::now() + kByteEvery; !stop.stop_requested() && Clock::now() < next;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      int open = 0;
      for (RawHttp& body : bodies_) {
        if (body.write("p")) {
          ++open;
          continue;
        }
        body = begun();
        ++comebacks_;
      }
      open_ = open;
    }
  }

  int port_;
  std::vector<RawHttp> bodies_;
  std::atomic<int> comebacks_ = 0;
  std::atomic<int> open_ = 0;
  std::jthread thread_;
};

struct ListsTimed {
  double slowest = 0;
  int unanswered = 0;
};

// Asks for the server list on a connection of its own at each iteration, each timed from its connection to its answer.
ListsTimed timeServerLists(benchmark::State& state, int port) {
  const Settings shared = loadSettings();
  const std::string request =
      fmt::format("GET /servers?time=5&sig={} HTTP/1.1\r\nHost: here\r\n\r\n",
                  versionServiceSignature(shared.VERSION_CHECK_GAMEID, 5, shared.VERSION_CHECK_KEY));
  ListsTimed lists;
  for (auto _ : state) {
    const auto start = Clock::now();
    RawHttp client(port);
    const int status = client.write(request) ? client.status(kLongestWait) : 0;
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(took);
    lists.slowest = std::max(lists.slowest, took);
    lists.unanswered += status != 200;
  }
  return lists;
}

void BM_ServerListBesideSlowBodies(benchmark::State& state) {
  ServerProcess server;
  const int port = server::portOf(server.servicesUrl());
  SlowBodies bodies(port, kSlowBodies);
  std::this_thread::sleep_for(kBodiesGather);
  const ListsTimed lists = timeServerLists(state, port);
  const double slowest = lists.slowest;
  const int unanswered = lists.unanswered;
  state.counters["slowest_s"] = slowest;
  state.counters["unanswered"] = unanswered;
  state.counters["bodies_begun_again"] = bodies.comebacks();
  state.counters["bodies_open"] = bodies.open();
  if (unanswered > 0) {
    state.SkipWithError(fmt::format("{} of the lists came with no answer", unanswered).c_str());
  } else if (bodies.open() < kSlowBodies) {
    state.SkipWithError(fmt::format("only {} slow bodies were being read", bodies.open()).c_str());
  }
}

BENCHMARK(BM_ServerListBesideSlowBodies)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

constexpr int kFloodPerSecond = 10'000;
constexpr std::size_t kFloodKeptOpen = 2048;  // Many more than the waiting room holds.
constexpr int kFloodHosts = 250;
constexpr auto kBetweenHalves = std::chrono::milliseconds(50);

// Connections that send nothing, so many a second, on a thread of its own, each from an address of 127.1.0.0/24 so
// that the ports of one address do not run out. Each is kept open until so many newer ones are, and is found then to
// have been shed by the server or not.
class EmptyFlood {
 public:
  explicit EmptyFlood(int port) : port_(port), thread_([this](std::stop_token stop) { run(stop); }) {}
  int opened() const { return opened_; }
  int shed() const { return shed_; }

 private:
  void run(const std::stop_token& stop) {
    std::deque<Descriptor> open;
    const sockaddr_in services{.sin_family = AF_INET,
                               .sin_port = htons(static_cast<std::uint16_t>(port_)),
                               .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto next = Clock::now();
    for (std::uint32_t made = 0; !stop.stop_requested();) {
      for (int count = 0; count < kFloodPerSecond / 1000; ++count, ++made) {
        Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        const int on = 1;
        ::setsockopt(socket.number(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        const sockaddr_in own{
            .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(0x7F010000 | (made % kFloodHosts + 1))}};
        if (::bind(socket.number(), reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0 ||
            (::connect(socket.number(), reinterpret_cast<const sockaddr*>(&services), sizeof services) != 0 &&
             errno != EINPROGRESS)) {
          continue;
        }
        ++opened_;
        open.push_back(std::move(socket));
        if (open.size() <= kFloodKeptOpen) continue;
        char byte = 0;
        const ssize_t read = ::recv(open.front().number(), &byte, 1, MSG_DONTWAIT);
        shed_ += read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        open.pop_front();
      }
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
  }

  int port_;
  std::atomic<int> opened_ = 0;
  std::atomic<int> shed_ = 0;
  std::jthread thread_;
};

// A request for the server list sent in two halves some way apart, as a slow line sends it, while connections that
// send nothing flood the waiting room: each halved request is to be answered, from its connection to its answer.
void BM_TwoPartRequestBesideAFloodOfEmptyConnections(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);

  ServerProcess server;
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  const std::string request =
      fmt::format("GET /servers?time=5&sig={} HTTP/1.1\r\nHost: here\r\n\r\n",
                  versionServiceSignature(shared.VERSION_CHECK_GAMEID, 5, shared.VERSION_CHECK_KEY));
  const std::string_view first = std::string_view(request).substr(0, request.size() / 2);
  const std::string_view second = std::string_view(request).substr(first.size());
  const auto flooded = Clock::now();
  EmptyFlood flood(port);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // Until the room is full and sheds.
  const int shedBefore = flood.shed();
  double slowest = 0;
  int unanswered = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    RawHttp client(port);
    bool sent = client.write(first);
    std::this_thread::sleep_for(kBetweenHalves);
    sent = sent && client.write(second);
    const int status = sent ? client.status(kLongestWait) : 0;
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(took);
    slowest = std::max(slowest, took);
    unanswered += status != 200;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - flooded).count();
  const int shed = flood.shed() - shedBefore;
  state.counters["slowest_s"] = slowest;
  state.counters["unanswered"] = unanswered;
  state.counters["flood_per_s"] = flood.opened() / seconds;
  state.counters["flood_shed_meanwhile"] = shed;
  // A flood that the server did not shed meanwhile did not fill its room.
  if (unanswered > 0) {
    state.SkipWithError(
        fmt::format("{} of {} two-part requests came with no answer, beside {:.0f} connections a second", unanswered,
                    state.iterations(), flood.opened() / seconds)
            .c_str());
  } else if (shed == 0) {
    state.SkipWithError("the flood was not shed while the requests were timed");
  }
}

BENCHMARK(BM_TwoPartRequestBesideAFloodOfEmptyConnections)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

constexpr int kDeafDownloads = 20;
constexpr std::size_t kLargePhoto = 8 << 20;  // The largest upload, as anyone may make of their own photo.
constexpr std::string_view kPhotoName = "AndroidPlayerImage_1_7_big.jpg";

// The same beside twenty downloads of the largest photo whose clients never read a byte of it, each on a connection
// of its own.
void BM_ServerListBesideDeafDownloads(benchmark::State& state) {
  ServerProcess server({}, [](const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "photo");
    std::ofstream(home / "photo" / kPhotoName, std::ios::binary) << std::string(kLargePhoto, 'p');
  });
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  std::vector<RawHttp> deaf;
  for (int download = 0; download < kDeafDownloads; ++download) {
    deaf.emplace_back(port).write(fmt::format("GET /1/photo/download?imgname={}&key={} HTTP/1.1\r\nHost: here\r\n\r\n",
                                              kPhotoName,
                                              util::MD5String(shared.HTTPREQUEST_MD5 + std::string(kPhotoName))));
  }
  std::this_thread::sleep_for(kBodiesGather);
  const ListsTimed lists = timeServerLists(state, port);
  const double slowest = lists.slowest;
  const int unanswered = lists.unanswered;
  // Downloads that were refused measured nothing of what this says; those read only now were answered, in part.
  int begun = 0;
  for (RawHttp& download : deaf) begun += download.answer(std::chrono::milliseconds(100)).starts_with("HTTP/1.1 200");
  state.counters["slowest_s"] = slowest;
  state.counters["unanswered"] = unanswered;
  state.counters["downloads_begun"] = begun;
  if (unanswered > 0) {
    state.SkipWithError(fmt::format("{} of the lists came with no answer", unanswered).c_str());
  } else if (begun == 0) {
    state.SkipWithError("no download was answered");
  }
}

BENCHMARK(BM_ServerListBesideDeafDownloads)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

constexpr int kOnlinePlayers = 1000;
constexpr int kForeignProcesses = 10;  // Each uploads in the names of its share of the online players, all at once.
// As many senders, each with an upload or two of a round, as fill the room of the services with uploads put off for
// their owners' looks, beside which an owner's own upload still waits for its look alone.
constexpr int kCrowdOfSenders = 600;
constexpr auto kSettling = std::chrono::seconds(1);
constexpr std::string_view kPlayersPassword = "secret";

struct OnlinePlayer {
  std::string name;
  int playerId = 0;
};

std::size_t processesRunning() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    count += !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
  }
  return count;
}

// The seconds that the process has spent on the processors, all its threads together, to the nanosecond as the
// system's scheduler counts them.
double processorSeconds(pid_t process) {
  std::uint64_t nanoseconds = 0;
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", process), gone)) {
    std::ifstream counts(task.path() / "schedstat");
    std::uint64_t onProcessor = 0;
    if (counts >> onProcessor) nanoseconds += onProcessor;
  }
  return static_cast<double>(nanoseconds) / 1e9;
}

// What the server spends on the processors a second over a while.
double serverSecondsPerSecond(pid_t server, Clock::duration over) {
  const auto from = Clock::now();
  const double before = processorSeconds(server);
  std::this_thread::sleep_for(over);
  return (processorSeconds(server) - before) / std::chrono::duration<double>(Clock::now() - from).count();
}

// Until the server has done what the entries set going, the looks for their processes above all, each of which reads
// every descriptor of this process where it holds thousands: until it spends little of a while on the processors.
void settle(pid_t server) {
  constexpr auto kWhile = std::chrono::milliseconds(200);
  constexpr double kLittle = 0.05;  // Of one core.
  for (const auto until = Clock::now() + kLongestWait; Clock::now() < until;) {
    const double before = processorSeconds(server);
    std::this_thread::sleep_for(kWhile);
    if (processorSeconds(server) - before < kLittle * std::chrono::duration<double>(kWhile).count()) return;
  }
}

// How many of the requests, each on a connection of its own, from so many processes of their own at once, each sending
// its share one after the other, were refused as not the uploader's own. Only calls that are safe in the child of a
// process with threads are made there.
constexpr int kUploadersPipesFrom = 16384;
// Those that the server ended without an answer, as its room makes way for newcomers where a crowd fills it, are
// counted apart where asked for.
int refusedFromOtherProcesses(int port, const std::vector<std::string>& requests, int processes,
                              int* endedUnanswered = nullptr) {
  struct Uploader {
    pid_t id = -1;
    int answer = -1;  // The pipe's end from which its count is read.
  };
  std::vector<Uploader> uploaders;
  for (int process = 0; process < processes; ++process) {
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) break;
    const pid_t child = ::fork();
    if (child == 0) {
      std::array<int, 2> counted{};  // Refused, and ended unanswered.
      int& refused = counted[0];
      for (std::size_t index = static_cast<std::size_t>(process); index < requests.size();
           index += static_cast<std::size_t>(processes)) {
        const std::string& request = requests[index];
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address{.sin_family = AF_INET,
                                  .sin_port = htons(static_cast<std::uint16_t>(port)),
                                  .sin_addr = {htonl(INADDR_LOOPBACK)}};
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(1);
        if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
          _exit(1);
        }
        char answer[12] = {};  // "HTTP/1.1 403"
        std::size_t got = 0;
        for (ssize_t count = 1; got < sizeof answer && count > 0;
             got += static_cast<std::size_t>(std::max(count, 0L))) {
          count = ::recv(socket, answer + got, sizeof answer - got, 0);
        }
        refused += got == sizeof answer && std::string_view(answer, sizeof answer) == "HTTP/1.1 403";
        counted[1] += got == 0;
        ::close(socket);
      }
      _exit(::write(pipe[1], counted.data(), sizeof counted) == sizeof counted ? 0 : 1);
    }
    ::close(pipe[1]);
    // The uploaders are children of this process only to be started from here: their pipes are kept far above the
    // numbers that its own connections take, as a client holds no pipe to the processes that flood it.
    if (const int moved = ::fcntl(pipe[0], F_DUPFD_CLOEXEC, kUploadersPipesFrom); moved >= 0) {
      ::close(pipe[0]);
      pipe[0] = moved;
    }
    uploaders.push_back({child, pipe[0]});
  }
  int refused = 0;
  for (const Uploader& uploader : uploaders) {
    std::array<int, 2> counted{};
    if (uploader.id > 0 && ::read(uploader.answer, counted.data(), sizeof counted) == sizeof counted) {
      refused += counted[0];
      if (endedUnanswered != nullptr) *endedUnanswered += counted[1];
    }
    ::close(uploader.answer);
    if (uploader.id > 0) ::waitpid(uploader.id, nullptr, 0);
  }
  return refused;
}

// Uploads that the key turns down before anybody is looked for, from the foreign processes: how many, and what the
// server spent on them beyond what it spends idle, which is what serving an upload costs without the check.
struct TurnedDown {
  int count = 0;
  double seconds = 0;
};
TurnedDown turnedDownUnchecked(pid_t server, double idlePerSecond, int port, const std::vector<std::string>& unkeyed) {
  const auto from = Clock::now();
  const double before = processorSeconds(server);
  const int count = refusedFromOtherProcesses(port, unkeyed, kForeignProcesses);
  const double idle = idlePerSecond * std::chrono::duration<double>(Clock::now() - from).count();
  return {count, std::max(0.0, processorSeconds(server) - before - idle)};
}

std::string signedUpload(const Settings& shared, const std::string& name, std::string_view body) {
  const std::string time = std::to_string(std::time(nullptr));
  return fmt::format(
      "POST /1/photo/upload?time={}&key={} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: {}\r\n\r\n{}",
      time, util::MD5String(shared.HTTPREQUEST_MD5 + time), name, body.size(), body);
}

// Until the server has found the process of every entry made, which it does one entry after another in their order:
// an upload that names a player whose entry is still being looked into waits for that look, for two seconds at most,
// so one in the name of the last player to enter that is refused well within that has found it done. The upload is
// made by a process of its own, as the places of this one's descriptors that the server reads at each look are where
// it takes the owner's uploads, and a descriptor that this process held then and let go of since would lie outside
// them.
bool awaitLooks(int port, const std::string& lastUpload) {
  constexpr auto kWellWithinTheLook = std::chrono::milliseconds(1500);
  for (const auto until = Clock::now() + kLongestWait; Clock::now() < until;) {
    const pid_t child = ::fork();
    if (child == 0) {
      const auto start = Clock::now();
      char answer[12] = {};  // "HTTP/1.1 403"
      const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in address{.sin_family = AF_INET,
                                .sin_port = htons(static_cast<std::uint16_t>(port)),
                                .sin_addr = {htonl(INADDR_LOOPBACK)}};
      if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
          ::send(socket, lastUpload.data(), lastUpload.size(), MSG_NOSIGNAL) !=
              static_cast<ssize_t>(lastUpload.size())) {
        _exit(1);
      }
      std::size_t got = 0;
      for (ssize_t count = 1; got < sizeof answer && count > 0; got += static_cast<std::size_t>(std::max(count, 0L))) {
        count = ::recv(socket, answer + got, sizeof answer - got, 0);
      }
      const bool refused = got == sizeof answer && std::string_view(answer, sizeof answer) == "HTTP/1.1 403";
      _exit(refused && Clock::now() - start < kWellWithinTheLook ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  }
  return false;
}

// What the server's owner check counted: the uploads that it refused, as answered, and its looks of owners' processes
// whole, with the time of each call of the check and of those looks. A measure takes it before and after a flood.
struct OwnerChecks {
  std::uint64_t refused = 0;
  std::uint64_t looks = 0;
  double checkSeconds = 0;
  double lookSeconds = 0;

  OwnerChecks operator-(const OwnerChecks& before) const {
    return {refused - before.refused, looks - before.looks, checkSeconds - before.checkSeconds,
            lookSeconds - before.lookSeconds};
  }
  OwnerChecks& operator+=(const OwnerChecks& more) {
    refused += more.refused;
    looks += more.looks;
    checkSeconds += more.checkSeconds;
    lookSeconds += more.lookSeconds;
    return *this;
  }
};
OwnerChecks ownerChecksOf(const bench::StepWindow& steps) {
  return {steps.countOf(server::Step::kUploadNotOwners), steps.countOf(server::Step::kUploadLookWhole),
          steps.secondsOf(server::Step::kUploadCheck), steps.secondsOf(server::Step::kUploadLookWhole)};
}

// The server's own figures of the owner check over the floods, beside the foreign uploads refused.
void reportOwnerChecks(benchmark::State& state, const OwnerChecks& counted, int refused) {
  const double each = refused > 0 ? static_cast<double>(refused) : 1;
  state.counters["refused_by_owner_check"] = static_cast<double>(counted.refused);
  state.counters["looks_whole"] = static_cast<double>(counted.looks);
  state.counters["looks_whole_per_foreign_upload"] = static_cast<double>(counted.looks) / each;
  state.counters["server_check_us_per_foreign_upload"] = counted.checkSeconds * 1e6 / each;
  state.counters["server_us_per_look_whole"] =
      counted.looks > 0 ? counted.lookSeconds * 1e6 / static_cast<double>(counted.looks) : 0;
}

// The same, as a failure tells it.
std::string ownerChecksText(const OwnerChecks& counted, int refused) {
  const double each = refused > 0 ? static_cast<double>(refused) : 1;
  return fmt::format(
      "by the server's count its check took {:.1f} us a foreign upload and it read the owners' "
      "processes whole {:.2f} times an upload, {:.1f} us a look",
      counted.checkSeconds * 1e6 / each, static_cast<double>(counted.looks) / each,
      counted.looks > 0 ? counted.lookSeconds * 1e6 / static_cast<double>(counted.looks) : 0.0);
}

// What fails a measure of foreign uploads by the server's own count: a foreign upload refused for any reason but its
// owner check (its key, its name or a quota), which measured no check; and looks that did not happen as the shape
// makes them. None of the uploads lies at the places of the process that it names, so each is refused by a look of
// that process whole where it holds no more than a client does, which the uploads in flight at once may share at
// most, and a process of more is never read whole.
std::optional<std::string> ownerCheckFault(const OwnerChecks& counted, int refused, bool isReadWhole,
                                           std::size_t ownersDescriptors, int inFlight = kForeignProcesses) {
  if (counted.refused < static_cast<std::uint64_t>(refused)) {
    return fmt::format("only {} of the {} foreign uploads refused were refused by the check of their owners",
                       counted.refused, refused);
  }
  if (isReadWhole && counted.looks * static_cast<std::uint64_t>(inFlight) < static_cast<std::uint64_t>(refused)) {
    return fmt::format(
        "the server read the owners' processes whole {} times for {} foreign uploads, fewer than one "
        "for each {} in flight at once",
        counted.looks, refused, inFlight);
  }
  if (!isReadWhole && counted.looks > 0) {
    return fmt::format("the server read an owner's process of {} descriptors whole {} times, past a client's most",
                       ownersDescriptors, counted.looks);
  }
  return std::nullopt;
}

// The server ends a game connection that says nothing for a minute, and its player goes offline with it, so the
// players who entered first beat as the client does, every ten seconds, however long a busy machine makes the round.
constexpr auto kBeatEvery = std::chrono::seconds(10);

void beat(std::vector<server::RawClient>& online) {
  for (server::RawClient& client : online) client.sendAtOnce(HeartRequest{});
}

// A thread of the owner's process that opens a descriptor and lets go of it again as fast as it can, so that the
// process never holds the same descriptors, nor as many of them, from one upload's check to the next.
class ChurnedDescriptor {
 public:
  explicit ChurnedDescriptor(bool isChurning) {
    if (!isChurning) return;
    churning_ = std::jthread([this](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (file >= 0) ::close(file);
        churned_.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  std::uint64_t churned() const { return churned_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> churned_ = 0;
  std::jthread churning_;
};

// A foreign upload costs the server at most this much, however many descriptors its owner's process holds and however
// it churns them. The sanitizers' build is slower at every step of serving a request, the check's or not, so there
// the bound is of what the check adds to an upload that the key turns down before anybody is looked for.
constexpr double kMostMsPerForeignUpload = 0.1;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kIsBoundOfTheCheck = true;
#else
constexpr bool kIsBoundOfTheCheck = false;
#endif

// A churning owner holds few players, so that its process holds few descriptors more than a client's (and fewer, so
// that it is read whole, below).
constexpr int kChurningOwnersPlayers = 100;
// Where the sockets more are given as this, the churning owner holds so few players that its process holds just under
// what a client's may hold while the uploads come, the most that is read whole, so its looks are the dearest: besides
// its players, some 10 of its own, the uploaders' 10 pipes and its own upload's connection.
constexpr std::int64_t kJustUnderAClientsMost = -1;
constexpr int kPlayersJustUnderAClientsMost = static_cast<int>(server::kMostHeldByAClient) - 24;
constexpr int kUploadsPerRound = kOnlinePlayers;
constexpr auto kOwnUploadAfter = std::chrono::milliseconds(200);
// The owner's own uploads made while the foreign ones come, one after the other, each for a player of its own, within
// the quotas of files by player and for all.
constexpr int kMostOwnUploadsDuringARound = 20;
// An owner's own upload waits a tenth of a second at most for the look that finds it (docs/server.md), and the run
// fails where one took longer than that and as much again for the rest of its request on a loaded machine.
constexpr auto kOwnUploadWithin = std::chrono::milliseconds(200);

// The owner's own uploads made one after another while `isFlooding` holds, each for the next of its players: how many
// were made and how many taken.
struct OwnUploads {
  int made = 0;
  int taken = 0;
  double seconds = 0;  // All of them together,
  double slowest = 0;  // and the slowest.
  std::size_t mostHeld =
      0;  // The most descriptors that the owner's process held at one of them, the flood's pipes too.
};
OwnUploads uploadOwnWhile(int port, const Settings& shared, std::span<const OnlinePlayer> players, int firstPlayer,
                          const std::atomic<bool>& isFlooding) {
  OwnUploads own;
  while (isFlooding && own.made < kMostOwnUploadsDuringARound) {
    const OnlinePlayer& player = players[static_cast<std::size_t>(firstPlayer + own.made) % players.size()];
    RawHttp upload(port);
    own.mostHeld = std::max(own.mostHeld, server::descriptorsHeld(::getpid()).value_or(0));
    const auto from = Clock::now();
    own.taken +=
        upload.write(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", player.playerId), "own")) &&
        upload.status(kLongestWait) == 200;
    const double took = std::chrono::duration<double>(Clock::now() - from).count();
    own.seconds += took;
    own.slowest = std::max(own.slowest, took);
    own.made += 1;
  }
  return own;
}

// Ten processes of their own upload a photo for each of the players who have just entered from this one, a thousand
// uploads a round, while this process holds so many more sockets besides and, where it churns, opens and lets go of
// one more as fast as it can: what the server spends on each, all its threads together, to find that the upload is not
// its owner's. Each round the players enter again on new connections, whose processes are to be found afresh. The
// owner's own uploads are taken while they come, and one after them.
void BM_ForeignUploadsNamingOnlinePlayers(benchmark::State& state) {
  const bool isChurning = state.range(1) != 0;
  const bool isJustUnderAClientsMost = isChurning && state.range(0) == kJustUnderAClientsMost;
  const int playersOnline = isJustUnderAClientsMost ? kPlayersJustUnderAClientsMost
                            : isChurning            ? kChurningOwnersPlayers
                                                    : kOnlinePlayers;
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<server::Descriptor> held;
  for (std::int64_t index = 0; index < state.range(0); ++index) {
    held.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!held.back()) return state.SkipWithError("the owner's process cannot hold so many descriptors");
  }
  std::vector<OnlinePlayer> players;
  bench::ShieldedVeteran veteran;
  bench::StepWindow steps;
  std::vector<std::string> flags{"--most-connections", std::to_string(kOnlinePlayers + kOnlinePlayers / 10)};
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int index = 0; index < kOnlinePlayers; ++index) {
      const std::string name = fmt::format("online{:04}", index);
      players.push_back({name, made.addAccount(name, std::string(kPlayersPassword), server::Preset::kStarter, name)});
    }
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPlayersPassword), "Veteran");
  });
  const int gamePort = server.port();
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  const pid_t serverProcess = server.process().id();
  double slowest = 0;
  double entries = 0;
  double idle = 0;
  int refused = 0, taken = 0, entered = 0, turnedDown = 0, veteransRefused = 0, ownMade = 0, ownTaken = 0;
  double unchecked = 0, checks = 0, ownSeconds = 0, ownSlowest = 0;
  const std::regex kKey("key=[0-9a-f]+");
  std::vector<server::RawClient> online;
  int rounds = 0;
  const ChurnedDescriptor churn(isChurning);
  const auto churnFrom = Clock::now();
  std::size_t heldWhileUploading = 0;
  std::size_t mostHeldDuring = 0;
  double uploadingSeconds = 0;
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  OwnerChecks checked;
  for (auto _ : state) {
    online.clear();
    const double beforeEntries = processorSeconds(serverProcess);
    auto beaten = Clock::now();
    for (const OnlinePlayer& player : std::span(players).first(static_cast<std::size_t>(playersOnline))) {
      server::RawClient& client = online.emplace_back(gamePort);
      entered += client.enterExisting(player.name, std::string(kPlayersPassword), Clock::now() + kLongestWait) != 0;
      if (Clock::now() - beaten > kBeatEvery) {
        beat(online);
        beaten = Clock::now();
      }
    }
    // Nothing is opened here until the server has looked into this process for every entry.
    const int lastEntered = players[online.size() - 1].playerId;
    if (!awaitLooks(port, signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", lastEntered), "probe"))) {
      return state.SkipWithError("the server did not find the entries' process");
    }
    settle(serverProcess);
    entries += processorSeconds(serverProcess) - beforeEntries;
    // What the server does meanwhile by itself, for a thousand players online, is not the uploads' work. It is
    // measured in the second after the one in which the beats are served, as none comes while the uploads are made;
    // the rate of the first, which serves them too, is told beside it.
    beat(online);
    const double idleWithBeats = serverSecondsPerSecond(serverProcess, kSettling);
    const double idlePerSecond = serverSecondsPerSecond(serverProcess, kSettling);
    std::vector<std::string> forged;
    for (int upload = 0; upload < kUploadsPerRound; ++upload) {
      const OnlinePlayer& player = players[static_cast<std::size_t>(upload % playersOnline)];
      forged.push_back(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", player.playerId), "evil"));
    }
    heldWhileUploading = server::descriptorsHeld(::getpid()).value_or(0);
    const auto uploadsFrom = Clock::now();
    const OwnerChecks checkedBefore = ownerChecksOf(steps);
    const double before = processorSeconds(serverProcess);
    std::atomic<bool> isFlooding = true;
    std::future<OwnUploads> ownWhile = std::async(std::launch::async, [&] {
      return uploadOwnWhile(port, shared, std::span(players).first(static_cast<std::size_t>(playersOnline)),
                            rounds * kMostOwnUploadsDuringARound, isFlooding);
    });
    refused += refusedFromOtherProcesses(port, forged, kForeignProcesses);
    isFlooding = false;
    const OwnUploads ownDuring = ownWhile.get();
    ownMade += ownDuring.made;
    ownTaken += ownDuring.taken;
    ownSeconds += ownDuring.seconds;
    ownSlowest = std::max(ownSlowest, ownDuring.slowest);
    mostHeldDuring = std::max(mostHeldDuring, ownDuring.mostHeld);
    const double spent = processorSeconds(serverProcess) - before;
    checked += ownerChecksOf(steps) - checkedBefore;
    const double uploading = std::chrono::duration<double>(Clock::now() - uploadsFrom).count();
    uploadingSeconds += uploading;
    const double each = std::max(0.0, spent - idlePerSecond * uploading) / kUploadsPerRound;
    idle = std::max(idle, idlePerSecond);
    // Each round's length, and how much of its figure is the idle work taken off it.
    const std::string round = fmt::format("round{}_", ++rounds);
    state.counters[round + "s"] = uploading;
    state.counters[round + "ms_per_upload_whole"] = spent * 1000 / kUploadsPerRound;
    state.counters[round + "idle_ms_per_upload"] = idlePerSecond * uploading * 1000 / kUploadsPerRound;
    state.counters[round + "idle_ms_per_s"] = idlePerSecond * 1000;
    state.counters[round + "idle_with_beats_ms_per_s"] = idleWithBeats * 1000;
    state.counters[round + "ms_per_upload_less_idle_with_beats"] =
        std::max(0.0, spent - idleWithBeats * uploading) * 1000 / kUploadsPerRound;
    // As many that the key turns down before anybody is looked for: what serving an upload costs without the check.
    std::vector<std::string> unkeyed;
    for (const std::string& upload : forged) unkeyed.push_back(std::regex_replace(upload, kKey, "key=0"));
    const TurnedDown unkeyedOnes = turnedDownUnchecked(serverProcess, idlePerSecond, port, unkeyed);
    turnedDown += unkeyedOnes.count;
    unchecked += unkeyedOnes.seconds / kUploadsPerRound;
    checks += each;
    state.SetIterationTime(each);
    slowest = std::max(slowest, each);
    beat(online);
    // Uploads that the foreign ones leave too little of their looks of this process whole for (as where it churns
    // its descriptors) are looked for at its places alone until a tenth of a second has passed since the last.
    std::this_thread::sleep_for(kOwnUploadAfter);
    RawHttp own(port);
    taken +=
        own.write(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", players[0].playerId), "own")) &&
        own.status(kLongestWait) == 200;
    // And one, after the measure, in the name of the honest veteran, who is offline and has a photo of its own.
    RawHttp foreign(port);
    veteransRefused +=
        foreign.write(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", veteran.id), "evil")) &&
        foreign.status(kLongestWait) == 403;
  }
  state.counters["slowest_ms_per_upload"] = slowest * 1000;
  state.counters["ms_per_unchecked_upload"] = unchecked * 1000 / rounds;
  state.counters["check_ms_per_upload"] = (checks - unchecked) * 1000 / rounds;
  state.counters["server_ms_per_entry"] = entries * 1000 / (rounds * playersOnline);
  state.counters["owners_players"] = playersOnline;
  state.counters["own_uploads_during"] = ownMade;
  state.counters["own_uploads_taken_during"] = ownTaken;
  state.counters["own_upload_mean_ms"] = ownMade > 0 ? ownSeconds * 1000 / ownMade : 0;
  state.counters["own_upload_slowest_ms"] = ownSlowest * 1000;
  state.counters["owners_process_descriptors"] = static_cast<double>(heldWhileUploading);
  state.counters["owners_process_most_descriptors_during"] = static_cast<double>(mostHeldDuring);
  state.counters["churned_per_s"] =
      static_cast<double>(churn.churned()) / std::chrono::duration<double>(Clock::now() - churnFrom).count();
  state.counters["server_idle_ms_per_s"] = idle * 1000;
  state.counters["refused"] = refused;
  state.counters["processes"] = static_cast<double>(processesRunning());
  state.counters["owners_descriptors"] = static_cast<double>(held.size());
  reportOwnerChecks(state, checked, refused);
  // Uploads refused for any other reason, or players who were not online, measured no check of an owner.
  const double meanMs = checks * 1000 / rounds;
  const double checkMs = (checks - unchecked) * 1000 / rounds;
  const std::optional<std::string> checkFault =
      ownerCheckFault(checked, refused, heldWhileUploading <= server::kMostHeldByAClient, heldWhileUploading);
  if (entered < rounds * playersOnline) {
    state.SkipWithError(fmt::format("only {} of the entries got in", entered).c_str());
  } else if (refused < rounds * kUploadsPerRound) {
    state.SkipWithError(fmt::format("only {} of the foreign uploads were refused", refused).c_str());
  } else if (checkFault) {
    state.SkipWithError(checkFault->c_str());
  } else if (taken < rounds) {
    state.SkipWithError("the owner's own upload was not taken");
  } else if (ownMade == 0 || ownTaken < ownMade) {
    state.SkipWithError(
        fmt::format("{} of the owner's {} own uploads made during the foreign ones were taken", ownTaken, ownMade)
            .c_str());
  } else if (ownSlowest > std::chrono::duration<double>(kOwnUploadWithin).count()) {
    state.SkipWithError(fmt::format("an own upload made during the foreign ones took {:.0f} ms, {:.0f} ms on the mean",
                                    ownSlowest * 1000, ownSeconds * 1000 / ownMade)
                            .c_str());
  } else if (isJustUnderAClientsMost &&
             (mostHeldDuring >= server::kMostHeldByAClient || mostHeldDuring + 16 < server::kMostHeldByAClient)) {
    state.SkipWithError(fmt::format("the owner's process held {} descriptors, not just under a client's most of {}",
                                    mostHeldDuring, server::kMostHeldByAClient)
                            .c_str());
  } else if ((kIsBoundOfTheCheck ? checkMs : meanMs) > kMostMsPerForeignUpload) {
    state.SkipWithError(
        fmt::format("a foreign upload cost {:.3f} ms on the mean ({:.3f} ms of it the check's), {:.3f} ms in the "
                    "slowest round, where the owner's process held {} descriptors, the rounds lasting {:.2f} s on "
                    "the mean; {}",
                    meanMs, checkMs, slowest * 1000, heldWhileUploading, uploadingSeconds / rounds,
                    ownerChecksText(checked, refused))
            .c_str());
  } else if (turnedDown < rounds * kUploadsPerRound) {
    state.SkipWithError(fmt::format("only {} of the unsigned uploads were refused", turnedDown).c_str());
  } else if (veteransRefused < rounds) {
    state.SkipWithError("an upload in the honest veteran's name was not refused");
  } else {
    server.process().stop();
    if (const std::string changed = veteran.changesIn(server.home()); !changed.empty()) {
      state.SkipWithError(changed.c_str());
    }
  }
}

BENCHMARK(BM_ForeignUploadsNamingOnlinePlayers)
    ->ArgNames({"owners_descriptors", "churning"})
    ->ArgsProduct({{0, 130, 256, 2000}, {0, 1}})
    ->Args({kJustUnderAClientsMost, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The owners of the players that the foreign uploads name, each in a process of its own as a client is, holding one
// entered player's game connection and, with its files, as many descriptors as our client held at most, or just under
// the most that is read whole; the first of them upload their own photos while the foreign uploads come, each once a
// round, as a player who changes a photo beside a flood does.
constexpr int kClientsDescriptors = 20;
constexpr int kJustUnderTheMostReadWhole = static_cast<int>(server::kMostHeldByAClient) - 5;
// Past what a client holds: such a process is judged at its places alone, however many descriptors it holds.
constexpr int kPastAClientsMost = 200;
constexpr int kThousandsPastAClientsMost = 2000;
constexpr int kOwnersUploading = 20;
constexpr auto kOwnUploadsApart = std::chrono::milliseconds(40);
// Before each of its own uploads an uploading owner opens so many files, and lets go of them after it, as a client
// opens what it shows: more than the free places that the server noted at its process's last look, so that the
// upload's connection lies past them, where the process has room for them within what a client holds.
constexpr int kOpenedBeforeEachUpload = 8;
// Or it lets go of one of its older files instead, neither of its two latest, whose number its upload's connection
// takes, and opens it again after: its process never grows, and the connection lies at none of its places.
constexpr std::int64_t kClosesAnOlderFile = 1;

struct ManyOwners {
  std::atomic<int> entered = 0;
  std::atomic<int> failed = 0;
  std::atomic<int> lastEntered = 0;      // Of the players, by their order.
  std::atomic<int> round = 0;            // Set by the measure: the owners' own uploads of that round may begin,
  std::atomic<bool> isFlooding = false;  // once the foreign ones come.
  std::atomic<int> ownMade = 0;
  std::atomic<int> ownTaken = 0;
  std::atomic<std::int64_t> ownMicroseconds = 0;
  std::atomic<std::int64_t> ownSlowestMicroseconds = 0;
  std::atomic<int> leastHeld = std::numeric_limits<int>::max();  // Descriptors of an owner's process, once entered,
  std::atomic<int> mostHeld = 0;                                 // and the most at one of its own uploads.
  std::atomic<int> olderNumbersLost = 0;  // Older files let go of whose numbers another took meanwhile.
};

void noteAtMost(std::atomic<int>& least, int value) {
  for (int now = least; value < now && !least.compare_exchange_weak(now, value);) {
  }
}
template <class Number>
void noteAtLeast(std::atomic<Number>& most, Number value) {
  for (Number now = most; value > now && !most.compare_exchange_weak(now, value);) {
  }
}

// One owner's process: it ends with the crowd's, holds only what it opens itself, and beats as the client does.
[[noreturn]] void runOwner(int index, const OnlinePlayer& player, int gamePort, int servicesPort, int descriptors,
                           bool closesAnOlderFile, const Settings& shared, ManyOwners& counts) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::syscall(SYS_close_range, 3U, ~0U, 0U);
  // Its files are open before it enters, as a client's are once it has loaded.
  std::vector<Descriptor> files;
  while (server::descriptorsHeld(::getpid()).value_or(descriptors) + 1 < static_cast<std::size_t>(descriptors)) {
    files.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!files.back()) break;  // Past its limit: the run fails on what it holds.
  }
  server::RawClient client(gamePort);
  if (client.enterExisting(player.name, std::string(kPlayersPassword), Clock::now() + kLongestWait) == 0) {
    counts.failed += 1;
    for (;;) ::pause();
  }
  noteAtMost(counts.leastHeld, static_cast<int>(server::descriptorsHeld(::getpid()).value_or(0)));
  counts.lastEntered = index;  // The last to write it entered last, or nearly.
  counts.entered += 1;
  int uploadedIn = 0;
  for (auto beaten = Clock::now();; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    if (Clock::now() - beaten > kBeatEvery) {
      client.sendAtOnce(HeartRequest{});
      beaten = Clock::now();
    }
    const int round = counts.round;
    if (index >= kOwnersUploading || round == uploadedIn || !counts.isFlooding) continue;
    uploadedIn = round;
    std::this_thread::sleep_for(index * kOwnUploadsApart);
    std::vector<Descriptor> opened;
    const int room = static_cast<int>(server::kMostHeldByAClient) - 2 - descriptors;
    Descriptor* older = closesAnOlderFile && files.size() > 2 ? &files[uploadedIn % (files.size() - 2)] : nullptr;
    const int olderNumber = older != nullptr ? older->number() : -1;
    if (older != nullptr) {
      *older = Descriptor();
    } else {
      for (int file = 0; file < std::min(kOpenedBeforeEachUpload, room); ++file) {
        opened.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
      }
    }
    std::optional<RawHttp> upload(std::in_place, servicesPort);
    noteAtLeast(counts.mostHeld, static_cast<int>(server::descriptorsHeld(::getpid()).value_or(0)));
    const auto from = Clock::now();
    const bool isTaken =
        upload->write(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", player.playerId), "own")) &&
        upload->status(kLongestWait) == 200;
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count();
    upload.reset();
    // The older file is opened again at its number, which the connection has let go of.
    if (older != nullptr && (*older = Descriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC))).number() != olderNumber) {
      counts.olderNumbersLost += 1;
    }
    counts.ownMicroseconds += took;
    noteAtLeast(counts.ownSlowestMicroseconds, static_cast<std::int64_t>(took));
    counts.ownTaken += isTaken;
    counts.ownMade += 1;
  }
}

// Ten processes of their own, or a crowd of them, upload a photo in the names of the players of many owners' processes,
// a thousand uploads a round, each owner holding one player in a process of a client's size: what the server spends on
// each, all its threads together, to find that it is not its owner's, however many processes the uploads name. The
// first owners' own uploads are made while they come, and timed.
void BM_ForeignUploadsNamingManyOwners(benchmark::State& state) {
  const auto owners = static_cast<int>(state.range(0));
  const auto descriptors = static_cast<int>(state.range(1));
  const bool closesAnOlderFile = state.range(2) == kClosesAnOlderFile;
  const auto senders = static_cast<int>(state.range(3));
  const bool isOfAClientsSize = std::cmp_less(descriptors, server::kMostHeldByAClient);
  std::vector<OnlinePlayer> players;
  bench::StepWindow steps;
  std::vector<std::string> flags{"--most-connections", std::to_string(owners + owners / 2 + 64)};
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int index = 0; index < owners; ++index) {
      const std::string name = fmt::format("owner{:04}", index);
      players.push_back({name, made.addAccount(name, std::string(kPlayersPassword), server::Preset::kStarter, name)});
    }
  });
  const int gamePort = server.port();
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  const pid_t serverProcess = server.process().id();
  ForkedCrowd<ManyOwners> crowd(true, [&](ManyOwners& counts) {
    for (int index = 0; index < owners; ++index) {
      if (::fork() == 0)
        runOwner(index, players[static_cast<std::size_t>(index)], gamePort, port, descriptors, closesAnOlderFile,
                 shared, counts);
    }
  });
  ManyOwners& counts = crowd.counts();
  for (const auto until = Clock::now() + kLongestWait * 4;
       counts.entered + counts.failed < owners && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (counts.entered < owners) {
    return state.SkipWithError(fmt::format("only {} of the {} owners entered", counts.entered.load(), owners).c_str());
  }
  // Every entry's process has been found once an upload in the name of the last to enter is refused well within the
  // look's while, as the entries are looked into in their order, and the server has stopped walking the processes.
  const OnlinePlayer& last = players[static_cast<std::size_t>(counts.lastEntered.load())];
  if (!awaitLooks(port, signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", last.playerId), "probe"))) {
    return state.SkipWithError("the server did not find the entries' processes");
  }
  settle(serverProcess);
  std::vector<std::string> forged;
  for (int upload = 0; upload < kUploadsPerRound; ++upload) {
    const OnlinePlayer& player = players[static_cast<std::size_t>(upload % owners)];
    forged.push_back(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", player.playerId), "evil"));
  }
  std::vector<std::string> unkeyed;
  for (const std::string& upload : forged)
    unkeyed.push_back(std::regex_replace(upload, std::regex("key=[0-9a-f]+"), "key=0"));
  int refused = 0, ended = 0, turnedDown = 0, rounds = 0;
  double checks = 0, unchecked = 0, slowest = 0, uploadingSeconds = 0, spentUploading = 0;
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  OwnerChecks checked;
  for (auto _ : state) {
    const double idlePerSecond = serverSecondsPerSecond(serverProcess, kSettling);
    counts.round = ++rounds;
    const auto uploadsFrom = Clock::now();
    const OwnerChecks checkedBefore = ownerChecksOf(steps);
    const double before = processorSeconds(serverProcess);
    counts.isFlooding = true;
    refused += refusedFromOtherProcesses(port, forged, senders, &ended);
    counts.isFlooding = false;
    const double spent = processorSeconds(serverProcess) - before;
    checked += ownerChecksOf(steps) - checkedBefore;
    const double uploading = std::chrono::duration<double>(Clock::now() - uploadsFrom).count();
    uploadingSeconds += uploading;
    spentUploading += std::max(0.0, spent - idlePerSecond * uploading);
    const double each = std::max(0.0, spent - idlePerSecond * uploading) / kUploadsPerRound;
    state.counters[fmt::format("round{}_s", rounds)] = uploading;
    // As many that the key turns down before anybody is looked for: what serving an upload costs without the check.
    const TurnedDown unkeyedOnes = turnedDownUnchecked(serverProcess, idlePerSecond, port, unkeyed);
    turnedDown += unkeyedOnes.count;
    unchecked += unkeyedOnes.seconds / kUploadsPerRound;
    checks += each;
    slowest = std::max(slowest, each);
    state.SetIterationTime(each);
    // The owners' own uploads of the round, begun while the foreign ones came, are answered before the next.
    for (const auto until = Clock::now() + kLongestWait;
         counts.ownMade < rounds * std::min(owners, kOwnersUploading) && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  const double meanMs = checks * 1000 / rounds;
  const double checkMs = (checks - unchecked) * 1000 / rounds;
  const int ownMade = counts.ownMade, ownTaken = counts.ownTaken;
  state.counters["ms_per_unchecked_upload"] = unchecked * 1000 / rounds;
  state.counters["check_ms_per_upload"] = checkMs;
  state.counters["slowest_ms_per_upload"] = slowest * 1000;
  state.counters["refused"] = refused;
  state.counters["owners_least_descriptors"] = counts.leastHeld.load();
  state.counters["owners_most_descriptors_at_own_upload"] = counts.mostHeld.load();
  state.counters["own_uploads"] = ownMade;
  state.counters["own_uploads_taken"] = ownTaken;
  state.counters["own_upload_mean_ms"] = ownMade > 0 ? static_cast<double>(counts.ownMicroseconds) / 1000 / ownMade : 0;
  state.counters["own_upload_slowest_ms"] = static_cast<double>(counts.ownSlowestMicroseconds) / 1000;
  state.counters["rounds_mean_s"] = uploadingSeconds / rounds;
  // What the flood costs the server a second beyond what it spends idle: the cores that it keeps busy while it comes.
  state.counters["server_cores_while_flooded"] = spentUploading / uploadingSeconds;
  state.counters["files_opened_before_each_own_upload"] =
      closesAnOlderFile ? 0
                        : std::max(0, std::min(kOpenedBeforeEachUpload,
                                               static_cast<int>(server::kMostHeldByAClient) - 2 - descriptors));
  reportOwnerChecks(state, checked, refused);
  const std::optional<std::string> checkFault =
      ownerCheckFault(checked, refused, isOfAClientsSize, static_cast<std::size_t>(descriptors), senders);
  state.counters["ended_unanswered"] = ended;
  // Beside a crowd that fills the room, a foreign upload put off for its look may be ended unanswered to make way for
  // a newcomer: it is not taken either. None is ended so beside the ten.
  const int mayEnd = senders > kForeignProcesses ? ended : 0;
  if (refused + mayEnd < rounds * kUploadsPerRound) {
    state.SkipWithError(
        fmt::format("only {} of the foreign uploads were refused, {} ended unanswered", refused, ended).c_str());
  } else if (checkFault) {
    state.SkipWithError(checkFault->c_str());
  } else if (turnedDown < rounds * kUploadsPerRound) {
    state.SkipWithError(fmt::format("only {} of the unsigned uploads were refused", turnedDown).c_str());
  } else if (ownMade < rounds * std::min(owners, kOwnersUploading) || ownTaken < ownMade) {
    state.SkipWithError(fmt::format("{} of the owners' {} own uploads were taken", ownTaken, ownMade).c_str());
  } else if (counts.ownSlowestMicroseconds > std::chrono::microseconds(kOwnUploadWithin).count()) {
    state.SkipWithError(fmt::format("an owner's own upload took {:.0f} ms, {:.0f} ms on the mean",
                                    static_cast<double>(counts.ownSlowestMicroseconds) / 1000,
                                    static_cast<double>(counts.ownMicroseconds) / 1000 / ownMade)
                            .c_str());
  } else if (counts.olderNumbersLost > 0) {
    state.SkipWithError(fmt::format("{} of the older files let go of were not opened again at their numbers",
                                    counts.olderNumbersLost.load())
                            .c_str());
  } else if ((isOfAClientsSize && counts.mostHeld >= static_cast<int>(server::kMostHeldByAClient)) ||
             counts.leastHeld < descriptors || (closesAnOlderFile && counts.mostHeld > descriptors)) {
    state.SkipWithError(fmt::format("the owners' processes held {} to {} descriptors, not {}", counts.leastHeld.load(),
                                    counts.mostHeld.load(), descriptors)
                            .c_str());
  } else if ((kIsBoundOfTheCheck ? checkMs : meanMs) > kMostMsPerForeignUpload) {
    state.SkipWithError(fmt::format("a foreign upload cost {:.3f} ms on the mean ({:.3f} ms of it the check's), {:.3f} "
                                    "ms in the slowest round, naming the players of {} processes of {} descriptors "
                                    "each, the rounds lasting {:.2f} s on the mean and keeping {:.2f} of the server's "
                                    "cores busy, the owners' own uploads {:.1f} ms on the mean and {:.1f} ms at the "
                                    "slowest; {}",
                                    meanMs, checkMs, slowest * 1000, owners, descriptors, uploadingSeconds / rounds,
                                    spentUploading / uploadingSeconds,
                                    static_cast<double>(counts.ownMicroseconds) / 1000 / std::max(ownMade, 1),
                                    static_cast<double>(counts.ownSlowestMicroseconds) / 1000,
                                    ownerChecksText(checked, refused))
                            .c_str());
  }
}

BENCHMARK(BM_ForeignUploadsNamingManyOwners)
    ->ArgNames({"owners", "descriptors", "closes_an_older_file", "senders"})
    ->Args({100, kClientsDescriptors, 0, kForeignProcesses})
    ->Args({250, kClientsDescriptors, 0, kForeignProcesses})
    ->Args({100, kJustUnderTheMostReadWhole, 0, kForeignProcesses})
    ->Args({100, kClientsDescriptors, kClosesAnOlderFile, kForeignProcesses})
    ->Args({100, kPastAClientsMost, 0, kForeignProcesses})
    ->Args({100, kThousandsPastAClientsMost, 0, kForeignProcesses})
    ->Args({100, kClientsDescriptors, 0, kCrowdOfSenders})
    ->Args({100, kJustUnderTheMostReadWhole, 0, kCrowdOfSenders})
    ->Args({100, kThousandsPastAClientsMost, 0, kCrowdOfSenders})
    ->Args({100, kClientsDescriptors, kClosesAnOlderFile, kCrowdOfSenders})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A rogue's processes, each holding more descriptors than a client does, enter their accounts in turn, each opening
// files before each entry so that its connection lies past the places that the server noted at the last look; beside
// them idle processes of a client's size (`idle_descriptors`), each of which a walk of the processes read whole before
// it passed by those that have not run since its last read, as many as a rogue cares to keep (`idle:8000`, of 64
// descriptors each: a few seconds' reads a walk so). Or a crowd of processes of a
// client's size (`rogue_descriptors:20`), one account each, each new to the server at every entry as more than the
// processes found last enter between its entries. While the rogue's entries come, an honest owner enters from a small
// process of its own and uploads its own photo a while after its entry, once a round: how long that upload takes,
// which fails where it is refused or waits past its bound, as an owner's entry waits behind the rogue's for its look.
constexpr int kRoguesAccounts = 480;
constexpr int kIdlesDescriptors = 59;
constexpr int kManyIdle = 8000;
constexpr int kRoguesFilesBeforeEachEntry = 8;

struct RogueEntries {
  std::atomic<int> idleReady = 0;
  std::atomic<int> roguesReady = 0;
  std::atomic<int> round = 0;      // Set by the measure: the rogue's entries of that round begin,
  std::atomic<int> entered = 0;    // and so many have been made since the start,
  std::atomic<int> failed = 0;     // and so many failed,
  std::atomic<int> roundDone = 0;  // by so many processes of the rogue for that round.
};

// It becomes a small program that sleeps, holding its descriptors, so that thousands of them hold little memory
// whatever this one's build holds.
[[noreturn]] void runIdle(RogueEntries& counts, int descriptors) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::syscall(SYS_close_range, 3U, ~0U, 0U);
  while (server::descriptorsHeld(::getpid()).value_or(descriptors) < static_cast<std::size_t>(descriptors)) {
    ::open("/dev/null", O_RDONLY);
  }
  counts.idleReady += 1;
  ::execl("/bin/sleep", "sleep", "infinity", static_cast<char*>(nullptr));
  for (;;) ::pause();
}

// One of the rogue's processes: each round it enters each of its accounts again, in turn with the others, on a new
// connection that lies past its places, and lets go of the account's last connection.
[[noreturn]] void runRogue(int index, int rogues, int descriptors, std::span<const OnlinePlayer> accounts, int gamePort,
                           RogueEntries& counts) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::syscall(SYS_close_range, 3U, ~0U, 0U);
  raiseDescriptorLimit();
  std::vector<Descriptor> files;
  while (server::descriptorsHeld(::getpid()).value_or(0) < static_cast<std::size_t>(descriptors)) {
    files.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  const int filesBeforeEach =
      descriptors > static_cast<int>(server::kMostHeldByAClient) ? kRoguesFilesBeforeEachEntry : 0;
  counts.roguesReady += 1;
  std::vector<std::optional<server::RawClient>> online(accounts.size());
  auto beaten = Clock::now();
  for (int done = 0;; std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
    const int round = counts.round;
    if (round == done) continue;
    done = round;
    for (std::size_t account = static_cast<std::size_t>(index); account < accounts.size();
         account += static_cast<std::size_t>(rogues)) {
      for (int file = 0; file < filesBeforeEach; ++file) {
        files.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
      }
      // One of a client's size lets go of its last connection first, as a client that logs in again does: the place
      // of its new one matters nothing, as it is new to the server.
      if (filesBeforeEach == 0) online[account].reset();
      std::optional<server::RawClient> entering(std::in_place, gamePort);
      const bool isIn = entering->enterExisting(accounts[account].name, std::string(kPlayersPassword),
                                                Clock::now() + kLongestWait) != 0;
      (isIn ? counts.entered : counts.failed) += 1;
      online[account] = std::move(entering);
      if (Clock::now() - beaten > kBeatEvery) {
        for (std::optional<server::RawClient>& client : online) {
          if (client) client->sendAtOnce(HeartRequest{});
        }
        beaten = Clock::now();
      }
    }
    counts.roundDone += 1;
  }
}

// A stream of new processes of a client's size (`stream`, so many a second, each living `stream_life_ms`), from a
// process of its own: each holds the stream's descriptors and sleeps out its life. They are made sharing the stream's
// memory, so that thousands a second cost it little, as they would cost a rogue.
struct ForkStream {
  std::atomic<bool> isReady = false;
  std::atomic<long> made = 0;
};

// Its life slept out whole, or in so many sleeps, waking after each, as a rogue's would to be read afresh at every walk
// however new.
struct StreamLife {
  timespec sleep;
  long sleeps;
};

int sleepOutItsLife(void* life) {
  const auto& its = *static_cast<const StreamLife*>(life);
  for (long slept = 0; slept < its.sleeps; ++slept) ::syscall(SYS_nanosleep, &its.sleep, nullptr);
  ::syscall(SYS_exit, 0);
  return 0;
}

[[noreturn]] void runStream(ForkStream& counts, int perSecond, std::chrono::milliseconds life, int descriptors,
                            std::chrono::milliseconds wakeEvery) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::syscall(SYS_close_range, 3U, ~0U, 0U);
  ::signal(SIGCHLD, SIG_IGN);  // Each is gone once it ends.
  while (server::descriptorsHeld(::getpid()).value_or(descriptors) < static_cast<std::size_t>(descriptors)) {
    ::open("/dev/null", O_RDONLY);
  }
  const std::chrono::milliseconds sleep = wakeEvery.count() > 0 ? wakeEvery : life;
  static StreamLife lives{};
  lives = {.sleep = {.tv_sec = sleep.count() / 1000, .tv_nsec = (sleep.count() % 1000) * 1'000'000},
           .sleeps = std::max<long>(1, life / sleep)};
  // A stack for each, used again once its last has long ended.
  constexpr std::size_t kStack = 16 << 10;
  const auto stacks = static_cast<std::size_t>(2 * perSecond * life.count() / 1000 + 64);
  auto* const pool = static_cast<char*>(
      ::mmap(nullptr, stacks * kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  if (pool == MAP_FAILED) _exit(1);
  counts.isReady = true;
  const auto from = Clock::now();
  for (long made = 0;;) {
    const auto due = from + std::chrono::microseconds(made * 1'000'000 / perSecond);
    if (Clock::now() < due) std::this_thread::sleep_until(due);
    char* const stack = pool + (static_cast<std::size_t>(made) % stacks + 1) * kStack;
    if (::clone(sleepOutItsLife, stack, CLONE_VM | SIGCHLD, &lives) > 0) {
      counts.made = ++made;
    }
  }
}

// A crowd of processes of a client's size (`wakers`, each waking every `wake_every_ms`) from a process of its own: each
// holds the crowd's descriptors and only wakes, as a rogue's would to be read afresh at every walk at little cost to
// it. They are made sharing the crowd's memory, and count their wakes there.
struct ForkWakers {
  std::atomic<bool> isReady = false;
  std::atomic<long> wakes = 0;
};

// Beside its wakes, each may take a new descriptor at each, up to so many past those it began with, and past those
// let go of the oldest it took first: so it holds just more than a client's most, and what it holds changes at every
// wake.
constexpr int kWakersTakeAtMost = 8;

struct Waking {
  timespec every;
  std::atomic<long>* wakes;
  bool takes = false;
};

int wakeForever(void* waking) {
  const auto& its = *static_cast<const Waking*>(waking);
  ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL);
  std::array<long, kWakersTakeAtMost> taken{};
  for (long wake = 0;; ++wake) {
    ::syscall(SYS_nanosleep, &its.every, nullptr);
    if (its.takes) {
      long& slot = taken.at(static_cast<std::size_t>(wake % kWakersTakeAtMost));
      if (wake >= kWakersTakeAtMost) ::syscall(SYS_close, slot);
      slot = ::syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDONLY | O_CLOEXEC);
    }
    its.wakes->fetch_add(1, std::memory_order_relaxed);
  }
  return 0;
}

[[noreturn]] void runWakers(ForkWakers& counts, int wakers, std::chrono::milliseconds every, int descriptors,
                            bool takes) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::syscall(SYS_close_range, 3U, ~0U, 0U);
  ::signal(SIGCHLD, SIG_IGN);
  while (server::descriptorsHeld(::getpid()).value_or(descriptors) < static_cast<std::size_t>(descriptors)) {
    ::open("/dev/null", O_RDONLY);
  }
  static Waking waking{};
  waking = {.every = {.tv_sec = every.count() / 1000, .tv_nsec = (every.count() % 1000) * 1'000'000},
            .wakes = &counts.wakes,
            .takes = takes};
  constexpr std::size_t kStack = 16 << 10;
  auto* const pool =
      static_cast<char*>(::mmap(nullptr, static_cast<std::size_t>(wakers + 1) * kStack, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  if (pool == MAP_FAILED) _exit(1);
  for (int made = 0; made < wakers;) {
    char* const stack = pool + static_cast<std::size_t>(made + 1) * kStack;
    if (::clone(wakeForever, stack, CLONE_VM | SIGCHLD, &waking) > 0) {
      ++made;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  counts.isReady = true;
  for (;;) ::pause();
}

// Time enough for the walks to read every process of a waking crowd, at some 125 of them a walk of some 0.1 s.
constexpr auto kWakersReadWithin = std::chrono::milliseconds(2);

void BM_OwnersUploadBesideRogueEntries(benchmark::State& state) {
  const auto rogues = static_cast<int>(state.range(0));
  const auto idle = static_cast<int>(state.range(1));
  const auto roguesDescriptors = static_cast<int>(state.range(2));
  const auto idlesDescriptors = static_cast<int>(state.range(3));
  const auto streamPerSecond = static_cast<int>(state.range(4));
  const auto streamLife = std::chrono::milliseconds(state.range(5));
  const auto wakers = static_cast<int>(state.range(6));
  const auto wakeEvery = std::chrono::milliseconds(state.range(7));
  const bool wakersTake = state.range(8) != 0;
  std::vector<OnlinePlayer> accounts;
  std::vector<OnlinePlayer> owners;
  bench::StepWindow steps;
  std::vector<std::string> flags{"--most-connections", std::to_string(kRoguesAccounts + 64)};
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  constexpr int kRounds = 5;
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int index = 0; index < kRoguesAccounts; ++index) {
      const std::string name = fmt::format("rogue{:04}", index);
      accounts.push_back({name, made.addAccount(name, std::string(kPlayersPassword), server::Preset::kStarter, name)});
    }
    for (int index = 0; index < kRounds; ++index) {
      const std::string name = fmt::format("honest{}", index);
      owners.push_back({name, made.addAccount(name, std::string(kPlayersPassword), server::Preset::kStarter, name)});
    }
  });
  const int gamePort = server.port();
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  ForkedCrowd<RogueEntries> crowd(true, [&](RogueEntries& counts) {
    for (int index = 0; index < idle; ++index) {
      if (::fork() == 0) runIdle(counts, idlesDescriptors);
    }
    for (int index = 0; index < rogues; ++index) {
      if (::fork() == 0) runRogue(index, rogues, roguesDescriptors, accounts, gamePort, counts);
    }
  });
  RogueEntries& counts = crowd.counts();
  // Thousands of processes take a while to begin on a busy machine, and longer under the sanitizers.
  for (const auto until = Clock::now() + kLongestWait + idle * std::chrono::milliseconds(25);
       (counts.idleReady < idle || counts.roguesReady < rogues) && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (counts.idleReady < idle || counts.roguesReady < rogues) {
    return state.SkipWithError("the rogue's and the idle processes did not all begin");
  }
  ForkedCrowd<ForkStream> stream(streamPerSecond > 0, [&](ForkStream& made) {
    runStream(made, streamPerSecond, streamLife, static_cast<int>(server::kMostHeldByAClient),
              wakers == 0 ? wakeEvery : std::chrono::milliseconds(0));
  });
  for (const auto until = Clock::now() + kLongestWait; streamPerSecond > 0 && !stream.counts().isReady;) {
    if (Clock::now() > until) return state.SkipWithError("the stream of processes did not begin");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ForkedCrowd<ForkWakers> waking(wakers > 0, [&](ForkWakers& made) {
    runWakers(made, wakers, wakeEvery, static_cast<int>(server::kMostHeldByAClient), wakersTake);
  });
  for (const auto until = Clock::now() + kLongestWait + wakers * std::chrono::milliseconds(1);
       wakers > 0 && !waking.counts().isReady;) {
    if (Clock::now() > until) return state.SkipWithError("the waking crowd did not begin");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The stream at its full pace, every process of it alive newer than the owner's client, which is older than a life.
  std::this_thread::sleep_for(streamLife);
  const long streamBefore = stream.counts().made;
  const long wakesBefore = waking.counts().wakes;
  const auto streamFrom = Clock::now();
  // Beside a waking crowd, the rogue's rounds go on until the walks have read each of its processes, as a crowd that
  // has long been waking has been, so that the owner's client, read once it begins, is the latest read of them all.
  int rogueRound = 0;
  const auto playRogueRound = [&] {
    counts.round = ++rogueRound;
    for (const auto until = Clock::now() + kLongestWait * 2;
         counts.roundDone < rogueRound * rogues && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  for (const auto until = Clock::now() + wakers * kWakersReadWithin; wakers > 0 && Clock::now() < until;) {
    playRogueRound();
  }
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  int round = 0, taken = 0, roguesDuring = 0;
  double slowest = 0, seconds = 0;
  std::vector<int> statuses;
  for (auto _ : state) {
    const OnlinePlayer& owner = owners[static_cast<std::size_t>(round)];
    // The owner's client begins first and enters when told, once the rogue's entries are well under way.
    std::array<int, 2> told{}, go{};
    if (::pipe(told.data()) != 0 || ::pipe(go.data()) != 0) return state.SkipWithError("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::dup2(told[1], 3) != 3 || ::dup2(go[0], 4) != 4) _exit(1);
      ::syscall(SYS_close_range, 5U, ~0U, 0U);
      while (server::descriptorsHeld(::getpid()).value_or(kClientsDescriptors) + 1 <
             static_cast<std::size_t>(kClientsDescriptors)) {
        ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      }
      char going = 0;
      if (::read(4, &going, 1) != 1) _exit(1);
      server::RawClient client(gamePort, {}, server::kLoopbackHost + 1);
      std::array<std::int64_t, 2> result{0, 0};  // The status, and the upload's microseconds.
      if (client.enterExisting(owner.name, std::string(kPlayersPassword), Clock::now() + kLongestWait) != 0) {
        std::this_thread::sleep_for(kOwnUploadAfter);
        RawHttp upload(port);
        const auto from = Clock::now();
        result[0] =
            upload.write(signedUpload(shared, fmt::format("AndroidPlayerImage_1_{}_big.jpg", owner.playerId), "own"))
                ? upload.status(kLongestWait)
                : 0;
        result[1] = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count();
      }
      _exit(::write(3, result.data(), sizeof result) == sizeof result ? 0 : 1);
    }
    ::close(told[1]);
    ::close(go[0]);
    // Beside a stream, every process of it alive at the owner's entry begins after the owner's client.
    if (streamPerSecond > 0) std::this_thread::sleep_for(streamLife + kOwnUploadAfter);
    const int enteredBefore = counts.entered;
    counts.round = ++rogueRound;
    ++round;
    // A tenth of the rogue's entries made.
    for (const auto until = Clock::now() + kLongestWait;
         counts.entered - enteredBefore < kRoguesAccounts / 10 && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const int roguesBefore = counts.entered;
    const bool isGoing = ::write(go[1], "g", 1) == 1;
    ::close(go[1]);
    std::array<std::int64_t, 2> result{0, 0};
    const bool isTold = isGoing && ::read(told[0], result.data(), sizeof result) == sizeof result;
    ::close(told[0]);
    ::waitpid(child, nullptr, 0);
    roguesDuring += counts.entered - roguesBefore;
    statuses.push_back(isTold ? static_cast<int>(result[0]) : -1);
    taken += result[0] == 200;
    const double took = static_cast<double>(result[1]) / 1e6;
    seconds += took;
    slowest = std::max(slowest, took);
    state.SetIterationTime(took);
    // The rogue's round ends before the next begins.
    for (const auto until = Clock::now() + kLongestWait * 2;
         counts.roundDone < rogueRound * rogues && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  state.counters["own_uploads_taken"] = taken;
  state.counters["own_upload_slowest_ms"] = slowest * 1000;
  state.counters["own_upload_mean_ms"] = seconds * 1000 / round;
  state.counters["rogue_entries"] = counts.entered.load();
  state.counters["rogue_entries_failed"] = counts.failed.load();
  state.counters["rogue_entries_beside_each_own_upload"] = static_cast<double>(roguesDuring) / round;
  const double streamed = static_cast<double>(stream.counts().made - streamBefore) /
                          std::chrono::duration<double>(Clock::now() - streamFrom).count();
  state.counters["stream_processes_a_second"] = streamed;
  const double woken = static_cast<double>(waking.counts().wakes - wakesBefore) /
                       std::chrono::duration<double>(Clock::now() - streamFrom).count();
  const double wakesDue = wakers == 0 ? 0 : wakers * 1000.0 / static_cast<double>(wakeEvery.count());
  state.counters["crowd_wakes_a_second"] = woken;
  // By the server's own clock: its looks for the entries' processes, and the longest that an entry waited for its own.
  const std::uint64_t looks = steps.countOf(server::Step::kEntryLook);
  const bench::StepWindow::Mosts mosts = steps.mostsSinceLast();
  state.counters["entry_looks"] = static_cast<double>(looks);
  state.counters["entry_look_ms"] = looks == 0 ? 0 : steps.secondsOf(server::Step::kEntryLook) * 1000 / looks;
  state.counters["entry_look_most_ms"] = mosts[static_cast<std::size_t>(server::Step::kEntryLook)];
  state.counters["entry_look_on_cpu_ms"] =
      looks == 0 ? 0 : steps.secondsOf(server::Step::kEntryLookOnCpu) * 1000 / looks;
  state.counters["entry_looked_most_ms"] = mosts[static_cast<std::size_t>(server::Step::kEntryLooked)];
  // And the looks among the processes of more than a client holds, which the rogue's own processes are.
  const std::uint64_t largerLooks = steps.countOf(server::Step::kLargerLook);
  state.counters["larger_looks"] = static_cast<double>(largerLooks);
  state.counters["larger_look_ms"] =
      largerLooks == 0 ? 0 : steps.secondsOf(server::Step::kLargerLook) * 1000 / static_cast<double>(largerLooks);
  state.counters["larger_look_most_ms"] = mosts[static_cast<std::size_t>(server::Step::kLargerLook)];
  const std::string looked = fmt::format(
      "; by the server's clock {} looks for entries' processes, {:.1f} ms on the mean ({:.1f} ms of it on a core) and "
      "{:.1f} ms at the most, an entry's wait for its own {:.1f} ms at the most, {} looks among the larger processes, "
      "{:.1f} ms on the mean and {:.1f} ms at the most",
      looks, state.counters["entry_look_ms"].value, state.counters["entry_look_on_cpu_ms"].value,
      state.counters["entry_look_most_ms"].value, state.counters["entry_looked_most_ms"].value, largerLooks,
      state.counters["larger_look_ms"].value, state.counters["larger_look_most_ms"].value);
  if (streamPerSecond > 0 && streamed < 0.9 * streamPerSecond) {
    state.SkipWithError(
        fmt::format("the stream made {:.0f} processes a second, not {}", streamed, streamPerSecond).c_str());
  } else if (wakers > 0 && woken < 0.9 * wakesDue) {
    state.SkipWithError(fmt::format("the crowd woke {:.0f} times a second, not {:.0f}", woken, wakesDue).c_str());
  } else if (counts.entered < rogueRound * kRoguesAccounts / 2) {
    state.SkipWithError(fmt::format("only {} of the rogue's {} entries were made, {} failed", counts.entered.load(),
                                    rogueRound * kRoguesAccounts, counts.failed.load())
                            .c_str());
  } else if (roguesDuring < round) {
    state.SkipWithError("the rogue's entries were over before the owner's uploads");
  } else if (taken < round) {
    state.SkipWithError(fmt::format("{} of the owner's {} own uploads were taken: {}{}", taken, round,
                                    fmt::join(statuses, ", "), looked)
                            .c_str());
  } else if (slowest > std::chrono::duration<double>(kOwnUploadWithin).count()) {
    state.SkipWithError(fmt::format("an owner's own upload took {:.0f} ms, {:.0f} ms on the mean{}", slowest * 1000,
                                    seconds * 1000 / round, looked)
                            .c_str());
  }
}

BENCHMARK(BM_OwnersUploadBesideRogueEntries)
    ->ArgNames({"rogues", "idle", "rogue_descriptors", "idle_descriptors", "stream", "stream_life_ms", "wakers",
                "wake_every_ms", "wakers_take"})
    ->Args({8, 300, 540, kIdlesDescriptors, 0, 0, 0, 0, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 0, 0, 0, 0, 0})
    ->Args({kRoguesAccounts, 300, kClientsDescriptors, kIdlesDescriptors, 0, 0, 0, 0, 0})
    ->Args({8, kManyIdle, 540, static_cast<int>(server::kMostHeldByAClient), 0, 0, 0, 0, 0})
    ->Args({kRoguesAccounts, kManyIdle, kClientsDescriptors, static_cast<int>(server::kMostHeldByAClient), 0, 0, 0, 0,
            0})
    ->Args({8, 0, 540, kIdlesDescriptors, 4000, 1000, 0, 0, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 8000, 500, 0, 0, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 8000, 1000, 0, 0, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 0, 0, 2000, 20, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 0, 0, 4000, 20, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 4000, 1000, 2000, 20, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 4000, 1000, 0, 20, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 2000, 1000, 0, 50, 0})
    ->Args({8, 0, 540, kIdlesDescriptors, 0, 0, 2000, 20, 1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A listening socket on loopback and a connection to it from this process, both of whose ends stay open.
struct LoopbackPair {
  LoopbackPair() {
    const sockaddr_in any{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ::bind(listening.number(), reinterpret_cast<const sockaddr*>(&any), sizeof any);
    ::listen(listening.number(), 1);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(listening.number(), reinterpret_cast<sockaddr*>(&bound), &length);
    client = server::connectToLoopback(ntohs(bound.sin_port));
    accepted = Descriptor(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
  }
  server::LoopbackEnds ends() const { return server::endsOf(accepted.number()); }

  Descriptor listening{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  Descriptor client;
  Descriptor accepted;
};

// Once an entry, where none of the processes found last holds it: every process's descriptors are walked for the game
// connection's client.
void BM_FindingTheOwnersProcess(benchmark::State& state) {
  const LoopbackPair game;
  for (auto _ : state) {
    const std::optional<server::ClientProcess> found = server::clientProcessOf(game.ends());
    if (!found || found->process != ::getpid()) {
      state.SkipWithError("the game connection's client was not found");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["processes"] = static_cast<double>(processesRunning());
}

BENCHMARK(BM_FindingTheOwnersProcess)->Unit(benchmark::kMicrosecond);

// A look of a client's process whole, as an upload that finds it at none of its places makes where it holds no more
// than a client does: of a process of its own that holds so many sockets, or files opened for reading, besides its own
// few descriptors.
void BM_LookingAtAClientsProcessWhole(benchmark::State& state) {
  const auto sockets = static_cast<int>(state.range(0));
  const bool isFiles = state.range(1) != 0;
  std::array<int, 2> ready{};
  if (::pipe(ready.data()) != 0) return state.SkipWithError("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {  // Only calls that are safe in the child of a process with threads.
    for (int socket = 0; socket < sockets; ++socket) {
      if (isFiles) {
        ::open("/dev/null", O_RDONLY);
      } else {
        ::socket(AF_INET, SOCK_STREAM, 0);
      }
    }
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) _exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  const bool isReady = child > 0 && ::read(ready[0], &done, 1) == 1;
  ::close(ready[0]);
  std::size_t held = 0;
  for (auto _ : state) {
    if (!isReady) break;
    const std::optional<server::WholeLook> look = server::lookWholly(child);
    held = look ? look->places.held : 0;
    benchmark::DoNotOptimize(look);
  }
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  state.counters["descriptors"] = static_cast<double>(held);
  if (held < static_cast<std::size_t>(sockets)) state.SkipWithError("the process was not read whole");
}

BENCHMARK(BM_LookingAtAClientsProcessWhole)
    ->ArgNames({"held", "files"})
    ->Args({52, 0})
    ->Args({100, 0})
    ->Args({230, 0})
    ->Args({52, 1})
    ->Unit(benchmark::kMicrosecond);

// Each upload, its owner's own and one that another process holds: only the process found at the entry is looked
// into, at the few places where a connection made since would lie, however many sockets it holds besides.
void BM_UploadOwnershipCheck(benchmark::State& state) {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  std::vector<Descriptor> held;
  for (std::int64_t index = 0; index < state.range(0); ++index) {
    held.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!held.back()) return state.SkipWithError("the owner's process cannot hold so many descriptors");
  }
  const LoopbackPair game;
  const std::optional<server::ClientProcess> owner = server::clientProcessOf(game.ends());
  const LoopbackPair upload;
  LoopbackPair foreign;
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::pause();
    _exit(0);
  }
  foreign.client = Descriptor();
  const std::uint64_t checkedBefore = server::descriptorsChecked();
  for (auto _ : state) {
    const bool isOwners = owner && server::holdsClientEnd(*owner, upload.ends());
    const bool isForeignOwners = owner && server::holdsClientEnd(*owner, foreign.ends());
    if (!isOwners || isForeignOwners) {
      state.SkipWithError(isOwners ? "another process's upload was taken for the owner's"
                                   : "the upload was not taken for its owner's");
      break;
    }
    benchmark::DoNotOptimize(isOwners);
  }
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  state.counters["processes"] = static_cast<double>(processesRunning());
  state.counters["owners_descriptors"] = static_cast<double>(held.size());
  state.counters["descriptors_read_per_check"] = static_cast<double>(server::descriptorsChecked() - checkedBefore) /
                                                 (2.0 * static_cast<double>(state.iterations()));
}

BENCHMARK(BM_UploadOwnershipCheck)->ArgName("owners_descriptors")->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

constexpr auto kHeldBodiesFor = std::chrono::seconds(12);
constexpr auto kHonestVisitEvery = std::chrono::milliseconds(500);
constexpr auto kHonestWithin = std::chrono::seconds(2);
constexpr std::size_t kHonestPhoto = 200 << 10;  // Our client's large photo is some hundred kilobytes.
constexpr double kMiB = 1024.0 * 1024.0;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentTells = false;  // The sanitizers' quarantine keeps what is freed.
#else
constexpr bool kResidentTells = true;
#endif

double residentMiBOf(pid_t process, std::string_view field) {
  std::ifstream status(fmt::format("/proc/{}/status", process));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  }
  return 0;
}

// So many connections, in a process of their own, each hold all of the largest upload's body but its last byte and
// come back once ended, while an honest player logs in and enters every half second and the owner of a photo uploads
// it, of 200 KiB, from the process that holds its game connection: how long each took at the slowest, the server's
// resident memory (sampled every 50 ms, and its high-water mark) and its allocated bytes by its own count, before,
// among the bodies and 3 s after they have gone, and what the bodies sent and how often they were ended.
void BM_ServicesBesideHeldBodies(benchmark::State& state) {
  raiseDescriptorLimit();
  const int count = static_cast<int>(state.range(0));
  bench::ShieldedVeteran veteran;
  bench::StepWindow steps;
  std::vector<std::string> flags{"--password-cost", "2"};
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  int ownerId = 0;
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    ownerId = made.addAccount("owner", std::string(kPlayersPassword), server::Preset::kStarter, "Owner");
    made.addAccount("visitor", std::string(kPlayersPassword), server::Preset::kStarter, "Visitor");
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPlayersPassword), "Veteran");
  });
  const pid_t serverId = server.process().id();
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  server::HeldTally& tally = *steps.held();
  const auto allocatedMiB = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // It counts a few times a second.
    return static_cast<double>(tally.allocated) / kMiB;
  };
  const std::string photo(kHonestPhoto, 'p');
  const std::string photoName = fmt::format("AndroidPlayerImage_1_{}_big.jpg", ownerId);
  const auto upload = [&] {
    const auto from = Clock::now();
    RawHttp own(port);
    const bool isTaken = own.write(signedUpload(shared, photoName, photo)) && own.status(kLongestWait) == 200;
    return isTaken ? std::chrono::duration<double>(Clock::now() - from).count() : -1.0;
  };
  const auto visit = [&] {
    const auto from = Clock::now();
    server::RawClient visitor(server.port());
    const bool isIn = visitor.enterExisting("visitor", std::string(kPlayersPassword), Clock::now() + kLongestWait) != 0;
    return isIn ? std::chrono::duration<double>(Clock::now() - from).count() : -1.0;
  };
  server::RawClient owner(server.port());
  if (owner.enterExisting("owner", std::string(kPlayersPassword), Clock::now() + kLongestWait) == 0) {
    return state.SkipWithError("the owner did not enter");
  }
  if (upload() < 0) return state.SkipWithError("the owner's photo was not taken before the bodies came");
  double before = 0, highWaterBefore = 0, most = 0, after = 0, allocatedBefore = 0, allocatedMost = 0,
         allocatedAfter = 0;
  double slowestUpload = 0, slowestVisit = 0;
  int uploads = 0, uploadsFailed = 0, visits = 0, visitsFailed = 0;
  HeldBodiesCounts crowdCounts;
  for (auto _ : state) {
    before = residentMiBOf(serverId, "VmRSS:");
    highWaterBefore = residentMiBOf(serverId, "VmHWM:");
    allocatedBefore = allocatedMiB();
    tally.mostAllocated.store(0);
    {
      ForkedCrowd<HeldBodiesCounts> crowd(count > 0,
                                          [&](HeldBodiesCounts& counts) { holdBodies(port, count, counts); });
      const auto start = Clock::now();
      std::atomic<bool> isHeld = true;
      std::jthread sampling([&] {
        while (isHeld) {
          most = std::max(most, residentMiBOf(serverId, "VmRSS:"));
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      });
      std::this_thread::sleep_for(std::chrono::seconds(1));  // Until the bodies fill the room.
      while (Clock::now() - start < kHeldBodiesFor) {
        const auto visitAt = Clock::now();
        const double uploaded = upload();
        uploads += 1;
        uploadsFailed += uploaded < 0;
        slowestUpload = std::max(slowestUpload, uploaded < 0 ? kLongestWait.count() * 1.0 : uploaded);
        const double entered = visit();
        visits += 1;
        visitsFailed += entered < 0;
        slowestVisit = std::max(slowestVisit, entered < 0 ? kLongestWait.count() * 1.0 : entered);
        owner.sendAtOnce(HeartRequest{});
        std::this_thread::sleep_until(visitAt + kHonestVisitEvery);
      }
      allocatedMost = static_cast<double>(tally.mostAllocated) / kMiB;
      isHeld = false;
      sampling.join();
      crowdCounts.sent = crowd.counts().sent.load();
      crowdCounts.begun = crowd.counts().begun.load();
      crowdCounts.endedSooner = crowd.counts().endedSooner.load();
      crowdCounts.sentAllButTheLast = crowd.counts().sentAllButTheLast.load();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    after = residentMiBOf(serverId, "VmRSS:");
    allocatedAfter = allocatedMiB();
  }
  const double highWater = residentMiBOf(serverId, "VmHWM:");
  state.counters["resident_before_MiB"] = before;
  state.counters["resident_most_MiB"] = most;
  state.counters["high_water_before_MiB"] = highWaterBefore;
  state.counters["high_water_MiB"] = highWater;
  state.counters["resident_after_MiB"] = after;
  state.counters["allocated_before_MiB"] = allocatedBefore;
  state.counters["allocated_most_MiB"] = allocatedMost;
  state.counters["allocated_after_MiB"] = allocatedAfter;
  state.counters["bodies_MiB_sent"] = static_cast<double>(crowdCounts.sent) / kMiB;
  state.counters["bodies_begun"] = crowdCounts.begun.load();
  state.counters["bodies_ended_sooner"] = crowdCounts.endedSooner.load();
  state.counters["bodies_all_but_last_byte"] = crowdCounts.sentAllButTheLast.load();
  state.counters["slowest_upload_s"] = slowestUpload;
  state.counters["slowest_entry_s"] = slowestVisit;
  state.counters["uploads"] = uploads;
  state.counters["entries"] = visits;
  // What the services may hold beyond the rest of the server: their bound, the headings of a full room still to come,
  // and a body being read past the bound until its reader's turn ends the one that holds most.
  constexpr double kServicesShareMiB =
      (server::HttpServices::kMostHeld + 256 * (16 << 10) + server::HttpServices::kLargestUpload) / kMiB;
  constexpr double kMostMiB = 200.0 * 1000 * 1000 / kMiB;
  const double peak = kResidentTells ? std::max(most, highWater) : allocatedMost;
  const double grew = kResidentTells ? peak - before : allocatedMost - allocatedBefore;
  const double kept = kResidentTells ? after - before : allocatedAfter - allocatedBefore;
  std::vector<std::string> failures;
  if (count > 0 && crowdCounts.sent < static_cast<std::uint64_t>(server::HttpServices::kMostHeld)) {
    failures.push_back(fmt::format("the bodies sent only {:.1f} MiB", static_cast<double>(crowdCounts.sent) / kMiB));
  }
  if (count > 0 && crowdCounts.sentAllButTheLast == 0) failures.push_back("no body was sent but for its last byte");
  // Bodies that the room cannot all take fill it: a server that ended them far below it grows by no more than it held.
  constexpr double kRoomMiB = server::HttpServices::kMostHeld / kMiB;
  const double filled = allocatedMost - allocatedBefore;
  if (static_cast<std::size_t>(count) * kDeclaredBody > server::HttpServices::kMostHeld && filled < kRoomMiB / 2) {
    failures.push_back(fmt::format(
        "the bodies grew what the server allocated by {:.1f} MiB, under half its room of {:.0f}", filled, kRoomMiB));
  }
  if (static_cast<std::size_t>(count) * kDeclaredBody > server::HttpServices::kMostHeld &&
      crowdCounts.endedSooner == 0) {
    failures.push_back("no body was ended at the bound");
  }
  if (uploadsFailed > 0)
    failures.push_back(fmt::format("{} of the owner's {} photos were not taken", uploadsFailed, uploads));
  if (visitsFailed > 0) failures.push_back(fmt::format("{} of the {} honest entries failed", visitsFailed, visits));
  if (slowestUpload > std::chrono::duration<double>(kHonestWithin).count()) {
    failures.push_back(fmt::format("the slowest honest photo took {:.2f} s", slowestUpload));
  }
  if (slowestVisit > std::chrono::duration<double>(kHonestWithin).count()) {
    failures.push_back(fmt::format("the slowest honest entry took {:.2f} s", slowestVisit));
  }
  if (peak > kMostMiB) failures.push_back(fmt::format("the server held {:.1f} MiB, past {:.1f}", peak, kMostMiB));
  if (grew > kServicesShareMiB) {
    failures.push_back(fmt::format("the server grew by {:.1f} MiB among the bodies, past the services' {:.1f}", grew,
                                   kServicesShareMiB));
  }
  if (kept > server::HttpServices::kMostHeld / kMiB / 2) {
    failures.push_back(fmt::format("the server kept {:.1f} MiB 3 s after the bodies went", kept));
  }
  server.process().stop();
  if (const std::string changed = veteran.changesIn(server.home()); !changed.empty()) failures.push_back(changed);
  failWithFigures(state, failures, fmt::format("{} bodies", count));
}

BENCHMARK(BM_ServicesBesideHeldBodies)
    ->ArgName("bodies")
    ->Arg(0)
    ->Arg(9)
    ->Arg(64)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

struct DeafDownloadsCounts {
  std::atomic<int> begun = 0;
  std::atomic<int> answered = 0;     // Whose answer had begun to come when they left.
  std::atomic<int> endedSooner = 0;  // By the server, before they would have left.
};

constexpr auto kDeafFor = std::chrono::seconds(1);  // Each download stays so long, taking nothing, and comes back.
constexpr int kDeafReceiving = 4 << 10;             // What each takes into its system's room, and no more.

// So many connections download the request's file and never read a byte of it; each closes after a while, or once the
// server ends it, and downloads it again at once. Only calls that are safe in the child of a process with threads are
// made here.
void downloadDeafly(int port, int count, const std::string& request, DeafDownloadsCounts& counts) {
  struct Download {
    int socket = -1;
    Clock::time_point begunAt;
    bool isAnswered = false;
  };
  const auto begin = [&](Download& download) {
    download.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::setsockopt(download.socket, SOL_SOCKET, SO_RCVBUF, &kDeafReceiving, sizeof kDeafReceiving);
    const sockaddr_in address{.sin_family = AF_INET,
                              .sin_port = htons(static_cast<std::uint16_t>(port)),
                              .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (::connect(download.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      ::send(download.socket, request.data(), request.size(), MSG_NOSIGNAL);
    }
    download.begunAt = Clock::now();
    download.isAnswered = false;
    counts.begun.fetch_add(1, std::memory_order_relaxed);
  };
  std::vector<Download> downloads(static_cast<std::size_t>(count));
  for (Download& download : downloads) begin(download);
  std::vector<pollfd> watched(downloads.size());
  for (;;) {
    for (std::size_t index = 0; index < downloads.size(); ++index) {
      // Once its answer has begun, only its end is watched for, as what came stays unread.
      watched[index] = {downloads[index].socket, static_cast<short>(downloads[index].isAnswered ? POLLRDHUP : POLLIN),
                        0};
    }
    if (::poll(watched.data(), watched.size(), 50) < 0) continue;
    const auto now = Clock::now();
    for (std::size_t index = 0; index < downloads.size(); ++index) {
      Download& download = downloads[index];
      const bool isEnded = (watched[index].revents & (POLLERR | POLLHUP | POLLRDHUP)) != 0;
      if (!isEnded && (watched[index].revents & POLLIN) != 0) download.isAnswered = true;
      if (!isEnded && now - download.begunAt < kDeafFor) continue;
      if (isEnded) counts.endedSooner.fetch_add(1, std::memory_order_relaxed);
      if (download.isAnswered) counts.answered.fetch_add(1, std::memory_order_relaxed);
      ::close(download.socket);  // What came unread resets the connection.
      begin(download);
    }
  }
}

constexpr auto kDeafDownloadsFor = std::chrono::seconds(10);

// So many connections, in a process of their own, download the largest photo, as anyone may upload their own, and
// never read, each coming back at once when it is ended and after a second if not: the server's resident memory
// (sampled every 50 ms, and its high-water mark) and its allocated bytes by its own count, before, among the downloads
// and 3 s after they have gone, and how many downloads were answered and ended.
void BM_ServicesBesideDeafDownloads(benchmark::State& state) {
  raiseDescriptorLimit();
  const int count = static_cast<int>(state.range(0));
  bench::StepWindow steps;
  ServerProcess server(steps.flags(), [](const std::filesystem::path& home) {
    std::filesystem::create_directories(home / "photo");
    std::ofstream(home / "photo" / kPhotoName, std::ios::binary) << std::string(kLargePhoto, 'p');
  });
  const pid_t serverId = server.process().id();
  const int port = server::portOf(server.servicesUrl());
  const Settings shared = loadSettings();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  server::HeldTally& tally = *steps.held();
  const auto allocatedMiB = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // It counts a few times a second.
    return static_cast<double>(tally.allocated) / kMiB;
  };
  const std::string request =
      fmt::format("GET /1/photo/download?imgname={}&key={} HTTP/1.1\r\nHost: here\r\n\r\n", kPhotoName,
                  util::MD5String(shared.HTTPREQUEST_MD5 + std::string(kPhotoName)));
  // The photo is there to be had whole, by a client that reads.
  {
    RawHttp whole(port);
    if (!whole.write(request) || whole.answer(kLongestWait).size() < kLargePhoto) {
      return state.SkipWithError("the photo was not downloaded whole before the crowd came");
    }
  }
  double before = 0, most = 0, after = 0, allocatedBefore = 0, allocatedMost = 0, allocatedAfter = 0;
  int begun = 0, answered = 0, endedSooner = 0;
  for (auto _ : state) {
    before = residentMiBOf(serverId, "VmRSS:");
    allocatedBefore = allocatedMiB();
    tally.mostAllocated.store(0);
    {
      ForkedCrowd<DeafDownloadsCounts> crowd(
          count > 0, [&](DeafDownloadsCounts& counts) { downloadDeafly(port, count, request, counts); });
      const auto start = Clock::now();
      while (Clock::now() - start < kDeafDownloadsFor) {
        most = std::max(most, residentMiBOf(serverId, "VmRSS:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      allocatedMost = static_cast<double>(tally.mostAllocated) / kMiB;
      begun = crowd.counts().begun.load();
      answered = crowd.counts().answered.load();
      endedSooner = crowd.counts().endedSooner.load();
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    after = residentMiBOf(serverId, "VmRSS:");
    allocatedAfter = allocatedMiB();
  }
  const double highWater = residentMiBOf(serverId, "VmHWM:");
  state.counters["resident_before_MiB"] = before;
  state.counters["resident_most_MiB"] = most;
  state.counters["high_water_MiB"] = highWater;
  state.counters["resident_after_MiB"] = after;
  state.counters["allocated_before_MiB"] = allocatedBefore;
  state.counters["allocated_most_MiB"] = allocatedMost;
  state.counters["allocated_after_MiB"] = allocatedAfter;
  state.counters["downloads_begun"] = begun;
  state.counters["downloads_answered"] = answered;
  state.counters["downloads_ended_sooner"] = endedSooner;
  // What the services may hold of downloads beyond the rest of the server: their bound, a piece of the file (64 KiB)
  // for each of their three workers making an answer past it, and the headings of a full room still to come.
  constexpr double kServicesShareMiB = (server::HttpServices::kMostHeld + 3 * (64 << 10) + 256 * (16 << 10)) / kMiB;
  constexpr double kMostMiB = 200.0 * 1000 * 1000 / kMiB;
  // The pieces are the allocator's, whose arenas keep some of what is freed resident a while: the share is of the
  // server's own count, and the resident peak is held to the whole server's bound.
  const double peak = kResidentTells ? std::max(most, highWater) : allocatedMost;
  const double grew = allocatedMost - allocatedBefore;
  const double kept = kResidentTells ? after - before : allocatedAfter - allocatedBefore;
  std::vector<std::string> failures;
  if (count > 0 && answered == 0) failures.push_back("no download was answered");
  if (peak > kMostMiB) failures.push_back(fmt::format("the server held {:.1f} MiB, past {:.1f}", peak, kMostMiB));
  if (grew > kServicesShareMiB) {
    failures.push_back(
        fmt::format("the server's allocations grew by {:.1f} MiB among the downloads, past the services' {:.1f}", grew,
                    kServicesShareMiB));
  }
  if (kept > server::HttpServices::kMostHeld / kMiB / 2) {
    failures.push_back(fmt::format("the server kept {:.1f} MiB 3 s after the downloads went", kept));
  }
  failWithFigures(state, failures, fmt::format("{} downloads", count));
}

BENCHMARK(BM_ServicesBesideDeafDownloads)
    ->ArgName("downloads")
    ->Arg(0)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stockade
