/*
 * Numbers the connected open tiles of a map once, in the constructor, so that a later lookup is a
 * single index into the tile grid. Each tile holds either a negative mark or the index of its
 * area.
 */
#include "logic/village/wall_areas.h"

namespace stockade {
namespace {

constexpr int kWallTile = -1;
constexpr int kUnvisited = -2;

}  // namespace

WallAreas::WallAreas(int width, int height, const std::function<bool(GridCell)>& isWall)
    : width_(width), height_(height) {
  for (int i = 0; i < width * height; ++i)
    areaOfTile_.push_back(isWall({i % width, i / width}) ? kWallTile : kUnvisited);
  for (int i = 0; i < width * height; ++i) {
    if (areaOfTile_[i] == kUnvisited) flood({i % width, i / width});
  }
}

void WallAreas::flood(GridCell first) {
  std::vector<GridCell> tiles;
  const auto join = [&](GridCell tile) {
    if (!contains(tile) || areaOfTile_[tile.y * width_ + tile.x] != kUnvisited) return;
    // The area is pushed only after the flood, so the current size is the index it will get.
    // Marking a tile as it is queued keeps it from being queued twice.
    areaOfTile_[tile.y * width_ + tile.x] = static_cast<int>(areas_.size());
    tiles.push_back(tile);
  };

  join(first);
  for (std::size_t next = 0; next < tiles.size(); ++next) {
    const GridCell tile = tiles[next];
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) join({tile.x + dx, tile.y + dy});
    }
  }
  areas_.push_back({static_cast<int>(tiles.size())});
}

const WallArea* WallAreas::at(GridCell tile) const {
  if (!contains(tile)) return nullptr;
  const int area = areaOfTile_[tile.y * width_ + tile.x];
  // No tile is still unvisited once the constructor ends, and the areas no longer grow, so the
  // address stays valid.
  return area == kWallTile ? nullptr : &areas_[area];
}

}  // namespace stockade
