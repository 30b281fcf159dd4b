/*
 * Carries an attacker from choosing a target to striking it. A derived class sets target_ in its
 * search, the filters and groups here serving that choice; doMoving waits until the target is in
 * reach, and doAttacking then repeats swing, blow and rest until the target is no longer worth it
 * or out of reach, when changeTarget returns to STATE_NORMAL. The moving and attacking handlers
 * need target_ to be set before they run.
 */
#include "village/older/battle_ai/attacker.h"

#include <algorithm>
#include <string>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "village/older/battle_ai/older_battle.h"
#include "village/older/map_queries.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {

ai_attacker_t::ai_attacker_t(OlderBattle& battle, obj_t& obj)
    : ai_base_t(battle.land()),
      battle_(battle),
      self_(obj),
      isRaider_(battle.land().objects().atkSoldiers().contains(obj.id())),
      favours_(config::parsePreferedTargets(obj.armyConfig->prefered_targets)) {
  stateHandler_[STATE_ATTACKING] = [this](double interval) { doAttacking(interval); };
}

void ai_attacker_t::thinkAndDo(double interval) {
  const Point pixel = self_.vm().getSpriteNode().position();
  // The stored position is empty at first, so a unit's first step always sets its tile. Buildings
  // skip this, and so does a unit whose view has not moved.
  if (!self_.isBuilding() && std::exchange(curPosInPoints_, pixel) != pixel) {
    const Point oldTile = std::exchange(self_.tile, land_->grids().pixelToTileCoords(pixel));
    // The pather is given the tile that the raider leaves, which is why the old one is kept when
    // the new one is stored.
    if (isRaider_) land_->pather().updateAtkSoldierTilePos(truncated(oldTile), self_);
    updateSoldierZOrder(self_);
  }
  step(interval);
}

const ObjTable& ai_attacker_t::targetSoldiers() const {
  MapObjects& objects = self_.land().objects();
  // The two flags are compared because being a healer swaps the sides: a raider strikes the
  // defenders, a raiding healer the raiders, and a defending healer the defenders.
  return isRaider_ == isHealer() ? objects.atkSoldiers() : objects.defSoldiers();
}

TargetList ai_attacker_t::candidates() const {
  TargetList all;
  // Buildings belong to the defending side, so raiders that do harm get them, and so do healers of
  // the defence.
  if (isRaider_ != isHealer()) {
    for (const auto& [id, building] : land_->objects().buildings()) all.push_back(building);
  }
  // A healer searches its own side, which holds itself: at no distance it would be its own nearest target and heal
  // itself for ever while its wounded mates wait. No unit is its own target.
  for (const auto& [id, unit] : targetSoldiers()) {
    if (unit != &self_) all.push_back(unit);
  }
  return all;
}

Favour ai_attacker_t::favourFor(const obj_t& target) const {
  const auto favour = favours_.find(target.armyConfig->type_id);
  return favour == favours_.end() ? Favour{} : favour->second;
}

double ai_attacker_t::get_favor_weight(int type) const {
  const auto favour = favours_.find(type);
  return favour == favours_.end() ? Favour{}.favor_weight : favour->second.favor_weight;
}

bool ai_attacker_t::canReach(const obj_t& unit) const {
  return unit.armyConfig->is_flying ? row().air_targets : row().ground_targets;
}

// A defence that still hides has an invisible node, and so cannot be chosen before it shows
// itself.
bool ai_attacker_t::isExposed(const obj_t& building) {
  return building.armyConfig && !building.armyConfig->is_trap && building.vm().getSpriteNode().visible();
}

TargetList ai_attacker_t::getFavorFindTargetList(const TargetList& candidates) const {
  TargetList favoured = candidates;
  std::erase_if(favoured, [this](const obj_t* obj) {
    // The order of the tests matters: isExposed turns away a building without armyConfig before
    // its type is read.
    return !(obj->isBuilding() ? isExposed(*obj) : canReach(*obj)) || !is_favor_type(obj->armyConfig->type_id);
  });
  return favoured;
}

TargetList ai_attacker_t::getNotFavorTargetList(const TargetList& candidates) const {
  TargetList reachable = candidates;
  std::erase_if(reachable,
                [this](const obj_t* obj) { return (obj->isBuilding() && !isExposed(*obj)) || !canReach(*obj); });
  return reachable;
}

TargetGroups ai_attacker_t::getGatherTargetList(TargetList targets, double tolerance) const {
  const auto distanceOf = [this](const obj_t* obj) { return distanceToObj(*obj, self_); };
  std::ranges::stable_sort(targets, {}, distanceOf);
  TargetGroups groups;
  for (obj_t* target : targets) {
    // With a tolerance of 1, distances of 2, 2.8, 3.5 and 5 make two groups: 2.8 and 3.5 each lie
    // within 1 of the one before, while 5 is 1.5 further. A group may thus span more than the
    // tolerance.
    if (groups.empty() || distanceOf(target) - distanceOf(groups.back().back()) > tolerance) groups.emplace_back();
    groups.back().push_back(target);
  }
  return groups;
}

obj_t* ai_attacker_t::getHighWieghtObj(const TargetList& group,
                                       const std::function<bool(const obj_t&)>& eligible) const {
  obj_t* best = nullptr;
  for (obj_t* obj : group) {
    if (!eligible(*obj)) continue;
    if (!best || get_favor_weight(obj->armyConfig->type_id) > get_favor_weight(best->armyConfig->type_id)) best = obj;
  }
  return best;
}

void ai_attacker_t::print_table(const TargetGroups& groups) const {
  for (std::size_t group = 0; group < groups.size(); ++group) {
    std::string line;
    for (const obj_t* target : groups[group]) {
      line += fmt::format("{}{} at {:.2f}", line.empty() ? "" : ", ", target->id(), distanceToObj(*target, self_));
    }
    cclog("group {} of {}: {}", group + 1, self_.id(), line);
  }
}

void ai_attacker_t::changeTarget() {
  target_ = nullptr;
  setState(STATE_NORMAL);
}

void ai_attacker_t::standStill() {
  battle_.world().stopWalk(self_);
  self_.unitView().stop();
}

void ai_attacker_t::walk(WayPath path) {
  // The path is this method's own copy, so the caller's stays in tiles.
  for (Waypoint& point : path) point.location = land_->grids().tileToPixelCoords(point.location);
  battle_.world().runWithPath(self_, path);
  setState(STATE_MOVING);
}

bool ai_attacker_t::isInReach() const { return distanceToObj(*target_, self_) <= row().attack_range; }

bool ai_attacker_t::isWorthAttacking() const {
  // To a healer a mate with full hit points is not worth a swing, while one with 80 of 100 is.
  return !target_->isGone() && !(isHealer() && target_->hp >= target_->armyConfig->hp);
}

bool ai_attacker_t::doMoving() {
  // A target that is gone passes this test, so that the next one drops it instead of letting the
  // unit walk on.
  if (!target_->isGone() && !isInReach()) return false;
  if (!isWorthAttacking()) {
    changeTarget();
    return false;
  }
  // Taken once on arrival: the later swings of a unit at this target reuse the point.
  attackPos_ = vm_base_t::tileToPixelCoords(target_->getTilePos());
  standStill();
  beginAttack();
  return true;
}

void ai_attacker_t::beginAttack() {
  // A defence never comes within reach by walking, so it would keep the aim it starts with, the corner of the map, and
  // its guard would swing there at everything. It takes aim at each attack instead, as its target moves.
  if (self_.isBuilding()) attackPos_ = vm_base_t::tileToPixelCoords(target_->getTilePos());
  self_.vm().attack(attackPos_);
  attackedTime = 0;
  setState(STATE_ATTACKING);
}

void ai_attacker_t::doAttacking(double interval) {
  require(target_, "Target ID is nil!");
  coolDownTime += interval;
  if (!attackedTime) {
    // Reach is tested only between cycles. A target that steps away after the swing has begun
    // still takes the blow.
    if (!isWorthAttacking() || !isInReach()) return changeTarget();
    beginAttack();
    battle_.recorder().startAttack(self_, *target_);
    return;
  }

  // The table holds thousandths of a second. A speed of 2000 gives a cycle of 2 seconds, and with
  // an out ratio of 0.5 the blow goes out 1 second after the swing.
  const double cycle = row().attack_speed / 1000;
  *attackedTime += interval;
  // The flag is set before the target is looked at, so when the target is already gone the blow of
  // this cycle is spent without a hit, and a new target waits for the next cycle.
  if (*attackedTime >= cycle * row().attack_out_ratio && !std::exchange(isAttackedOut, true) && !target_->isGone()) {
    battle_.recorder().attackOut(self_);
    row().is_long ? battle_.launch(*this, *target_) : battle_.hits().objAtk(*this, *target_);
  }
  // Time beyond the cycle is dropped, not carried over: in steps of 0.3 seconds a cycle of 1
  // second ends at 1.2.
  if (coolDownTime >= cycle) {
    isAttackedOut = false;
    attackedTime.reset();
    coolDownTime = 0;
  }
}

}  // namespace stockade
