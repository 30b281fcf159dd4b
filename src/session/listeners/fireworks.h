// The fireworks over the home scene, which the bag tells of a change in their number.
#pragma once

namespace stockade {

// The fireworks over the home scene. The listener lasts the run; its layer comes and goes.
class FireworksListener {
 public:
  virtual ~FireworksListener() = default;

  // Makes the layer if it is missing and can be shown now. The next two are called only after it answered true.
  virtual bool getSharedLayer() = 0;
  // Takes that many from the bag and launches them.
  virtual void myFireworks(int count) = 0;

  // fireworks::fireworksOthers has grown.
  virtual void othersFireWorks() {}
  virtual void closeActivity() {}
  // The bag may hold another number of fireworks: see fireworks::updateFireworksAmount.
  virtual void onFireworksCountChanged() {}
};

}  // namespace stockade
