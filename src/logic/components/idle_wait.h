// A pause of some idle ticks before a unit decides what to do next.
#pragma once

namespace stockade {

class IdleWait {
 public:
  void start(int ticks) { ticksLeft_ = ticks; }
  void cancel() { ticksLeft_ = 0; }

  // Spends this tick waiting, if any of the pause is left.
  bool waits() {
    if (ticksLeft_ <= 0) return false;
    --ticksLeft_;
    return true;
  }

 private:
  int ticksLeft_ = 0;
};

}  // namespace stockade
