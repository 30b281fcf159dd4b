// What a VIP level leaves of the time a work takes, for the client that shows it and the server that keeps it.
#pragma once

#include <cmath>

namespace stockade::config {

// `savedShare` is the share of the time that the level saves; what is left is rounded up to the second.
inline int shortenedBy(int seconds, double savedShare) {
  return static_cast<int>(std::ceil(seconds * (1 - savedShare)));
}

}  // namespace stockade::config
