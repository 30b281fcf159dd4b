// The grid service of one village: who stands where, what blocks the way, and how to get from here to there.
// Objects and tile flags are kept by tile; movement blocks, weights, lines and paths by half-tile cell.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/grid/base_scene.h"
#include "logic/grid/cell_layer.h"
#include "logic/grid/grid_path.h"
#include "logic/grid/object_index.h"
#include "logic/grid/route_finder.h"

namespace stockade {

struct WayToTarget {
  int steps = 0;  // Straight steps of one cell; a wall counts as the detour that it is worth.
  bool crossesWall = false;
};

class GridMap {
 public:
  // In tiles.
  GridMap(int width, int height);
  GridMap(const GridMap&) = delete;
  GridMap& operator=(const GridMap&) = delete;

  // Answers the reference that RemoveObject needs.
  int AddObject(GridCell tile, CLogicGameObject& object, int id, GridObjectKind kind) {
    return objects_.add(tile, object, id, kind);
  }
  void RemoveObject(GridCell tile, int reference, GridObjectKind kind) { objects_.remove(tile, reference, kind); }
  // Row by row, then by column, then by id. The list is a copy, so objects may die while it is walked.
  std::vector<CLogicGameObject*> QueryGameObjects(const TileBox& box, GridObjectKind kind) const {
    return objects_.query(box, kind);
  }
  // The same objects, handed to `stops` until it answers true, without a copy; none may die meanwhile.
  bool FindGameObject(const TileBox& box, GridObjectKind kind, auto&& stops) const {
    return objects_.findIf(box, kind, stops);
  }

  // A place is a cell for MOVEBLOCK and a tile for the other flags. Places off the grid are blocked and never change.
  bool IndexError(GridCell place, int flag) const;
  bool IsBlock(GridCell place, int flag) const;
  void AddBlock(GridCell place, int flag) { setBlock(place, flag, true); }
  void RemoveBlock(GridCell place, int flag) { setBlock(place, flag, false); }

  // A weight above 0 is a standing wall. Entering its cell costs that much more, where a straight step costs 10.
  void SetWeight(GridCell cell, int weight) { cells_.setWeight(cell, weight); }
  int GetWeight(GridCell cell) const { return cells_.weight(cell); }

  // Whether the straight line meets neither a block nor a wall.
  bool CanLineTo(Point from, Point to) const;

  // PF_LINE takes only the straight line and PF_ASTAR only a way to the goal itself; either may find nothing.
  // PF_ASTARNEARBY ends as near to the goal as it can. Only MOVEBLOCK as `blockFlag` closes cells. Without weights a
  // path takes no notice of walls; with them it crosses those that are cheaper than a detour, and marks these legs.
  std::optional<GridPath> CreatePath(Point from, Point to, FindType type, int blockFlag, bool useWeights);

  // How far it is to walk; absent when there is no way.
  std::optional<WayToTarget> FindNearTarget(Point from, Point to, FindType type, bool useWeights);

  // The steps that FindNearTarget with PF_ASTARNEARBY counts, when they are fewer than `fewerThan`; else any count
  // that is not. A walker that weighs targets against each other asks this, so the way to a farther one is cut short.
  int WalkingSteps(Point from, Point to, bool useWeights, int fewerThan);

  // The tile of the first wall on the way; absent when there is none.
  std::optional<GridCell> BreakerFindNearTarget(Point from, Point to, FindType type, bool useWeights);

 private:
  void setBlock(GridCell place, int flag, bool blocked);
  const CellRoute* findRoute(Point from, Point to, FindType type, RouteFinder::Rules rules);
  GridPath straighten(const CellRoute& route, Point from, Point to, RouteFinder::Rules rules) const;

  int width_;
  int height_;
  std::vector<std::uint8_t> tileFlags_;
  ObjectIndex objects_;
  CellLayer cells_;
  RouteFinder finder_{cells_};
};

}  // namespace stockade
