/*
 * Supplies the time through one atomic pointer to the clock in force, which starts at the system's
 * clock and which a VirtualClock replaces while it lives. SecondsCountDown reads steady time
 * through it, so setting the wall clock does not disturb a count.
 */
#include "foundation/time/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace stockade {
namespace {

template <typename ChronoClock>
double secondsOf() {
  return std::chrono::duration<double>(ChronoClock::now().time_since_epoch()).count();
}

class SystemClock final : public Clock {
 public:
  double wallSeconds() const override { return secondsOf<std::chrono::system_clock>(); }
  double steadySeconds() const override { return secondsOf<std::chrono::steady_clock>(); }
  int utcOffset(std::int64_t time) const override {
    const std::time_t moment = time;
    std::tm local{};
    return localtime_r(&moment, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
  }
};

const SystemClock systemClock;
std::atomic<const Clock*> currentClock = &systemClock;

}  // namespace

const Clock& gameClock() { return *currentClock; }

// Remembers the clock it replaces and the destructor puts that one back, so nested virtual clocks
// must end in reverse order.
VirtualClock::VirtualClock(std::int64_t start, int utcOffset)
    : start_(static_cast<double>(start)), utcOffset_(utcOffset), previous_(currentClock.exchange(this)) {}

VirtualClock::~VirtualClock() { currentClock = previous_; }

SecondsCountDown::SecondsCountDown(int seconds) : left_(seconds), end_(gameClock().steadySeconds() + seconds) {}

int SecondsCountDown::tick() {
  // The frames that bring a timer due add up their lengths with rounding, and may reach a whole second a hair early.
  constexpr double kRounding = 1e-3;
  // The count drops by at least one a tick. If 5 of 10 seconds pass before the first tick, min(9,
  // 5) gives 5.
  left_ = std::min(left_ - 1, static_cast<int>(std::ceil(end_ - gameClock().steadySeconds() - kRounding)));
  return left_;
}

}  // namespace stockade
