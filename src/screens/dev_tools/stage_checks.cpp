/*
 * Tests a building's footprint against the stage's bounds and then against the map's tiles,
 * stopping at the first conflict.
 */
#include "screens/dev_tools/stage_checks.h"

#include "config/tables/buildings.h"
#include "village/land/pather.h"

namespace stockade {

bool isInsideStage(GridCell corner, int width, int height) {
  // The corner tile counts, hence the -1: at column 2 a width of 3 covers columns 2 to 4.
  return corner.x >= kFirstStageTile && corner.y >= kFirstStageTile && corner.x + width - 1 <= kLastStageColumn &&
         corner.y + height - 1 <= kLastStageRow;
}

Collision editorCheckCollision(const pather_t& map, GridCell corner, int width, int height) {
  if (!isInsideStage(corner, width, height)) return {CollisionCode::kOutside};
  for (int x = corner.x; x < corner.x + width; ++x) {
    for (int y = corner.y; y < corner.y + height; ++y) {
      if (const obj_t* occupant = map.getObjOnTile({x, y})) return {CollisionCode::kOccupied, occupant};
    }
  }
  return {};
}

// Here an empty tile is the conflict. Tiles are matched by kind, not by the entry's id, so the
// occupant may be another building of that kind.
Collision editorCheckCollision2(const pather_t& map, GridCell corner, int width, int height, int buildingId) {
  if (!isInsideStage(corner, width, height)) return {CollisionCode::kOutside};
  for (int x = corner.x; x < corner.x + width; ++x) {
    for (int y = corner.y; y < corner.y + height; ++y) {
      const obj_t* occupant = map.getObjOnTile({x, y});
      if (!occupant) return {CollisionCode::kMissing};
      if (occupant->configData->id != buildingId) return {CollisionCode::kOccupied, occupant};
    }
  }
  return {};
}

}  // namespace stockade
