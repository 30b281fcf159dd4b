// The marks that a building leaves on the village's ground, set through the village's own block and weight layers.
#pragma once

#include "logic/grid/cell_layer.h"

namespace stockade {

class CLogicBuilding;
class CLogicVillage;

// Sets or clears the building's block, which lies in the middle of its footprint: weights for a wall, MOVEBLOCK for
// any other building.
void setBlockCells(CLogicVillage& village, const CLogicBuilding& building, GridCell tile, bool present);

// The same, and BUILDBLOCK on all of its tiles.
void setFootprint(CLogicVillage& village, const CLogicBuilding& building, GridCell tile, bool present);

}  // namespace stockade
