// What the older battle AI needs and neither the map, the views nor the tables offer.
#pragma once

#include "village/older/path_search.h"

namespace stockade {

class BattleWorld {
 public:
  // No intact ring of walls lies between them.
  virtual bool isSameArea(const obj_t& unit, const obj_t& target) const = 0;
  // Of a path in tiles.
  virtual double moveCost(const WayPath& path) const = 0;

  // Has the unit's view walk a path in pixels, until it is told to stop.
  virtual void runWithPath(obj_t& unit, const WayPath& path) = 0;
  virtual void stopWalk(obj_t& unit) = 0;

 protected:
  ~BattleWorld() = default;
};

}  // namespace stockade
