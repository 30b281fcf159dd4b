#include "village/older/battle_ai/fly_item.h"

#include "village/older/battle_ai/older_battle.h"

namespace stockade {

ai_fly_item_t::ai_fly_item_t(OlderBattle& battle, const ai_attacker_t& shooter, const obj_t& target)
    : battle_(battle),
      fromObj_(shooter),
      targetID(target.id()),
      targetPosInPoints(target.vm().getAttackedPos(battle.land())) {
  battle.land().skyNode().add(Ref(view_.getSpriteNode()));
  view_.setPosition(shooter.self().vm().getFightPos(battle.land()));
  view_.runTo(targetPosInPoints);
}

// The flight's last frame puts the bullet on its end point itself, not a step short of it, so the point is met exactly.
bool ai_fly_item_t::doMoving() {
  if (view_.getSpriteNode().position() != targetPosInPoints) return false;
  const ObjTable& objs = battle_.land().objects().objs();
  if (const auto target = objs.find(targetID); target != objs.end()) battle_.hits().objAtk(fromObj_, *target->second);
  view_.RemoveFromParentAndCleanup();
  return true;
}

}  // namespace stockade
