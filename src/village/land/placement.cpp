#include "village/land/placement.h"

#include <algorithm>
#include <cstdlib>

#include "village/land/land.h"

namespace stockade {
namespace {

constexpr int kMargin = 2;
constexpr GridCell kRingSteps[]{{0, 1}, {0, -1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}};

}  // namespace

bool isCollisoin(const pather_t& pather, GridCell tile, int width, int height, obj_t* moved) {
  return isRowWallCollisoin(pather, tile, width, height, {&moved, 1});
}

bool isRowWallCollisoin(const pather_t& pather, GridCell tile, int width, int height, std::span<obj_t* const> moved) {
  if (tile.x < kMargin || tile.x + width > MAP_WIDTH_IN_GRASS - kMargin) return true;
  if (tile.y < kMargin || tile.y + height > MAP_HEIGHT_IN_GRASS - kMargin) return true;
  for (int x = tile.x; x < tile.x + width; ++x) {
    for (int y = tile.y; y < tile.y + height; ++y) {
      const obj_t* occupant = pather.getObjOnTile({x, y});
      if (occupant && std::ranges::find(moved, occupant) == moved.end()) return true;
    }
  }
  return false;
}

GridCell getDeployPoint(const land_t& land, int width, int height) {
  const auto tileAtHeight = [&](double share) { return truncated(land.tileAt(kBoard.at(0.5, share))); };
  const GridCell middle = tileAtHeight(0.5);
  if (!isCollisoin(land.pather(), middle, width, height)) return middle;

  const GridCell top = tileAtHeight(1);
  const GridCell bottom = tileAtHeight(0);
  const int rings = std::max(std::abs(bottom.x - top.x), std::abs(bottom.y - top.y)) / 2 + 1;
  for (int ring = 1; ring <= rings; ++ring) {
    for (const GridCell step : kRingSteps) {
      const GridCell tile{middle.x + ring * step.x, middle.y + ring * step.y};
      if (!isCollisoin(land.pather(), tile, width, height)) return tile;
    }
  }
  // Nothing free on the rings: the new building, or a called hero's station, starts under the middle of the screen on
  // ground that is taken, shown red, for the player to drag it away. The rings try eight points each and no more, as
  // the deploy point is defined, so a free spot between those points is not found either.
  return middle;
}

}  // namespace stockade
