// The nominal progress of the loading scene: three modules of three steps, which advance once a frame.
#pragma once

#include <optional>

namespace stockade {

struct LoadingSteps {
  static constexpr int kModules = 3;
  static constexpr int kSteps = 3;

  int module = 1;
  int step = 1;
  int stepPercent = 0;

  void advance() {
    stepPercent += 5;
    if (stepPercent <= 100) return;
    if (module == kModules && step == kSteps) {
      stepPercent = 100;
      return;
    }
    stepPercent = 1;
    if (++step <= kSteps) return;
    step = 1;
    ++module;
  }

  // Of the whole. Absent while it is no whole number: the bar moves only when it is one.
  std::optional<int> percent() const {
    constexpr int kAllSteps = kModules * kSteps;
    const int sum = ((module - 1) * kSteps + step - 1) * 100 + stepPercent;
    return sum % kAllSteps == 0 ? std::optional(sum / kAllSteps) : std::nullopt;
  }
};

}  // namespace stockade
