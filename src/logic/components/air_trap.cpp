/*
 * Takes a trap from waiting to its single strike. While there is no target, watch() looks for a
 * flying enemy on every tick; once one is found, fly() moves the building itself towards it and
 * Attack() ends the component's work. The target is never exchanged for another. fly() relies on
 * watch() having called aimAt(), since it reads m_oCurLine unchecked.
 */
#include "logic/components/air_trap.h"

#include "logic/avatar.h"
#include "logic/components/combat.h"
#include "logic/objects/building.h"
#include "logic/skills/skill_manager.h"
#include "logic/village.h"

namespace stockade {

CLogicAirTrapComponent::CLogicAirTrapComponent(CLogicBuilding& owner, const ArmyRow& row)
    : CComponent(kAirTrapComponent),
      m_oOwner(owner),
      row_(row),
      m_tSkillData(SkillData::ofBuilding(row, owner.GetBuildingSubType())) {
  m_tSkillData.m_nSkillId = owner.GetSkillId();
  m_tSkillData.bKeepAttack = true;
  arm(owner, row);
}

void CLogicAirTrapComponent::Tick() {
  if (!m_bDead) m_nTargetId ? fly() : watch();
}

void CLogicAirTrapComponent::watch() {
  // The position is halved from half tiles to tiles. No distance is measured afterwards, so the
  // box alone decides who is near enough.
  const TileBox box = TileBox::around(m_oOwner.GetSubGridPosition() * 0.5, row_.attack_range);
  for (CLogicGameObject* unit : m_oOwner.GetAvatar().GetVillage().GetGridMap().QueryGameObjects(box, OT_OTHER)) {
    if (!unit->hasHitpoints() || unit->IsEnemy() == m_oOwner.IsEnemy() || !unit->GetCamp().m_bFlying) continue;
    m_nTargetId = unit->GetId();
    aimAt(unit->GetSubGridPosition());
    m_oOwner.SetState(OS_ATTACK);
    m_oOwner.tell(&CObjectStateListener::OnPreUseSkill, m_tSkillData.m_nSkillId, m_oOwner.GetId(), unit->GetId(),
                  m_tSkillData);
    return;
  }
}

void CLogicAirTrapComponent::fly() {
  // Looked up anew on each tick because the target may be gone; the trap then flies on to where it
  // was last seen.
  CLogicGameObject* target = m_oOwner.GetAvatar().GetGameObjectManager().GetObjectById(*m_nTargetId);
  if (target && target->GetSubGridPosition() != m_oCurLine->GetEnd()) aimAt(target->GetSubGridPosition());

  const double step = row_.speed * kTickSeconds;
  // The last step is cut short: with 0.3 left and a step of 0.5 the trap lands on the end and goes
  // off in the same tick.
  if (m_oCurLine->GetLen() <= step) {
    m_oOwner.SetSubGridPosition(m_oCurLine->GetEnd());
    Attack(target);
  } else {
    m_oCurLine->SetStart(m_oCurLine->GetStart() + direction_ * step);
    m_oOwner.SetSubGridPosition(m_oCurLine->GetStart());
  }
}

void CLogicAirTrapComponent::aimAt(Point position) {
  m_oCurLine = CppLine(m_oOwner.GetSubGridPosition(), position);
  direction_ = m_oCurLine->GetDir();
  hasNewLine_ = true;
}

void CLogicAirTrapComponent::Attack(CLogicGameObject* target) {
  // Without a target the skill is used on the trap itself.
  m_oOwner.GetAvatar().GetSkillManager().UseSkill(m_tSkillData.m_nSkillId, m_oOwner, target ? *target : m_oOwner,
                                                  m_tSkillData);
  m_bDead = true;
}

}  // namespace stockade
