// Casts a dropped spell, once, on the spell's first tick.
#pragma once

#include <utility>

#include "logic/avatar.h"
#include "logic/objects/logic_message.h"
#include "logic/skills/skill_manager.h"

namespace stockade {

class CLogicSpellCombatComponent final : public CComponent {
 public:
  CLogicSpellCombatComponent(CLogicGameObject& owner, const ArmyRow& row)
      : CComponent(kSpellCombatComponent), m_oOwner(owner), m_tSkillData(SkillData::ofSpell(row)) {}

  void Tick() override {
    // The flag is set before the skill runs, so a later tick, or one that the skill itself sets
    // off, returns here without casting again.
    if (std::exchange(m_bTicked, true)) return;
    m_oOwner.GetAvatar().GetSkillManager().UseSkill(m_tSkillData.m_nSkillId, m_oOwner, m_oOwner, m_tSkillData);
  }

 private:
  // Held by reference, so the owner must outlive the component.
  CLogicGameObject& m_oOwner;
  SkillData m_tSkillData;
  bool m_bTicked = false;
};

}  // namespace stockade
