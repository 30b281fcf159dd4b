// How the loop's reading has gone, within the last second, to the connections that keep up, each of whose requests
// came after the one before had been read, and to those that send faster than they are read. Those that keep up go
// first in a turn while they have had no more of it than the others, so that a crowd of either kind leaves the other
// at least half of the reading.
#pragma once

#include <chrono>
#include <string>

#include "server/net/allowance.h"

namespace stockade::server {

class ReadingShare {
 public:
  using Clock = Allowance::Clock;
  // How far back the reading counts.
  static constexpr std::chrono::seconds kMemory{1};

  void add(bool keepsUp, Clock::duration took, Clock::time_point now) {
    spent_.spend(keepsUp ? kKeepingUp : kBehind,
                 static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()), now);
  }
  // Whether those that keep up go first now, while others wait too.
  bool keepingUpGoesFirst(Clock::time_point now) { return spent_.spent(kKeepingUp, now) <= spent_.spent(kBehind, now); }
  // All that the reading of either kind took within the last second, in microseconds.
  std::size_t spentWithin(Clock::time_point now) { return spent_.spent(kKeepingUp, now) + spent_.spent(kBehind, now); }

 private:
  inline static const std::string kKeepingUp = "keeping up";
  inline static const std::string kBehind = "behind";
  Allowance spent_{0, kMemory};  // In microseconds; only what each kind has spent counts.
};

}  // namespace stockade::server
