// A client in this process settled with its server: only the tests and tools that drive a client call it, so that the
// server's own program links none of the client's platform.
#include <chrono>
#include <thread>
#include <tuple>

#include "foundation/diagnostics/script_error.h"
#include "platform/platform.h"
#include "server/local_server.h"

namespace stockade::server {
namespace {

// How long client and server may wait without headway, on a machine so busy that another thread of theirs is seldom
// given a turn, before the wait counts as a hang.
constexpr std::chrono::seconds kPatience{60};

}  // namespace

void LocalServer::settleWith(Platform& platform, const ClientSocket& socket) {
  // Headway is a packet that crossed or a hash that the workers took on or handed in, however long a busy machine
  // took over it.
  const auto headway = [&] { return std::tuple{socket.traffic().sent, socket.traffic().received, workPending()}; };
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto last = headway();
  for (int round = 0;; ++round) {
    platform.poll();
    poll();
    if (!platform.busy() && isLevelWith(socket.traffic())) return;
    if (const auto now = headway(); now != last) {
      deadline = std::chrono::steady_clock::now() + kPatience;
      last = now;
    }
    require(std::chrono::steady_clock::now() < deadline,
            "client and server do not come to rest: nothing has moved for {} s; the client {}, {} hashes pending, the "
            "client's {} packets sent and {} received",
            kPatience.count(), platform.busy() ? "busy" : "idle", std::get<2>(last), std::get<0>(last),
            std::get<1>(last));
    // Packets cross at once. What takes more rounds than this is waiting for another thread.
    if (round > 10) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace stockade::server
