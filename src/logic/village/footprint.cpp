#include "logic/village/footprint.h"

#include "logic/objects/building.h"

namespace stockade {
namespace {

constexpr int kWallBaseWeight = 100;
constexpr int kWallWeightPerLevel = 10;

void forEachPlace(GridCell first, Size size, auto visit) {
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) visit(GridCell{first.x + x, first.y + y});
  }
}

void setFlag(GridMap& grid, GridCell place, BlockFlag flag, bool present) {
  present ? grid.AddBlock(place, flag) : grid.RemoveBlock(place, flag);
}

}  // namespace

void setBlockCells(GridMap& grid, const CLogicBuilding& building, GridCell tile, bool present) {
  const Size size = building.GetBuildingSize();
  const Size block = building.GetBlockSize();
  const GridCell first = cellAt(toPoint(tile) * 2 + Point{size.width - block.width, size.height - block.height});
  forEachPlace(first, block * 2, [&](GridCell cell) {
    if (building.IsWall()) {
      grid.SetWeight(cell, present ? kWallBaseWeight + kWallWeightPerLevel * building.GetLevel() : 0);
    } else {
      setFlag(grid, cell, MOVEBLOCK, present);
    }
  });
}

void setFootprint(GridMap& grid, const CLogicBuilding& building, GridCell tile, bool present) {
  forEachPlace(tile, building.GetBuildingSize(), [&](GridCell place) { setFlag(grid, place, BUILDBLOCK, present); });
  setBlockCells(grid, building, tile, present);
}

}  // namespace stockade
