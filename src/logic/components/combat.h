// What troops, heroes and defences have in common when they fight: a weapon and a current target.
#pragma once

#include <optional>

#include "logic/grid/grid_map.h"
#include "logic/objects/game_object.h"
#include "logic/objects/logic_message.h"
#include "logic/objects/object_by_id.h"
#include "logic/skills/skill_data.h"

namespace stockade {

class CLogicVillage;

// Gives an object the damage and the attack speed of its army row.
void arm(CLogicGameObject& owner, const ArmyRow& row);

// The grid on which the object stands.
const GridMap& gridOf(const CLogicGameObject& object);

// The units within `range` tiles of the object's centre along both axes, in the grid's order.
std::vector<CLogicGameObject*> unitsAround(const CLogicGameObject& object, double range);
// The same units, handed to `stops` until it answers true, without a copy; tells whether it did. None may die
// meanwhile.
bool findUnitAround(const CLogicGameObject& object, double range, auto&& stops) {
  return gridOf(object).FindGameObject(TileBox::around(object.GetCenterGridPosition(), range), OT_OTHER, stops);
}

class CombatComponent : public CComponent {
 public:
  std::optional<int> targetId() const { return m_nTargetId; }
  virtual void SetTarget(std::optional<int> id);
  virtual bool IsInAttackRange(CLogicGameObject& target) const = 0;

 protected:
  CombatComponent(LogicComponentId id, CLogicGameObject& owner, const ArmyRow& row, SkillData skill);

  CLogicVillage& village() const;
  // The target while it lives. Otherwise the owner forgets it and goes idle, and the answer is null.
  CLogicGameObject* CheckTargetDead();
  void dropTarget();
  void stopAndAttack();
  // Asks for a blow. The skill refuses until it is ready, so this is called on every tick of an attack.
  void useSkillOn(CLogicGameObject& target);

  CLogicGameObject& m_oOwner;
  const ArmyRow& row_;
  std::optional<int> m_nTargetId;

 private:
  void HandleAttack(const LogicMessage::Attack& message);
  void HandleMoveError(const LogicMessage::MoveError& message);

  SkillData m_tSkillData;
  std::optional<double> cooldownRoundedFor_;  // The attack speed from which the skill's cooldown was last rounded.
  ObjectById targets_;
};

}  // namespace stockade
