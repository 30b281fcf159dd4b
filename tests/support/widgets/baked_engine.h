// A TestEngine for the players of effects and sounds: it notes what is heard, and leaves none of their state behind.
#pragma once

#include <string>
#include <vector>

#include "tests/support/engine/test_engine.h"

namespace stockade {

class BakedEngine : public TestEngine {
 public:
  BakedEngine();
  ~BakedEngine();

  // The file names of the sound effects played so far, without their folder.
  std::vector<std::string> sounds;
};

}  // namespace stockade
