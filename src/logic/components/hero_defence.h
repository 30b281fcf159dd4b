// The mind of a hero of the village's own side: it strolls around its station in peace and hunts attackers in war.
#pragma once

#include <vector>

#include "logic/components/combat.h"
#include "logic/components/idle_wait.h"
#include "logic/village/stand_points.h"

namespace stockade {

// A stroll ends like any walk, with Attack. The hero then finds that it has no target, goes idle and pauses.
class CLogicHeroDefCombatComponent final : public CombatComponent {
 public:
  explicit CLogicHeroDefCombatComponent(CLogicHero& owner);

  void Tick() override;
  bool IsInAttackRange(CLogicGameObject& target) const override;

 private:
  void tickIdle();
  void tickAttack();
  void tickChase();
  void tickStroll();

  void HeroDefFindTarget();
  void GoToTarget(CLogicGameObject& target);

  void MoveToNext();
  void ResetToNext();
  bool isStuck() const;
  std::vector<StandPoint> pointsAroundStation(double radius) const;
  const StandPoint& draw(const std::vector<StandPoint>& points) const;
  void drawPause();

  CLogicHero& hero_;
  IdleWait wait_;
  int chaseTicks_ = 0;
  CLogicBuilding* nextBuilding_ = nullptr;
  Point nextBuildingCentre_;  // Where it stood when it was chosen.
};

}  // namespace stockade
