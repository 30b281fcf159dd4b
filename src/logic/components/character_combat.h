// The mind of a troop or an attacking hero: choose a target, go there, strike until it falls.
#pragma once

#include <optional>

#include "logic/components/combat.h"
#include "logic/components/idle_wait.h"
#include "logic/components/target_search.h"
#include "logic/grid/grid_path.h"

namespace stockade {

// Every message that it sends may come straight back as another: starting a walk can change the target to a wall or
// begin the attack before the search that asked for the walk has ended.
class CLogicCharacterCombatComponent final : public CombatComponent {
 public:
  CLogicCharacterCombatComponent(CLogicGameObject& owner, const ArmyRow& row);

  void Tick() override;
  void SetTarget(std::optional<int> id) override;
  bool IsInAttackRange(CLogicGameObject& target) const override;

 private:
  struct Choice {
    CLogicGameObject* target = nullptr;
    bool byWalkingDistance = false;  // It won against a target about as near.
  };

  void tickIdle();
  void tickAttack();
  void tickMove();

  void NormalFindTarget();
  void findTargetWithGroup();
  void BreakerFindTarget();
  void HealthFindTarget();
  Choice chooseTarget() const;
  CLogicGameObject* nearerOnFoot(std::span<const Candidate> candidates) const;
  CLogicGameObject* findWallToBreak() const;
  bool attackIfInReach(const Choice& choice);
  std::optional<GridPath> pathTo(CLogicGameObject& target) const;
  // Takes the target, sets out, and asks to be told of the target's death.
  void goFor(CLogicGameObject& target, const auto& walk);

  void HandleTargetDead(const LogicMessage::TargetDead& message);
  void HandleChangeTarget(const LogicMessage::ChangeTarget& message);
  void HandleJumpStart(const LogicMessage::JumpStart& message);
  void HandleStopMove(const LogicMessage::StopMove& message);
  void rethinkIfMoving();

  IdleWait wait_;
  std::optional<int> m_nLastGotoTick;  // Ticks since the last path to a target that can move.
};

}  // namespace stockade
