// The ways that the older battle AI walks, over the map's half-tile cells. Raids use the simulation's grid instead.
#pragma once

#include <optional>
#include <vector>

#include "logic/village/wall_areas.h"
#include "village/land/pather.h"

namespace stockade {

struct Waypoint {
  Point location;
  double duration = 0;  // Seconds from the one before.
  double moveCost = 0;  // Of the step from the one before, as the search priced it: 1 a cell of open ground.
};

using WayPath = std::vector<Waypoint>;

// Of the whole path, or of the part of it that is kept.
double getTotalMoveCost(const WayPath& path);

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

  // No ring of intact walls lies between them, as the walls stand when it is first asked: a search asks many times,
  // and the yards are worked out once.
  bool isInSameArea(const obj_t& unit, const obj_t& target) const;

 private:
  const pather_t& pather_;
  mutable std::optional<WallAreas> areas_;
};

// What a cell of that wall costs the unit, where open ground costs 1. It is drawn anew each time, so that units differ
// in where they break through.
double calcWallWeight(const obj_t& wall, const obj_t& unit);

}  // namespace stockade
