// The first seconds of play that the benchmarks of the running game begin with, and a picture as a window shows it.
#pragma once

#include "engine/actions/timer.h"
#include "engine/device/game_window.h"
#include "engine/engine.h"
#include "tools/bench/timing.h"
#include "tools/drive/game_driver.h"

namespace stockade {

// A picture of the frame that has run.
inline void picture() {
  engine().draw();
  finish(engine().window().renderer());
}

// Settles the scene and fills the caches, as a player's first seconds would, and waits for each frame as a window's
// swap would. A player looks at the village at least that long, while the pages of its screens are read and sent to
// the graphics card. Gives the seconds of play that took.
inline double warmUp(GameDriver& game) {
  constexpr int kLeastFrames = 30;
  int played = 0;
  while (played < kLeastFrames || engine().frames().isReadingAhead() || engine().frames().isSendingAhead()) {
    game.frames(1);
    picture();
    ++played;
  }
  return played * kFrameSeconds;
}

}  // namespace stockade
