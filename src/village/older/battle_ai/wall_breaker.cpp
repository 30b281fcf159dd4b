#include "village/older/battle_ai/wall_breaker.h"

#include <cmath>

#include "village/older/battle_ai/older_battle.h"
#include "village/older/map_queries.h"

namespace stockade {
namespace {

constexpr double kGroupTolerance = 0.1;  // Tiles.

bool isSteep(Point way) { return way.x == 0 || std::abs(way.y) > std::abs(way.x); }

// One tile on, along the way's main axis.
Point stepAlong(Point way) {
  return isSteep(way) ? Point{0, way.y > 0 ? 1.0 : -1.0} : Point{way.x > 0 ? 1.0 : -1.0, 0};
}

}  // namespace

ai_wall_breaker_t::ai_wall_breaker_t(OlderBattle& battle, obj_t& obj) : ai_attacker_t(battle, obj) {
  stateHandler_[STATE_NORMAL] = [this](double) { isFindingTarget_ = true; };
  stateHandler_[STATE_MOVING] = [this](double) { doMoving(); };
}

void ai_wall_breaker_t::findTarget() {
  const bool isUnderWay = target_ && state_ != STATE_NORMAL;
  if (isUnderWay && target_->is(WALL_TYPE) && wallIsIntact(*target_)) return;

  obj_t* chosen = nullptr;
  const TargetList walls = getFavorFindTargetList(candidates());
  bool sawTargets = !walls.empty();
  if (sawTargets) chosen = chooseWall(getGatherTargetList(walls, kGroupTolerance));
  if (!chosen) {
    TargetList anything = candidates();
    std::erase_if(anything,
                  [this](const obj_t* obj) { return obj->isBuilding() ? !isExposed(*obj) : !canReach(*obj); });
    sawTargets = sawTargets || !anything.empty();
    chosen = findNearestObj(getGatherTargetList(anything, kGroupTolerance));
  }
  if (!chosen) {
    // With nothing left to aim at the breaker walks on where it was going; one that has targets and chooses none of
    // them stops where it is.
    if (sawTargets) standStill();
    return changeTarget();
  }

  if (isUnderWay && chosen == target_) return;
  target_ = chosen;
  const PathSearch search(land_->pather());
  // Only a wall's own cells can be walked onto.
  const bool isSolid = chosen->isBuilding() && !chosen->is(WALL_TYPE);
  const auto path =
      isSolid ? search.findTilePathToBuilding(*chosen, self()) : search.findTilePath(chosen->getTilePos(), self());
  // With no way to the new choice the breaker goes back to searching, until a way opens. Kept in its state it would
  // go on along the old way towards nothing and then stand at its end for good, as a wall under way is kept without a
  // search; or, mid-swing, it would land the blow on the new choice however far off that is.
  path ? walk(*path) : setState(STATE_NORMAL);
}

obj_t* ai_wall_breaker_t::chooseWall(const TargetGroups& walls) const {
  obj_t* wall = findNearestNotFragmentWall(walls, false);
  if (!wall) return findNearestObj(walls);
  return wallIsIntact(*wall) ? &getMoreValueWall(*wall) : getExtendWall(*wall, walls);
}

obj_t* ai_wall_breaker_t::findNearestNotFragmentWall(const TargetGroups& walls, bool mustStand) const {
  for (const TargetList& group : walls) {
    for (obj_t* wall : group) {
      if (wall->isBuilding() && !isFragmentWall(land_->pather(), *wall) && (!mustStand || wallIsIntact(*wall)))
        return wall;
    }
  }
  return nullptr;
}

// A group whose most favoured is a fallen wall is passed over. With every group passed over there is nothing to aim
// at, where the last fallen wall would have the breaker walk to it for good.
obj_t* ai_wall_breaker_t::findNearestObj(const TargetGroups& groups) const {
  for (const TargetList& group : groups) {
    obj_t* best = getHighWieghtObj(group, [](const obj_t&) { return true; });
    if (best && !best->isGone()) return best;
  }
  return nullptr;
}

obj_t& ai_wall_breaker_t::getMoreValueWall(obj_t& wall) const {
  const Point at = wall.getTilePos();
  const Point ahead = stepAlong(at - self().getTilePos());
  const Point aside{ahead.y, ahead.x};
  const auto standingOn = [this](Point tile) { return land_->pather().getObjOnTile(truncated(tile)); };
  obj_t* behind = standingOn(at + ahead);
  // Only what can still fall is worth more. A fallen wall stays on the occupancy map: aimed at, it is gone as soon as
  // the breaker sets off, the next search weighs the same lone wall and aims at it again, and the breaker wanders on
  // until it happens onto a tile from which that wall no longer stands alone. One with no hit points takes no harm,
  // so the breaker would spend itself on it.
  const bool isWorthMore = behind && behind->isHPBuilding() && !behind->isGone();
  return isWorthMore && !standingOn(at + aside) && !standingOn(at - aside) ? *behind : wall;
}

obj_t* ai_wall_breaker_t::getExtendWall(const obj_t& fallen, const TargetGroups& walls) const {
  for (const Point tile : getExtendPosList(fallen, AI_WALL_BREAKER_EXTEND_NUM)) {
    obj_t* wall = land_->pather().getObjOnTile(truncated(tile));
    if (!wall || !wall->is(WALL_TYPE)) continue;
    return wallIsIntact(*wall) ? &getMoreValueWall(*wall) : getExtendWall(*wall, walls);
  }
  obj_t* standing = findNearestNotFragmentWall(walls, true);
  return standing ? standing : findNearestObj(walls);
}

std::vector<Point> ai_wall_breaker_t::getExtendPosList(const obj_t& wall, int count) const {
  const Point from = self().getTilePos();
  const Point way = wall.getTilePos() - from;
  // The line y = slope * x + offset, worked out in that order, which decides the tiles that it only touches.
  const double slope = way.y / way.x;
  const double offset = from.y - slope * from.x;
  std::vector<Point> tiles;
  for (int i = 1; i <= count; ++i) {
    Point tile = wall.getTilePos() + stepAlong(way) * i;
    if (!isSteep(way)) {
      tile.y = std::trunc(slope * tile.x + offset);
    } else if (way.x != 0) {
      tile.x = std::trunc((tile.y - offset) / slope);
    }
    tiles.push_back(tile);
  }
  return tiles;
}

}  // namespace stockade
