// Timers that run whatever scene is shown. Session::update drives them, and each call is guarded.
#pragma once

#include <functional>

#include "foundation/listener.h"

namespace stockade::timers {

// `tick` is told the seconds that have really passed since its last call. It may end its own subscription.
Subscription every(double seconds, std::function<void(double elapsed)> tick);
Subscription after(double seconds, std::function<void()> action);

void advance(double seconds);

}  // namespace stockade::timers
