// An engine without a window over the game's real pictures and sounds.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

namespace stockade {

// Fails the test when a picture, sound or text is still reported as missing at its end.
class BakedEngine : public Engine {
 public:
  BakedEngine();
  ~BakedEngine();

  // The file names of the sound effects played so far, without their folder.
  std::vector<std::string> sounds;
};

}  // namespace stockade
