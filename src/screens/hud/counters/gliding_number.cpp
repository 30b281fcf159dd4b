/*
 * Lets a label's number run to a new value in small timed steps. glideTo sets the target and the
 * time left, and the timer calls step until the target is reached; a new target on the way starts
 * from the number then shown.
 */
#include "screens/hud/counters/gliding_number.h"

#include <cmath>

#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"

namespace stockade {

GlidingNumber::GlidingNumber(Label& label, int value, Form form)
    : label_(label), form_(form), shown_(value), target_(value) {
  write();
}

bool GlidingNumber::glideTo(int value) {
  if (std::exchange(target_, value) == value) return false;
  secondsLeft_ = calRefreshTime(value - shown_);
  if (!timer_.active()) timer_ = label_.every(0.05, [this](double seconds) { step(seconds); });
  return true;
}

void GlidingNumber::step(double seconds) {
  if (secondsLeft_ <= seconds) {
    shown_ = target_;
    timer_.cancel();
  } else {
    // Dividing by the time left keeps the pace even: from 0 to 100 in 0.2 seconds, ticks of 0.05
    // give 25, then 50.
    shown_ += (target_ - shown_) * seconds / secondsLeft_;
    secondsLeft_ -= seconds;
  }
  write();
}

int GlidingNumber::shown() const {
  return static_cast<int>(form_ == Form::kGrouped ? std::ceil(shown_) : std::trunc(shown_));
}

void GlidingNumber::write() {
  label_.setText(form_ == Form::kGrouped ? tools::insertCharIntoNumStr(shown_)
                                         : groupedDigits(static_cast<long long>(shown_)));
}

}  // namespace stockade
