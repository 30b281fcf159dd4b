// Where the stage editor lets a building stand: the bounds and the tiles of the map's own collision test.
#pragma once

#include "foundation/constants/world.h"
#include "logic/grid/cell_layer.h"

namespace stockade {

class obj_t;
class pather_t;

// Two tiles clear of every edge.
inline constexpr int kFirstStageTile = 2;
inline constexpr int kLastStageColumn = MAP_WIDTH_IN_GRASS - 3;
inline constexpr int kLastStageRow = MAP_HEIGHT_IN_GRASS - 3;

enum class CollisionCode {
  kFree = 0,
  kOutside = 1,   // "overstep the boundary"
  kOccupied = 2,  // by `occupant`
  kMissing = 3,   // the entry's building is not on its tiles
};

struct Collision {
  CollisionCode code = CollisionCode::kFree;
  const obj_t* occupant = nullptr;
};

bool isInsideStage(GridCell corner, int width, int height);

// Before a building is placed: is the footprint inside, and free of others? Tiles are tested column by column.
Collision editorCheckCollision(const pather_t& map, GridCell corner, int width, int height);
// For an entry of the record: do buildings of its own kind hold all its tiles?
Collision editorCheckCollision2(const pather_t& map, GridCell corner, int width, int height, int buildingId);

}  // namespace stockade
