/*
 * Holds the target and the weapon of a fighting object and moves its state between idle and
 * attack. The target is kept as an id and looked up on each check, so an object that is gone reads
 * the same as a dead one. Results of a walk arrive here as messages: Attack starts the attack, and
 * MoveError does so only if the target is already in range.
 */
#include "logic/components/combat.h"

#include "logic/avatar.h"
#include "logic/skills/skill_manager.h"
#include "logic/village.h"

namespace stockade {

void arm(CLogicGameObject& owner, const ArmyRow& row) {
  owner.SetDamage(CObjAttribute(row.damage));
  owner.SetAttackSpeed(CObjAttribute(row.attack_speed));
}

const GridMap& gridOf(const CLogicGameObject& object) { return object.GetAvatar().GetVillage().GetGridMap(); }

std::vector<CLogicGameObject*> unitsAround(const CLogicGameObject& object, double range) {
  return gridOf(object).QueryGameObjects(TileBox::around(object.GetCenterGridPosition(), range), OT_OTHER);
}

CombatComponent::CombatComponent(LogicComponentId id, CLogicGameObject& owner, const ArmyRow& row, SkillData skill)
    : CComponent(id), m_oOwner(owner), row_(row), m_tSkillData(std::move(skill)), targets_(owner.GetAvatar()) {
  // The object names the skill it fights with; the row only gives the rest of the record.
  m_tSkillData.m_nSkillId = owner.GetSkillId();
  arm(owner, row);
  RegisterMessage(&CombatComponent::HandleAttack);
  RegisterMessage(&CombatComponent::HandleMoveError);
}

CLogicVillage& CombatComponent::village() const { return m_oOwner.GetAvatar().GetVillage(); }

void CombatComponent::SetTarget(std::optional<int> id) {
  m_nTargetId = id;
  if (id) m_oOwner.SetTarget(*id);
}

CLogicGameObject* CombatComponent::CheckTargetDead() {
  CLogicGameObject* target = m_nTargetId ? targets_.find(*m_nTargetId) : nullptr;
  if (target && target->GetState() != OS_DEAD) return target;
  dropTarget();
  return nullptr;
}

void CombatComponent::dropTarget() {
  SetTarget(std::nullopt);
  m_oOwner.SetState(OS_IDLE);
}

void CombatComponent::stopAndAttack() {
  // The order matters: the movement component answers StopMove by setting the owner idle, which
  // would undo the attack state if that were set first.
  m_oOwner.SendSyncMessage(LogicMessage::StopMove{});
  m_oOwner.SetState(OS_ATTACK);
}

void CombatComponent::useSkillOn(CLogicGameObject& target) {
  // The speed changes only with spells and buffs, so the rounding, which costs a division, is done again only then.
  if (const double speed = m_oOwner.GetAttackSpeed()->GetValue(); speed != cooldownRoundedFor_) {
    // An empty cooldownRoundedFor_ differs from every speed, so the first blow also comes through
    // here.
    cooldownRoundedFor_ = speed;
    m_tSkillData.m_nCoolDownTime = SkillDef::GetCoolDownTimeRounding(speed);
  }
  m_oOwner.GetAvatar().GetSkillManager().UseSkill(m_tSkillData.m_nSkillId, m_oOwner, target, m_tSkillData);
}

void CombatComponent::HandleAttack(const LogicMessage::Attack& message) {
  // The end of a walk sends Attack without an id, which keeps the target chosen before the walk.
  if (message.targetId) SetTarget(message.targetId);
  m_oOwner.SetState(OS_ATTACK);
}

void CombatComponent::HandleMoveError(const LogicMessage::MoveError&) {
  // A living target out of reach leaves the state as it is; for a dead or vanished one the check
  // itself has already sent the owner idle.
  if (CLogicGameObject* target = CheckTargetDead(); target && IsInAttackRange(*target)) stopAndAttack();
}

}  // namespace stockade
