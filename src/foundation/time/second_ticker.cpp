/*
 * Fires periodic callbacks by counting steps, not by reading the time. AddTicker files a shared
 * count-down and returns a subscription that refers to it and the list weakly; Tick walks the
 * list.
 */
#include "foundation/time/second_ticker.h"

#include <algorithm>
#include <cmath>

namespace stockade {

Subscription SecondTicker::AddTicker(std::function<void(const Call&)> tick, double seconds) {
  // Starting from the current step keeps a count-down added during a walk from firing in that same
  // step.
  const auto added = std::make_shared<CountDown>(CountDown{std::move(tick), seconds, steps_, steps_});
  countDowns_->push_back(added);
  return Subscription([weakList = std::weak_ptr(countDowns_), weakAdded = std::weak_ptr(added)] {
    if (const auto list = weakList.lock()) std::erase(*list, weakAdded.lock());
  });
}

Subscription SecondTicker::AddTicker(std::function<void()> tick, double seconds) {
  return AddTicker([tick = std::move(tick)](const Call&) { tick(); }, seconds);
}

void SecondTicker::Tick() {
  constexpr double kStepsPerSecond = 10;
  const int step = ++steps_;
  // Both are held, since a count-down may end itself or the whole simulation.
  const auto list = countDowns_;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto countDown = (*list)[i];
    // 0.25 seconds gives ceil(2.5) = 3 steps; 0 seconds still waits one.
    if (step - countDown->lastStep < std::max(std::ceil(kStepsPerSecond * countDown->seconds), 1.0)) continue;
    countDown->lastStep = step;
    countDown->tick({countDown->seconds, countDown->startStep, step});
  }
}

}  // namespace stockade
