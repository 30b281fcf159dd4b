// How many requests the game loop reads in a second from one connection that sends its heartbeat without pause, alone
// and beside connections that say nothing. A turn costs what is ready, not what is connected, so the idle ones should
// cost next to nothing.
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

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

constexpr int kBeatsAtOnce = 256;

void BM_HeartbeatsBesideIdleConnections(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;  // Both ends of each connection are in this process.
  setrlimit(RLIMIT_NOFILE, &descriptors);
  const TemporaryFolder home;
  server::LocalServer server(server::ServerOptions::quick(home.path));

  std::vector<Descriptor> idle;
  for (int count = 0; count < state.range(0); ++count) idle.push_back(server::connectToLoopback(server.port()));
  const Descriptor speaker = server::connectToLoopback(server.port());
  for (int turn = 0; turn < 100; ++turn) server.poll(1);

  WireBytes beats;
  for (int beat = 0; beat < kBeatsAtOnce; ++beat) appendFrame(beats, toPayload(encode(HeartRequest{})));
  const int passedBefore = server.packetsPassed();
  for (auto _ : state) {
    const int passed = server.packetsPassed();
    ::send(speaker.number(), beats.data(), beats.size(), MSG_NOSIGNAL);
    while (server.packetsPassed() - passed < kBeatsAtOnce) server.poll();
  }
  const std::int64_t read = server.packetsPassed() - passedBefore;
  if (read != state.iterations() * kBeatsAtOnce) return state.SkipWithError("the heartbeats were not all read");
  state.SetItemsProcessed(read);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
}

// Idle connections beside the one that speaks. The machine is shared, so the median of a few runs is the figure.
BENCHMARK(BM_HeartbeatsBesideIdleConnections)
    ->ArgName("idle")
    ->Arg(0)
    ->Arg(500)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stockade
