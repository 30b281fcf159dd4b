// How many requests the game loop reads in a second from one connection that sends its heartbeat without pause, alone
// and beside connections that say nothing. A turn costs what is ready, not what is connected, so the idle ones should
// cost next to nothing.
//
// The two are measured side by side, a burst on each in turn, one server with only the speaker and one with the idle
// connections too: on a shared machine the speed of a core changes from one second to the next by a third, and what
// changes it then falls on both alike, so the ratio between them is the figure to read.
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/net/frames.h"
#include "protocol/account/login_packets.h"
#include "server/local_server.h"
#include "server/net/sockets.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using server::Descriptor;
using Clock = std::chrono::steady_clock;

constexpr int kBeatsAtOnce = 256;
constexpr int kTurnsToTakeAll = 1000;

// A server with its speaker and as many silent connections as asked.
struct Line {
  explicit Line(int idleCount) : server(server::ServerOptions::quick(home.path)) {
    for (int count = 0; count < idleCount; ++count) idle.push_back(server::connectToLoopback(server.port()));
    speaker = server::connectToLoopback(server.port());
    for (int turn = 0; turn < kTurnsToTakeAll && !holdsAll(); ++turn) server.poll(1);
    passedBefore = server.packetsPassed();
  }

  // The server has taken every connection and ended none: beside idle ones that it never took or has let go, the
  // loop would measure nothing of what they cost.
  bool holdsAll() const { return server.connections() == idle.size() + 1; }

  // Sends one burst of heartbeats and turns the loop until all are read: how long that took.
  Clock::duration burst(const WireBytes& beats) {
    const auto start = Clock::now();
    const int passed = server.packetsPassed();
    ::send(speaker.number(), beats.data(), beats.size(), MSG_NOSIGNAL);
    while (server.packetsPassed() - passed < kBeatsAtOnce) server.poll();
    return Clock::now() - start;
  }

  std::int64_t read() const { return server.packetsPassed() - passedBefore; }

  const TemporaryFolder home;
  server::LocalServer server;
  std::vector<Descriptor> idle;
  Descriptor speaker;
  int passedBefore = 0;
};

double perSecond(std::int64_t frames, Clock::duration took) {
  return static_cast<double>(frames) / std::chrono::duration<double>(took).count();
}

void BM_HeartbeatsBesideIdleConnections(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;  // Both ends of each connection are in this process.
  setrlimit(RLIMIT_NOFILE, &descriptors);
  Line alone(0);
  Line besideIdle(static_cast<int>(state.range(0)));

  WireBytes beats;
  for (int beat = 0; beat < kBeatsAtOnce; ++beat) appendFrame(beats, toPayload(encode(HeartRequest{})));
  Clock::duration aloneTook{};
  Clock::duration besideTook{};
  for (auto _ : state) {
    aloneTook += alone.burst(beats);
    besideTook += besideIdle.burst(beats);
  }
  const std::int64_t expected = state.iterations() * kBeatsAtOnce;
  if (alone.read() != expected || besideIdle.read() != expected) {
    return state.SkipWithError("the heartbeats were not all read");
  }
  if (!alone.holdsAll() || !besideIdle.holdsAll()) {
    return state.SkipWithError(fmt::format("the server held {} connections beside {} idle ones and its speaker",
                                           besideIdle.server.connections(), besideIdle.idle.size())
                                   .c_str());
  }
  state.SetItemsProcessed(2 * expected);
  const double aloneRate = perSecond(expected, aloneTook);
  const double besideRate = perSecond(expected, besideTook);
  state.counters["alone_frames_per_s"] = aloneRate;
  state.counters["beside_idle_frames_per_s"] = besideRate;
  state.counters["beside_to_alone"] = besideRate / aloneRate;
}

// The machine is shared, so the median of a few runs is the figure.
BENCHMARK(BM_HeartbeatsBesideIdleConnections)
    ->ArgName("idle")
    ->Arg(500)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stockade
