#include "village/older/battle_ai/troops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

#include "village/older/battle_ai/older_battle.h"
#include "village/older/map_queries.h"

namespace stockade {
namespace {

// In tiles.
constexpr double kMeleeReach = 1;
constexpr double kNoWalkWithin = 0.5;

}  // namespace

ai_barbarian_t::ai_barbarian_t(OlderBattle& battle, obj_t& obj) : ai_attacker_t(battle, obj) {
  stateHandler_[STATE_NORMAL] = [this](double) { isFindingTarget_ = true; };
  stateHandler_[STATE_MOVING] = [this](double) {
    if (doMoving()) battle_.recorder().startAttack(self(), *target_);
  };
}

void ai_barbarian_t::findTarget() {
  TargetList targets = getFavorFindTargetList(candidates());
  if (targets.empty()) targets = getNotFavorTargetList(candidates());
  // With nothing at all to attack a walk under way goes on; with only walls to attack it stops.
  if (targets.empty()) return setState(STATE_NORMAL);
  const TargetGroups groups = getGatherTargetList(std::move(targets), AI_DIS_TOLERATE);
  obj_t* nearest = findNearestStructure(groups);
  if (!nearest) {
    standStill();
    return setState(STATE_NORMAL);
  }

  const PathSearch search(land_->pather());
  const Plan closed = getAttackTargetAndPath(search, *nearest);
  obj_t* inTheOpen = search.isInSameArea(self(), *nearest) ? nullptr : findNearestStructure(groups, &search);
  if (!inTheOpen) return follow(closed);
  const Plan open = getAttackTargetAndPath(search, *inTheOpen);
  follow(costOf(open) <= costOf(closed) ? open : closed);
}

obj_t* ai_barbarian_t::findNearestStructure(const TargetGroups& groups, const PathSearch* search) const {
  const auto eligible = [&](const obj_t& obj) {
    return !obj.is(WALL_TYPE) && (!search || search->isInSameArea(self(), obj));
  };
  for (const TargetList& group : groups) {
    if (obj_t* best = getHighWieghtObj(group, eligible)) return best;
  }
  return nullptr;
}

ai_barbarian_t::Plan ai_barbarian_t::getAttackTargetAndPath(const PathSearch& search, obj_t& target) const {
  std::optional<WayPath> path = target.isBuilding() ? search.findTilePathToBuilding(target, self())
                                                    : search.findTilePath(target.getTilePos(), self());
  for (std::size_t node = 0; path && node < path->size(); ++node) {
    const Point tile = (*path)[node].location;
    obj_t* wall = land_->pather().getObjOnTile(truncated(tile));
    if (!wall || !isBuildingBlock(*wall, self()) || !wallIsIntact(*wall)) continue;
    if (row().attack_range > kMeleeReach && isInReachFrom(tile, target)) continue;
    path->resize(std::min(node + 2, path->size()));
    return {wall, path};
  }
  return {&target, path};
}

bool ai_barbarian_t::isInReachFrom(Point tile, const obj_t& target) const {
  return distanceSquareFromPointToObj(tile, target) <= row().attack_range_square;
}

std::optional<ai_barbarian_t::TargetPos> ai_barbarian_t::getTargetPos(const WayPath& path, const obj_t& target) const {
  const auto last = std::ranges::find_if(std::views::reverse(path),
                                         [&](const Waypoint& point) { return isInReachFrom(point.location, target); });
  if (last == path.rend()) return std::nullopt;
  return TargetPos{last->location, {path.begin(), last.base()}};
}

double ai_barbarian_t::costOf(const Plan& plan) {
  return plan.path ? getTotalMoveCost(*plan.path) : std::numeric_limits<double>::infinity();
}

// Only STATE_MOVING leads to an attack, and a unit in STATE_NORMAL does nothing but search. So a unit in that state
// follows even the target that it had, which it could not reach before or has lost, where ignoring it would leave the
// unit searching for ever; and one beside its target goes on to STATE_MOVING without a walk, which strikes at once.
// A unit that searched while walking or attacking keeps its state beside its target, and any unit keeps it where it
// has no way to the target: nothing moves.
void ai_barbarian_t::follow(const Plan& plan) {
  if (plan.target == target_ && state_ != STATE_NORMAL && !isHealer()) return;
  target_ = plan.target;
  const Point away = target_->getTilePos() - self().getTilePos();
  if (std::abs(away.x) <= kNoWalkWithin && std::abs(away.y) <= kNoWalkWithin) {
    if (state_ == STATE_NORMAL) setState(STATE_MOVING);
  } else if (plan.path) {
    battle_.recorder().changedTarget(self(), *target_, *plan.path);
    walk(*plan.path);
  }
}

ai_soldier_t::ai_soldier_t(OlderBattle& battle, obj_t& obj) : ai_attacker_t(battle, obj) {
  stateHandler_[STATE_NORMAL] = [this](double) { doFree(); };
  stateHandler_[STATE_MOVING] = [this](double) { doMoving(); };
}

void ai_soldier_t::doFree() {
  const TargetList buildings = sortObjsFromNearToFar(land_->objects().buildings(), self());
  const auto next =
      std::ranges::find_if(buildings, [](const obj_t* obj) { return obj->isTargetBuilding() && isExposed(*obj); });
  if (next == buildings.end()) {
    standStill();
    return setState(STATE_BATTLE_END);
  }
  target_ = *next;
  if (const auto path = PathSearch(land_->pather()).findTilePathToBuilding(*target_, self())) walk(*path);
}

}  // namespace stockade
