// A change of power: the gain rolls up in the middle of the screen, stars fly to the counter, and that counts.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/text/label.h"

namespace stockade {

class PowerShow {
 public:
  PowerShow(Label& label, int power, std::function<void()> onEnd);

  // Without a show. Both this and a show's count write the value into the player record.
  void set(int power);
  // A show that is under way gives way to the new one.
  void present(int power);
  // Its stages go by whole seconds of the wall clock, and only here.
  void advance();
  bool isRunning() const { return stage_ != Stage::kIdle; }
  // The value that is shown, or that the show under way counts to.
  int target() const { return newPowerVal_; }

 private:
  enum class Stage { kIdle, kEffect, kStars, kCounting };

  void enter(Stage stage);

  Label& label_;
  std::function<void()> onEnd_;
  int newPowerVal_;
  Stage stage_ = Stage::kIdle;
  std::int64_t startTime_ = 0;  // Of the stage.
  Weak<Node> oEffectNode_;
};

}  // namespace stockade
