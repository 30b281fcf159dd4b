/*
 * Lets a building alternate between looking for a target while idle and shooting while attacking.
 * Searching and shooting both go through IsInAttackRange(), so a target is kept by the same rule
 * by which it was chosen.
 */
#include "logic/components/building_combat.h"

#include "logic/objects/building.h"

namespace stockade {

CLogicBuildingCombatComponent::CLogicBuildingCombatComponent(CLogicBuilding& owner, const ArmyRow& row)
    : CombatComponent(kBuildingCombatComponent, owner, row, SkillData::ofBuilding(row, owner.GetBuildingSubType())),
      searchesThisTick_(owner.GetId() % 2 == 0) {}

void CLogicBuildingCombatComponent::Tick() {
  // Flipped before use: a building with an even id starts with true, so it skips its first tick
  // and may search on the second.
  searchesThisTick_ = !searchesThisTick_;
  if (m_oOwner.GetState() == OS_IDLE && searchesThisTick_) {
    if (const CLogicGameObject* target = findTarget()) {
      SetTarget(target->GetId());
      m_oOwner.SetState(OS_ATTACK);
    }
  } else if (m_oOwner.GetState() == OS_ATTACK) {
    if (CLogicGameObject* target = CheckTargetDead()) IsInAttackRange(*target) ? useSkillOn(*target) : dropTarget();
  }
}

CLogicGameObject* CLogicBuildingCombatComponent::findTarget() const {
  CLogicGameObject* first = nullptr;
  CLogicGameObject* preferred = nullptr;
  findUnitAround(m_oOwner, row_.attack_range, [&](CLogicGameObject* unit) {
    if (!unit->suits(m_oOwner.GetCamp(), CA_ATTACK) || !IsInAttackRange(*unit)) return false;
    // With no preferred type the first suitable unit counts as preferred, which ends the search at
    // once. Otherwise the search goes on and first is the fallback.
    if (row_.prefered_target == 0 || unit->GetType() == row_.prefered_target) preferred = unit;
    if (!first) first = unit;
    return preferred != nullptr;
  });
  return preferred ? preferred : first;
}

bool CLogicBuildingCombatComponent::IsInAttackRange(CLogicGameObject& target) const {
  if (row_.max_space && target.GetSpace() > *row_.max_space) return false;
  const double distanceSquared = FastLen(m_oOwner.GetCenterSubGridPosition(), target.GetCenterSubGridPosition());
  // Distances are in half tiles and ranges in tiles, hence the doubling: 3 tiles allow a squared
  // distance of up to 36. A unit exactly at the minimum range is still too close.
  const auto isWithin = [&](double tiles) { return distanceSquared <= (2 * tiles) * (2 * tiles); };
  return isWithin(row_.attack_range) && (row_.min_attack_range_new == 0 || !isWithin(row_.min_attack_range_new));
}

}  // namespace stockade
