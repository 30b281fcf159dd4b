// What the tests of the reading order share: a clock of the loop's reading that the test turns by hand, so that
// whom a turn reads depends on what the rule decides and not on how fast the machine reads, and the count of turns
// until a request of a kind is read.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>

#include "server/local_server.h"

namespace stockade::server {

class HandReadingClock {
 public:
  using Clock = std::chrono::steady_clock;

  // Has the server's reading go by this clock, each request that the test slows taking so long of it, on a core and
  // on the clock alike, and on the clock so much more where the test holds the loop off its cores.
  void noteIn(ServerOptions& options) {
    options.readingClock = [now = now_] { return *now; };
    options.readingOnCore = [ran = ran_] { return *ran; };
    options.readingClockPasses = [now = now_, ran = ran_, off = offCores_](std::chrono::microseconds each) {
      *now += each + *off;
      *ran += each;
    };
  }
  void pass(Clock::duration time) { *now_ += time; }
  // From now on, each request that the test slows keeps the loop off its cores so much longer, as a loaded machine
  // would.
  void holdOffCores(std::chrono::microseconds each) { *offCores_ = each; }

 private:
  // Shared with the server's copies of the functions, which may outlive nothing here but are copied by value.
  std::shared_ptr<Clock::time_point> now_ = std::make_shared<Clock::time_point>(Clock::now());
  std::shared_ptr<std::chrono::nanoseconds> ran_ = std::make_shared<std::chrono::nanoseconds>();
  std::shared_ptr<std::chrono::microseconds> offCores_ = std::make_shared<std::chrono::microseconds>();
};

// Turns until a request of the kind is read, at most so many.
inline int turnsUntilRead(LocalServer& server, PacketId kind, int most) {
  int turns = 0;
  for (bool isRead = false; !isRead && turns < most; ++turns) {
    server.poll();
    isRead = std::ranges::count(server.takeRequests(), kind) > 0;
  }
  return turns;
}

}  // namespace stockade::server
