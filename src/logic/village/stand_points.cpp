/*
 * Derives stand points from a building's centre and block, working in half tiles and answering in
 * tiles.
 */
#include "logic/village/stand_points.h"

#include "logic/objects/building.h"

namespace stockade {

StandPoint standPointOf(CLogicBuilding& building) {
  // The block's width in tiles equals half its width in half tiles. Centre (23, 23) with width 2
  // gives (25, 23), so tile (12.5, 11.5).
  return {(building.GetCenterSubGridPosition() + Point{building.GetBlockSize().width, 0}) * 0.5, &building};
}

std::vector<StandPoint> standPointsIn(const GridMap& grid, const TileBox& box) {
  std::vector<StandPoint> points;
  for (CLogicGameObject* object : grid.QueryGameObjects(box, OT_BUILDING)) {
    CLogicBuilding& building = *object->asBuilding();
    // A building without a block has no side to stand at.
    if (building.GetBlockSize().width != 0) points.push_back(standPointOf(building));
  }
  return points;
}

}  // namespace stockade
