/*
 * Translates a building's tile into marks on two grids: build flags by tile, and move flags or
 * wall weights by half-tile cell.
 */
#include "logic/village/footprint.h"

#include "logic/objects/building.h"
#include "logic/village.h"

namespace stockade {
namespace {

constexpr int kWallBaseWeight = 100;
constexpr int kWallWeightPerLevel = 10;

void forEachPlace(GridCell first, Size size, auto visit) {
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) visit(GridCell{first.x + x, first.y + y});
  }
}

void setFlag(CLogicVillage& village, GridCell place, BlockFlag flag, bool present) {
  present ? village.AddBlock(place.x, place.y, flag) : village.RemoveBlock(place.x, place.y, flag);
}

}  // namespace

void setBlockCells(CLogicVillage& village, const CLogicBuilding& building, GridCell tile, bool present) {
  const Size size = building.GetBuildingSize();
  const Size block = building.GetBlockSize();
  // Half the margin in tiles equals the whole margin in cells, halved on two sides. A building of
  // 3 tiles with a block of 2 at tile (10, 10) starts at cell (21, 21) and covers 4 by 4 cells,
  // one cell short of its edge all round.
  const GridCell first = cellAt(toPoint(tile) * 2 + Point{size.width - block.width, size.height - block.height});
  forEachPlace(first, block * 2, [&](GridCell cell) {
    if (building.IsWall()) {
      // A wall is weighted and gets no MOVEBLOCK; at level 3 its cells weigh 130. Clearing writes
      // 0 whatever the level, so a level changed in between leaves nothing behind.
      village.SetWeight(cell.x, cell.y, present ? kWallBaseWeight + kWallWeightPerLevel * building.GetLevel() : 0);
    } else {
      setFlag(village, cell, MOVEBLOCK, present);
    }
  });
}

void setFootprint(CLogicVillage& village, const CLogicBuilding& building, GridCell tile, bool present) {
  forEachPlace(tile, building.GetBuildingSize(), [&](GridCell place) { setFlag(village, place, BUILDBLOCK, present); });
  setBlockCells(village, building, tile, present);
}

}  // namespace stockade
