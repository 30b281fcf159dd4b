// A number on a label that glides to each new value in a straight line.
#pragma once

#include "engine/text/label.h"

namespace stockade {

class GlidingNumber {
 public:
  enum class Form {
    // Both group the thousands with the edition's separator.
    kPlain,    // A fraction is cut off.
    kGrouped,  // Rounded up.
  };

  GlidingNumber(Label& label, int value, Form form);
  GlidingNumber(const GlidingNumber&) = delete;
  GlidingNumber& operator=(const GlidingNumber&) = delete;

  int target() const { return target_; }
  // As the label writes it at this moment.
  int shown() const;
  // False when that is the target already.
  bool glideTo(int value);

  // In seconds. The difference has its sign, so any fall is as quick as the smallest rise.
  static double calRefreshTime(double difference) { return difference < 6 ? 0.2 : difference < 500 ? 0.4 : 0.8; }

 private:
  void step(double seconds);
  void write();

  Label& label_;
  Form form_;
  double shown_;
  int target_;
  double secondsLeft_ = 0;
  Timer timer_;
};

}  // namespace stockade
