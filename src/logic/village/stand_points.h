// The spot beside a building where a hero stands and where clan troops come out.
#pragma once

#include <vector>

#include "logic/grid/grid_map.h"

namespace stockade {

class CLogicBuilding;

struct StandPoint {
  Point tile;
  CLogicBuilding* building = nullptr;  // Null only in a village without buildings, whose point is the map's middle.
};

// The middle of the side of its block that faces rising x.
StandPoint standPointOf(CLogicBuilding& building);

// Those of the buildings with a block whose corner lies in the box, in the grid's order.
std::vector<StandPoint> standPointsIn(const GridMap& grid, const TileBox& box);

}  // namespace stockade
