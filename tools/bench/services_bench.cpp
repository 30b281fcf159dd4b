// What slow and greedy clients cost the HTTP services: how long the server list takes while twenty uploads declare
// the largest body and send a byte a second, on stockade-server as a program of its own; and what the check that an
// upload comes from its owner's process costs, beside every other process of this machine, and finding that process
// once at the login.
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/device/digest.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "server/net/loopback_peers.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade {
namespace {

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

std::size_t processesRunning() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    count += !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
  }
  return count;
}

// Once a login: every process's descriptors are walked for the game connection's client.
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

// Each upload: only the process found at the login is looked into.
void BM_UploadOwnershipCheck(benchmark::State& state) {
  const LoopbackPair game, upload;
  const std::optional<server::ClientProcess> owner = server::clientProcessOf(game.ends());
  for (auto _ : state) {
    const bool isOwners = owner && server::holdsClientEnd(*owner, upload.ends());
    if (!isOwners) {
      state.SkipWithError("the upload was not taken for its owner's");
      break;
    }
    benchmark::DoNotOptimize(isOwners);
  }
  state.counters["processes"] = static_cast<double>(processesRunning());
}

BENCHMARK(BM_UploadOwnershipCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stockade
