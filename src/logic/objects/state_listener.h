// What a logic object tells whoever shows it. The simulation runs the same with nobody listening.
#pragma once

#include <string_view>

#include "foundation/constants/economy.h"

namespace stockade {

class CAttackAction;
struct SkillData;

enum LogicState : int {
  OS_IDLE = 1,
  OS_MOVETO = 2,
  OS_ATTACK = 3,
  OS_DEAD = 4,  // Final: the object expires at once.
};

// Tells the effects of two spells on one unit apart. Only ever compared.
using EffectHandle = const CAttackAction*;

// Calls arrive in the middle of a logic tick. Effects are named by the key of their descriptor; an empty key is none.
// The first nine are what every object reports, so whoever shows an object must take each of them, if only to do
// nothing; the rest come from particular kinds of object and may be left alone.
class CObjectStateListener {
 public:
  // Every object.
  virtual void OnStateChanged(LogicState state, bool killedByEjector) = 0;
  // The wind-up of an attack begins.
  virtual void OnPreUseSkill(int skillId, int casterId, int targetId, const SkillData& skill) = 0;
  // A hit that did not kill; negative for a heal. The object still has the hit points from before it.
  virtual void OnTakenDamage(double damage, int casterId, std::string_view hurtEffect) = 0;
  // The blow is struck. A flight time of 0 nominal seconds means that there is no projectile.
  virtual void OnUseSkill(int skillId, int casterId, int targetId, const SkillData& skill, double flightTime) = 0;
  // A storage's content changed.
  virtual void OnResourceChange(CostType resource, int capacity, int stored) = 0;
  virtual void OnSetTarget(int targetId) = 0;
  virtual void OnAddEffect(EffectHandle handle, std::string_view effect) = 0;
  virtual void OnRemoveEffect(EffectHandle handle, std::string_view effect) = 0;
  virtual void OnSetHp(double maxHp, double hp) = 0;

  // Storages and collectors.
  virtual void OnRobbedResource(CostType, int /*amount*/) {}
  // Whether the collect icon may show at all, and that there is enough to show it for.
  virtual void OnSetCollectIconVisible(bool /*visible*/) {}
  virtual void OnShowCollectIcon() {}
  // The record's produced amount calls for another fill level.
  virtual void refreshCapacityShow() {}
  virtual void removeBoostEffect() {}
  // Nothing can be collected while a building waits for repair.
  virtual void OnCollectRefusedForRepair() {}

  // Heroes.
  virtual void AddUnmatched() {}
  virtual void RemoveUnmatched() {}
  // A fallen hero makes way for its revived self, whose listener then hears AddRescue.
  virtual void Release() {}
  virtual void AddRescue() {}

 protected:
  ~CObjectStateListener() = default;
};

}  // namespace stockade
