/*
 * Takes one skill from its use to its blow and back to readiness. Use tells the presentation
 * first, then strikes at once or starts the wind-up, which Tick finishes. The skill keeps just the
 * ids of caster and target, so the blow after a wind-up has to look both up again.
 */
#include "logic/skills/skill.h"

#include "logic/avatar.h"

namespace stockade {

bool CLogicSkill::Use(CLogicGameObject& caster, CLogicGameObject& target) {
  if (!IsCoolDown() || m_bSinging) return false;
  m_nCasterId = caster.GetId();
  m_nTargetId = target.GetId();
  caster.tell(&CObjectStateListener::OnPreUseSkill, m_tData.m_nSkillId, m_nCasterId, m_nTargetId, m_tData);
  m_bSinging = m_tData.m_nSingSpeed > 0;
  if (!m_bSinging) Excute(caster, target);
  m_bCoolDown = false;
  return true;
}

void CLogicSkill::OnExcuted(const CLogicGameObject& caster, double flightTime) const {
  caster.tell(&CObjectStateListener::OnUseSkill, m_tData.m_nSkillId, m_nCasterId, m_nTargetId, m_tData, flightTime);
}

void CLogicSkill::Tick() {
  // Actions go first, so one that a blow adds further down gets its first tick in the next pass.
  tickActions();
  if (m_bSinging) return tickWindUp();
  if (m_bCoolDown) return;
  m_fTimeEscape += kTickMilliseconds;
  if (m_fTimeEscape >= m_tData.m_nCoolDownTime) {
    m_fTimeEscape = 0;
    m_bCoolDown = true;
  }
}

void CLogicSkill::tickActions() {
  for (auto action = m_tActionList.begin(); action != m_tActionList.end();) {
    if ((*action)->IsFinish()) {
      (*action)->Release();
      action = m_tActionList.erase(action);
    } else {
      (*action++)->Tick();
    }
  }
}

void CLogicSkill::tickWindUp() {
  // The time is compared before it grows: a wind-up as long as two ticks counts on two of them and
  // strikes on the third.
  if (m_fSingingTimeEscape < m_tData.m_nSingSpeed) {
    m_fSingingTimeEscape += kTickMilliseconds;
    return;
  }
  m_bSinging = false;
  m_fSingingTimeEscape = 0;

  // Whoever died earlier in this pass of the skills is still found, and still strikes.
  CLogicGameObject* caster = casters_.find(m_nCasterId);
  if (!caster) return;
  CLogicGameObject* target = m_oAvatar.GetGameObjectManager().GetObjectById(m_nTargetId);
  target ? Excute(*caster, *target) : OnTargetDead(*caster);
}

}  // namespace stockade
