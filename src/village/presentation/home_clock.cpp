/*
 * Keeps a running debt of clock time over frame steps and pays it out whole.
 */
#include "village/presentation/home_clock.h"

#include <algorithm>
#include <utility>

#include "foundation/time/clock.h"

namespace stockade {

HomeClock::HomeClock() : last_(gameClock().steadySeconds()) {}

double HomeClock::frame(double step) {
  const double now = gameClock().steadySeconds();
  // With step 0.1, a gap of 3 seconds owes 2.9, so the frame returns 3.
  owed_ = std::max(0.0, owed_ + (now - std::exchange(last_, now)) - step);
  return owed_ < kMostLag ? step : step + std::exchange(owed_, 0);
}

}  // namespace stockade
