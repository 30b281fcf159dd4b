/*
 * Answers questions about blocks, lines and ways from two stores: a byte of flags per tile, and a
 * cell layer twice as fine along each axis. Path queries run the route finder and get a pointer to
 * a route that the finder owns and may overwrite in a later search, so each query reads it before
 * asking again. CreatePath turns the cells into legs; the other queries need just the cost or the
 * first wall.
 */
#include "logic/grid/grid_map.h"

#include <utility>

namespace stockade {
namespace {

Point middleOf(GridCell cell) { return {cell.x + 0.5, cell.y + 0.5}; }

// Needs a neighbour on both sides. On a straight run the doubled cell equals the sum of its
// neighbours: (1,1), (2,1), (3,2) turns at the middle, as 2 * 1 is not 1 + 2.
bool turnsAt(const std::vector<GridCell>& cells, std::size_t i) {
  return cells[i].x * 2 != cells[i - 1].x + cells[i + 1].x || cells[i].y * 2 != cells[i - 1].y + cells[i + 1].y;
}

}  // namespace

GridMap::GridMap(int width, int height)
    : width_(width),
      height_(height),
      tileFlags_(width * height),
      objects_(width, height),
      cells_(2 * width, 2 * height) {}

bool GridMap::IndexError(GridCell place, int flag) const {
  if (flag == MOVEBLOCK) return !cells_.contains(place);
  return place.x < 0 || place.y < 0 || place.x >= width_ || place.y >= height_;
}

bool GridMap::IsBlock(GridCell place, int flag) const {
  if (flag == MOVEBLOCK) return cells_.isBlocked(place);
  // The range test comes first, so the index is never out of bounds. A flag of several bits counts
  // as set when all of them are.
  return IndexError(place, flag) || (tileFlags_[place.y * width_ + place.x] & flag) == flag;
}

void GridMap::setBlock(GridCell place, int flag, bool blocked) {
  if (flag == MOVEBLOCK) {
    cells_.setBlocked(place, blocked);
  } else if (!IndexError(place, flag)) {
    std::uint8_t& flags = tileFlags_[place.y * width_ + place.x];
    flags = static_cast<std::uint8_t>(blocked ? flags | flag : flags & ~flag);
  }
}

bool GridMap::CanLineTo(Point from, Point to) const {
  return cells_.isLineFree(from, to, CellLayer::kBlocked | CellLayer::kWall);
}

std::optional<GridPath> GridMap::CreatePath(Point from, Point to, FindType type, int blockFlag, bool useWeights) {
  const RouteFinder::Rules rules{.blocksClose = blockFlag == MOVEBLOCK, .wallsWeigh = useWeights};
  // A path without legs: its first GetLine already answers nothing.
  if (from == to) return GridPath(from);
  if (cells_.isLineFree(from, to, rules.avoidedMarks())) return GridPath::straight(from, to);
  const CellRoute* route = findRoute(from, to, type, rules);
  if (!route) return std::nullopt;
  return straighten(*route, from, to, rules);
}

std::optional<WayToTarget> GridMap::FindNearTarget(Point from, Point to, FindType type, bool useWeights) {
  const CellRoute* route = findRoute(from, to, type, {.wallsWeigh = useWeights});
  if (!route) return std::nullopt;
  // Whole steps, rounded down: a cost of 34 gives 3.
  return WayToTarget{route->cost / RouteFinder::kStraightCost, route->firstWall.has_value()};
}

int GridMap::WalkingSteps(Point from, Point to, bool useWeights, int fewerThan) {
  // With fewerThan 5 the bound is 50: a way of 48 gives 4, and a search that gives up answers 5.
  const CellRoute* route = finder_.find(from, to, {.wallsWeigh = useWeights}, fewerThan * RouteFinder::kStraightCost);
  return route ? route->cost / RouteFinder::kStraightCost : fewerThan;
}

std::optional<GridCell> GridMap::BreakerFindNearTarget(Point from, Point to, FindType type, bool useWeights) {
  const CellRoute* route = findRoute(from, to, type, {.wallsWeigh = useWeights});
  if (!route || !route->firstWall) return std::nullopt;
  return tileOfCell(route->cells[*route->firstWall]);
}

const CellRoute* GridMap::findRoute(Point from, Point to, FindType type, RouteFinder::Rules rules) {
  // Refused before any search is paid for.
  if (type == PF_LINE && !cells_.isLineFree(from, to, rules.avoidedMarks())) return nullptr;
  const CellRoute& route = finder_.find(from, to, rules);
  return route.reachesGoal || type == PF_ASTARNEARBY ? &route : nullptr;
}

// Pulls the route taut: a leg runs from one turn to the last turn that is still in sight of it. Steps onto a wall stay
// legs of their own, so that the walker halts in the cell before the wall.
GridPath GridMap::straighten(const CellRoute& route, Point from, Point to, RouteFinder::Rules rules) const {
  const std::vector<GridCell>& cells = route.cells;
  const std::size_t last = cells.size() - 1;
  const CellLayer::Marks avoided = rules.avoidedMarks();
  // A route that stops short of the goal ends in the middle of its last cell, not at `to`.
  const auto pointAt = [&](std::size_t i) { return i == last && route.reachesGoal ? to : middleOf(cells[i]); };
  // Walls before firstWall are those of the tile where the walker starts, and count as open
  // ground.
  const auto wallAt = [&](std::size_t i) { return route.firstWall && i >= *route.firstWall ? GetWeight(cells[i]) : 0; };

  GridPath path(from);
  Point legStart = from;
  std::size_t reached = 0;  // The open leg is known to be free up to this cell.
  bool legIsOpen = false;
  const auto closeLeg = [&] {
    // Clearing the flag here makes a second call harmless.
    if (!std::exchange(legIsOpen, false)) return;
    legStart = pointAt(reached);
    path.addLeg(legStart);
  };

  // Only cells where a leg may have to end are tested. The test for the last cell stands before
  // those that read cell i + 1, which keeps them in range.
  for (std::size_t i = 1; i <= last; ++i) {
    if (wallAt(i) > 0) {
      closeLeg();
      legStart = pointAt(i);
      path.addLeg(legStart, wallAt(i));
    } else if (i == 1 || i == last || wallAt(i + 1) > 0 || turnsAt(cells, i)) {
      // When the line to this cell is obstructed, the leg ends at the last cell that was in sight,
      // and a new one opens from there.
      if (legIsOpen && !cells_.isLineFree(legStart, pointAt(i), avoided)) closeLeg();
      reached = i;
      legIsOpen = true;
    }
  }
  closeLeg();
  return path;
}

}  // namespace stockade
