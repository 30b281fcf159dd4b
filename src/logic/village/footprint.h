// The marks that a building leaves on the grid.
#pragma once

#include "logic/grid/grid_map.h"

namespace stockade {

class CLogicBuilding;

// Sets or clears the building's block, which lies in the middle of its footprint: weights for a wall, MOVEBLOCK for
// any other building.
void setBlockCells(GridMap& grid, const CLogicBuilding& building, GridCell tile, bool present);

// The same, and BUILDBLOCK on all of its tiles.
void setFootprint(GridMap& grid, const CLogicBuilding& building, GridCell tile, bool present);

}  // namespace stockade
