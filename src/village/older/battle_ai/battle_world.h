// What the older battle AI needs and neither the map nor the views offer: the views of walkers are only ever placed
// by whoever moves them, and walk no path of their own.
#pragma once

#include "village/older/path_search.h"

namespace stockade {

class BattleWorld {
 public:
  // Has the unit's view walk a path in pixels, until it is told to stop.
  virtual void runWithPath(obj_t& unit, const WayPath& path) = 0;
  virtual void stopWalk(obj_t& unit) = 0;

 protected:
  ~BattleWorld() = default;
};

}  // namespace stockade
