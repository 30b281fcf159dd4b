// The tiles around the defender's buildings on which no troop may be dropped. The battle scene refuses a drop there,
// and the server a log that has one, so both reckon them here.
#pragma once

#include <vector>

#include "config/tables/buildings.h"
#include "foundation/constants/world.h"
#include "logic/grid/cell_layer.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// A hero station, and every building that can be hit but the hidden tower, keeps troops a tile away; spells fall
// anywhere on the map.
bool needsGuardArea(const BuildingRow& row);

class GuardedTiles {
 public:
  GuardedTiles();
  // Of the buildings as the battle lays them out; the guard does not follow later changes.
  explicit GuardedTiles(const std::vector<ObjDataPtr>& buildings);

  // The building's footprint and a tile around it, if it needs a guard area.
  void guard(const BuildingRow& row, GridCell origin);

  static bool isOnMap(GridCell tile) {
    return tile.x >= 0 && tile.y >= 0 && tile.x < MAP_WIDTH_IN_GRASS && tile.y < MAP_HEIGHT_IN_GRASS;
  }
  // Off the map everything is guarded.
  bool isGuarded(GridCell tile) const { return !isOnMap(tile) || guarded_[indexOf(tile)]; }

 private:
  static int indexOf(GridCell tile) { return tile.y * MAP_WIDTH_IN_GRASS + tile.x; }

  std::vector<bool> guarded_;
};

}  // namespace stockade
