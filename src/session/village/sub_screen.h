// At most one full-size feature screen is open over the home scene.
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

// A sub-screen calls this as it opens; the one before it closes.
void changeNowSubLayer(SubScreen& screen);
// And this from its cleanup; the home screen then shows what it held back.
void subLayerExit(SubScreen& screen);

}  // namespace global
}  // namespace stockade
