// Keeps one skill for each caster and ticks them all, after the objects, by ascending caster id.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "foundation/time/ticker.h"
#include "logic/skills/skill.h"

namespace stockade {

class CLogicSkillManager final : public CTicker {
 public:
  using Factory = std::function<std::unique_ptr<CLogicSkill>(CLogicAvatar&, const SkillData&)>;

  explicit CLogicSkillManager(CLogicAvatar& avatar);

  void RegisterSkill(int skillId, Factory factory);
  template <class Skill>
  void RegisterSkill(int skillId) {
    RegisterSkill(skillId,
                  [](CLogicAvatar& avatar, const SkillData& data) { return std::make_unique<Skill>(avatar, data); });
  }

  // Whether a use started. The caster's first use fixes its skill and the record, which must outlive it. A skill
  // outlasts its caster until its last projectile has landed, and a new object with that id takes it over.
  bool UseSkill(int skillId, CLogicGameObject& caster, CLogicGameObject& target, const SkillData& data);
  // In milliseconds; 0 for a caster without a skill.
  double GetSkillCooldownRemainTime(int casterId) const;

  void Tick() override;
  // Drops the skills without releasing their actions.
  void Clear() { m_tSkills.clear(); }

 private:
  CLogicAvatar& m_oAvatar;
  std::map<int, Factory> m_tSkillFuns;
  std::map<int, std::unique_ptr<CLogicSkill>> m_tSkills;
};

}  // namespace stockade
