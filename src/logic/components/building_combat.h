// Makes a defence or a ground trap shoot.
#pragma once

#include "logic/components/combat.h"

namespace stockade {

// It takes the first unit in range in the grid's order, one of its preferred type before any other, and keeps to it
// while it lives and stays in range.
class CLogicBuildingCombatComponent final : public CombatComponent {
 public:
  CLogicBuildingCombatComponent(CLogicBuilding& owner, const ArmyRow& row);

  void Tick() override;
  // A unit too big for the weapon is never in range.
  bool IsInAttackRange(CLogicGameObject& target) const override;

 private:
  CLogicGameObject* findTarget() const;

  // It searches only on every second tick; half of the buildings, by their ids, take the other ticks.
  bool searchesThisTick_;
};

}  // namespace stockade
