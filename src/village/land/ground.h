// What lies under the buildings, and the brief marks of a battle.
#pragma once

#include <set>

#include "village/land/obj.h"

namespace stockade {

class Ground {
 public:
  explicit Ground(land_t& land) : land_(land) {}

  // Lays or lifts the patch and the shadow at the tile of the building's record. A broken one casts no shadow, and
  // under a selected one nothing changes.
  void setBuildingGrass(const obj_t& building, bool add, bool broken = false, bool selected = false);
  void clearBuildingShadow(const obj_t& building);

  // The ripple of a drop.
  void addWaveAtTile(Point tile);
  // Marks a unit's new target, unless a mark is still running there.
  void addAimAtTile(Point tile);

 private:
  land_t& land_;
  std::set<double> m_tAims;
};

}  // namespace stockade
