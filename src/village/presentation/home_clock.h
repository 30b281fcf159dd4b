// The time that a home frame hands to the village, which follows the game's clock.
#pragma once

namespace stockade {

// Frames are a fixed step, and the engine drops the steps that a stalled process could not run; the works, queues
// and walks of a home count real time, as the server does. So a frame normally lasts its step, and when the clock has
// got ahead of the frames by a second or more (a stall, or a clock moved on), the next frame carries all of that. A
// clock that lags the frames is not waited for.
class HomeClock {
 public:
  HomeClock();

  // The seconds that this frame stands for.
  double frame(double step);

 private:
  static constexpr double kMostLag = 1;

  double last_;
  double owed_ = 0;  // Clock time that no frame has carried yet.
};

}  // namespace stockade
