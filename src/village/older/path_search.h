// The ways that the older battle AI walks, over the map's half-tile cells. Raids use the simulation's grid instead.
#pragma once

#include <optional>
#include <vector>

#include "village/land/pather.h"

namespace stockade {

struct Waypoint {
  Point location;
  double duration = 0;  // Seconds from the one before.
};

using WayPath = std::vector<Waypoint>;

// Buildings close their cells. Walls only weigh on theirs, for units that must break them. Every search answers
// nothing when there is no way.
class PathSearch {
 public:
  explicit PathSearch(const pather_t& pather) : pather_(pather) {}

  // In cells, for nobody in particular.
  std::optional<std::vector<GridCell>> findPathGridsPath(GridCell start, GridCell target) const;

  // From where the unit's view stands to exactly the target; in tiles, or in pixels.
  std::optional<WayPath> findTilePath(Point target, const obj_t& unit) const;
  std::optional<WayPath> findPointPath(Point target, const obj_t& unit) const;
  // Up to the part of the building that blocks the way. Empty for a unit that stands inside it.
  std::optional<WayPath> findTilePathToBuilding(const obj_t& building, const obj_t& unit) const;
  std::optional<WayPath> findPointPathToBuilding(const obj_t& building, const obj_t& unit) const;

 private:
  const pather_t& pather_;
};

// What a cell of that wall costs the unit, where open ground costs 1. It is drawn anew each time, so that units differ
// in where they break through.
double calcWallWeight(const obj_t& wall, const obj_t& unit);

}  // namespace stockade
