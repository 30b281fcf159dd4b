/*
 * Makes a caster's skill at its first use and reuses it until it is over. The constructor
 * registers the factories, before a use can ask for them; Tick then advances the skills and drops
 * those that are over.
 */
#include "logic/skills/skill_manager.h"

#include "logic/avatar.h"
#include "logic/skills/attack_skills.h"
#include "logic/skills/spell_skills.h"

namespace stockade {

CLogicSkillManager::CLogicSkillManager(CLogicAvatar& avatar) : m_oAvatar(avatar) {
  registerAttackSkills(*this);
  registerSpellSkills(*this);
}

void CLogicSkillManager::RegisterSkill(int skillId, Factory factory) {
  // emplace keeps the first factory and answers false for an id already taken, so a duplicate
  // fails the check.
  require(m_tSkillFuns.emplace(skillId, std::move(factory)).second, "dup skill!");
}

bool CLogicSkillManager::UseSkill(int skillId, CLogicGameObject& caster, CLogicGameObject& target,
                                  const SkillData& data) {
  auto skill = m_tSkills.find(caster.GetId());
  if (skill == m_tSkills.end()) {
    const auto factory = m_tSkillFuns.find(skillId);
    if (factory == m_tSkillFuns.end()) return false;
    skill = m_tSkills.emplace(caster.GetId(), factory->second(m_oAvatar, data)).first;
  }
  return skill->second->Use(caster, target);
}

double CLogicSkillManager::GetSkillCooldownRemainTime(int casterId) const {
  const auto skill = m_tSkills.find(casterId);
  return skill == m_tSkills.end() ? 0 : skill->second->GetCooldownRemainTime();
}

void CLogicSkillManager::Tick() {
  for (auto entry = m_tSkills.begin(); entry != m_tSkills.end();) {
    CLogicSkill& skill = *entry->second;
    skill.Tick();
    // erase answers the entry after the dropped one, so the walk goes on without touching a dead
    // iterator.
    entry = skill.isOver() ? m_tSkills.erase(entry) : std::next(entry);
  }
}

}  // namespace stockade
