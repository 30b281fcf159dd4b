// What all the parts of a building's view know of the building.
#pragma once

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "engine/scene/node.h"
#include "protocol/village/obj_data.h"
#include "village/land/grids.h"

namespace stockade {

struct ShownBuilding {
  // The size of the box around the footprint. Its position is the footprint's top corner.
  Node& site;
  ObjDataPtr record;
  BuildingRow row;  // A copy, since a hero station's art differs from the table's.
  const ArmyRow* body = nullptr;
  ObjectState state = STATE_NORMAL;  // An obstacle that is being removed shows as upgrading.
  bool selected = false;

  grids_t footprint() const { return {row.width, row.height}; }
  // The middle of the footprint, in the site's space.
  Point middle() const { return site.size().center(); }
  bool underWork() const { return state != STATE_NORMAL; }
};

}  // namespace stockade
