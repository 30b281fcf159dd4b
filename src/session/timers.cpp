/*
 * Keeps one list of running timers, which advance() moves forward and from which it calls those
 * that are due. Each Subscription carries the call that ends its timer.
 */
#include "session/timers.h"

#include <memory>
#include <utility>
#include <vector>

#include "foundation/diagnostics/script_error.h"

namespace stockade::timers {
namespace {

// Frame times add up with rounding errors, which must not hold a timer back by a whole frame.
constexpr double kTolerance = 1e-9;

struct Timer {
  double period = 0;
  std::function<void(double)> tick;
  bool repeats = false;
  double elapsed = 0;
  bool ended = false;
};

// Never freed, so a subscription ended during the program's exit still finds the list.
std::vector<std::shared_ptr<Timer>>& running() {
  static auto& timers = *new std::vector<std::shared_ptr<Timer>>;
  return timers;
}

// The flag is needed besides the erasure, because advance() walks a copy that still holds the
// timer.
void end(const std::shared_ptr<Timer>& timer) {
  timer->ended = true;
  std::erase(running(), timer);
}

Subscription start(Timer timer) {
  return Subscription([started = running().emplace_back(std::make_shared<Timer>(std::move(timer)))] { end(started); });
}

}  // namespace

Subscription every(double seconds, std::function<void(double)> tick) {
  return start({.period = seconds, .tick = std::move(tick), .repeats = true});
}

Subscription after(double seconds, std::function<void()> action) {
  return start({.period = seconds, .tick = [action = std::move(action)](double) { action(); }});
}

void advance(double seconds) {
  // A tick may start or end timers, so a copy is walked; a timer started here first counts at the
  // next advance.
  for (const auto& timer : std::vector(running())) {
    timer->elapsed += seconds;
    if (timer->ended || timer->elapsed + kTolerance < timer->period) continue;
    if (!timer->repeats) end(timer);
    // The elapsed time is zeroed before the call and nothing is carried over: a period of 1
    // advanced by 3.5 gives one tick of 3.5.
    guarded([&] { timer->tick(std::exchange(timer->elapsed, 0)); });
  }
}

}  // namespace stockade::timers
