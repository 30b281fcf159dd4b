// The yards into which walls divide a map.
#pragma once

#include <functional>
#include <vector>

#include "logic/grid/cell_layer.h"

namespace stockade {

// Known by its address.
struct WallArea {
  int count = 0;  // Of its tiles.
};

// Tiles are joined through all eight neighbours, so two walls that touch only at a corner divide nothing.
class WallAreas {
 public:
  // No tile has an area.
  WallAreas() = default;
  WallAreas(int width, int height, const std::function<bool(GridCell)>& isWall);

  // Null on a wall and off the map.
  const WallArea* at(GridCell tile) const;

 private:
  bool contains(GridCell tile) const { return tile.x >= 0 && tile.y >= 0 && tile.x < width_ && tile.y < height_; }
  void flood(GridCell first);

  int width_ = 0;
  int height_ = 0;
  std::vector<int> areaOfTile_;
  std::vector<WallArea> areas_;
};

}  // namespace stockade
