// The full-size feature screen that is open over the home scene, of which there is at most one.
#pragma once

#include "session/state.h"

namespace stockade {

class SubScreen {
 public:
  // Closes at once, without bringing the action bar back. Its cleanup calls global::subLayerExit as always.
  virtual void closeForNextSubScreen() = 0;

 protected:
  ~SubScreen() = default;
};

namespace global {

inline auto& nowSubLayer = perRun<SubScreen*>();

}  // namespace global
}  // namespace stockade
