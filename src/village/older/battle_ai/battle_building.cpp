/*
 * Searches among the raiders near a defence or trap, and shows a hidden one as soon as any raider
 * is within its trigger radius. A search may change the target in the middle of a cycle, which the
 * base class then continues.
 */
#include "village/older/battle_ai/battle_building.h"

#include "village/older/battle_ai/older_battle.h"
#include "village/older/map_queries.h"

namespace stockade {

void ai_battle_building_t::doInit() { self().vm().getSpriteNode().setVisible(row().trigger_radius <= 0); }

void ai_battle_building_t::findTarget() {
  Node& picture = self().vm().getSpriteNode();
  const double radius = picture.visible() ? row().attack_range : row().trigger_radius;
  ObjTable near = getAtkSoldiersInCircle(land_->pather(), self().getTilePos(), radius);
  std::erase_if(near, [](const auto& entry) { return entry.second->isGone(); });
  if (near.empty()) return changeTarget();

  // Chosen before the picture is shown, because getAtkTarget reads the visibility to know whether
  // the defence was hiding.
  obj_t* chosen = getAtkTarget(sortObjsFromNearToFar(near, self()));
  picture.setVisible(true);
  battle_.recorder().show(self());
  // When no unit can be struck, the former target and state stay as they are.
  if (!chosen || chosen == target_) return;
  // The cycle under way goes on with the new target.
  target_ = chosen;
  setState(STATE_ATTACKING);
  battle_.recorder().changedTarget(self(), *target_);
  battle_.recorder().startAttack(self(), *target_);
}

obj_t* ai_battle_building_t::getAtkTarget(const TargetList& nearestFirst) const {
  TargetList units = getFavorFindTargetList(nearestFirst);
  if (units.empty()) units = getNotFavorTargetList(nearestFirst);
  // A trigger radius may reach further than the weapon.
  const bool isHidden = !self().vm().getSpriteNode().visible();
  for (obj_t* unit : units) {
    const double square = distanceSquareToObj(*unit, self());
    // With a trigger radius of 5 and a range of 3, a raider at 4 reveals the defence but is not
    // chosen.
    if (square >= row().min_attack_range_square && (!isHidden || square <= row().attack_range_square)) return unit;
  }
  return nullptr;
}

}  // namespace stockade
