#include "village/older/path_search.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/random.h"
#include "logic/objects/game_object.h"
#include "village/older/a_star.h"
#include "village/older/map_queries.h"

namespace stockade {
namespace {

constexpr GridCell kNeighbours[]{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// The ground as one walker sees it. A diagonal step costs the same as a straight one. Each search has a ground of its
// own, which holds its walker, so no search can find the walker of another still set up on a shared one.
class WalkersGround final : public AStarHandler {
 public:
  WalkersGround(const pather_t& pather, const obj_t* unit, const obj_t* openBuilding = nullptr)
      : pather_(pather), moveObj_(unit), openBuilding_(openBuilding) {}

  std::optional<SearchNode> getNode(GridCell cell) override {
    if (!pather_.hasPathCell(cell)) return std::nullopt;
    const obj_t* building = pather_.getPathGridValue(cell);
    if (!building || building == openBuilding_) return SearchNode{cell, 1};
    if (!building->is(WALL_TYPE)) return std::nullopt;
    const bool mustBreak = moveObj_ && !moveObj_->armyConfig->is_flying && !moveObj_->canJump;
    return SearchNode{cell, mustBreak ? calcWallWeight(*building, *moveObj_) : 1};
  }

  std::vector<SearchNode> getAdjacentNodes(const SearchNode& from, GridCell destination) override {
    std::vector<SearchNode> nodes;
    for (const GridCell step : kNeighbours) {
      std::optional node = getNode({from.location.x + step.x, from.location.y + step.y});
      if (!node) continue;
      node->cost += from.cost;
      node->score =
          node->cost + std::abs(node->location.x - destination.x) + std::abs(node->location.y - destination.y);
      nodes.push_back(*node);
    }
    return nodes;
  }

 private:
  const pather_t& pather_;
  const obj_t* moveObj_;
  const obj_t* openBuilding_;
};

// Through the middles of the cells, after a first waypoint at `start`.
WayPath convertToTilePath(Point start, const std::vector<SearchNode>& cells) {
  WayPath path{{start}};
  double costSoFar = 0;
  for (const SearchNode& cell : cells) {
    path.push_back({.location = (toPoint(cell.location) + Point{0.5, 0.5}) / 2, .moveCost = cell.cost - costSoFar});
    costSoFar = cell.cost;
  }
  return path;
}

WayPath addMoveTimeToPath(WayPath path, const obj_t& unit) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    path[i].duration = (path[i].location - path[i - 1].location).length() / unit.armyConfig->speed;
  }
  return path;
}

std::optional<WayPath> convertToPointPath(std::optional<WayPath> path) {
  if (!path) return path;
  for (Waypoint& point : *path) point.location = kMapGrid.tileToPixelCoords(point.location);
  return path;
}

}  // namespace

double getTotalMoveCost(const WayPath& path) {
  double cost = 0;
  for (const Waypoint& point : path) cost += point.moveCost;
  return cost;
}

std::optional<std::vector<GridCell>> PathSearch::findPathGridsPath(GridCell start, GridCell target) const {
  WalkersGround ground(pather_, nullptr);
  const std::optional nodes = findAStarPath(ground, start, target);
  if (!nodes) return std::nullopt;
  std::vector<GridCell> cells;
  for (const SearchNode& node : *nodes) cells.push_back(node.location);
  return cells;
}

std::optional<WayPath> PathSearch::findTilePath(Point target, const obj_t& unit) const {
  const Point start = unit.getSoldierPosInTiles();
  WalkersGround ground(pather_, &unit);
  std::optional cells = findAStarPath(ground, truncated(start * 2), truncated(target * 2));
  if (!cells) return std::nullopt;
  if (cells->front().location == cells->back().location) cells->pop_back();
  WayPath path = convertToTilePath(start, *cells);
  path.back().location = target;
  return addMoveTimeToPath(std::move(path), unit);
}

std::optional<WayPath> PathSearch::findTilePathToBuilding(const obj_t& building, const obj_t& unit) const {
  const Point start = unit.getSoldierPosInTiles();
  const Point centre = building.getBuildingCenterInTiles();
  WalkersGround ground(pather_, &unit, &building);
  std::optional cells = findAStarPath(ground, truncated(start * 2), truncated(centre * 2));
  if (!cells) return std::nullopt;

  const auto isInside = [&](const SearchNode& cell) { return pather_.getPathGridValue(cell.location) == &building; };
  const bool reachesCentre = !isInside(cells->back());
  while (!cells->empty() && isInside(cells->back())) cells->pop_back();
  if (cells->empty()) return WayPath{};
  WayPath path = convertToTilePath(start, *cells);
  if (reachesCentre) path.back().location = centre;
  return addMoveTimeToPath(std::move(path), unit);
}

std::optional<WayPath> PathSearch::findPointPath(Point target, const obj_t& unit) const {
  return convertToPointPath(findTilePath(target, unit));
}

std::optional<WayPath> PathSearch::findPointPathToBuilding(const obj_t& building, const obj_t& unit) const {
  return convertToPointPath(findTilePathToBuilding(building, unit));
}

bool PathSearch::isInSameArea(const obj_t& unit, const obj_t& target) const {
  if (!areas_) {
    areas_.emplace(MAP_WIDTH_IN_GRASS, MAP_HEIGHT_IN_GRASS, [this](GridCell tile) {
      const obj_t* building = pather_.getObjOnTile(tile);
      return building && building->is(WALL_TYPE) && wallIsIntact(*building);
    });
  }
  // A building's middle is on its footprint, which no wall shares.
  const WallArea* area = areas_->at(truncated(unit.getTilePos()));
  return area && area == areas_->at(truncated(target.getTilePos()));
}

double calcWallWeight(const obj_t& wall, const obj_t& unit) {
  Random& random = sharedRandom();
  const int chance = random.between(0, 99);
  const int patience = chance < 15   ? random.between(80, 109)
                       : chance < 85 ? random.between(110, 130)
                                     : random.between(131, 160);
  const ArmyRow& row = *unit.armyConfig;
  // Damage per second divides by the whole attack cycle in seconds: after loading, attack_speed holds only the part of
  // the cycle after the wind-up, in milliseconds. Dividing by that as it stands would make a barbarian (80 damage, 500
  // ms wind-up, 500 ms rest, speed 4) weigh a level-5 wall (2390 hp, factor 1.4) at 47.45 for a patience of 81, where
  // its one-second cycle gives 1.44: every wall would look some thirty times harder than it is. One that does no harm
  // weighs walls as the weakest attacker would.
  const double damagePerSecond = std::max(row.damage, 1) / ((row.sing_speed + row.attack_speed) / 1000);
  return (wall.hp / (patience * damagePerSecond) + row.speed + wall.configData->wall_weight_factor) / row.speed;
}

}  // namespace stockade
