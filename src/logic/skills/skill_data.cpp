/*
 * Turns an army row into the attack record of a weapon or a spell. The makers build on each other:
 * commonTo fills what both kinds use, ofWeapon adds what only weapons need, and ofTroop and
 * ofBuilding add the target preference. Fields that a maker doesn't set keep the defaults of
 * SkillData.
 */
#include "logic/skills/skill_data.h"

#include <algorithm>

#include "logic/avatar.h"

namespace stockade {
namespace {

SkillData commonTo(const ArmyRow& row) {
  SkillData skill{.m_nSkillId = row.damage_type,
                  .m_nCoolDownTime = row.attack_speed,
                  .m_nSpeed = row.projectile_speed_new,
                  .m_nDamageRadius = row.damage_range.value_or(0),
                  .hurt_effect = row.hurt_effect};
  skill.m_tExtInfo.m_nHSpeed = row.projectile_h_speed_new;
  if (!row.attack_effect.empty()) skill.m_tExtInfo.attack_res.append(kEffectKeyPrefix).append(row.attack_effect);
  return skill;
}

// A 0 in the row stands for no preference and becomes an empty optional, so a type numbered 0
// can't be preferred.
std::optional<int> preferenceOf(const ArmyRow& row) {
  return row.prefered_target != 0 ? std::optional(row.prefered_target) : std::nullopt;
}

}  // namespace

SkillData SkillData::ofWeapon(const ArmyRow& row) {
  SkillData skill = commonTo(row);
  skill.m_nSingSpeed = row.sing_speed;
  skill.m_nSpace = row.max_space;
  skill.m_nPreferredTargetDamageMod = row.prefered_target_damage_mod;
  skill.m_bIsDelSelf = row.is_damage_self;
  return skill;
}

SkillData SkillData::ofTroop(const ArmyRow& row) {
  SkillData skill = ofWeapon(row);
  skill.m_nPreferredBuildingType = preferenceOf(row);
  return skill;
}

SkillData SkillData::ofBuilding(const ArmyRow& row, BuildingSubType subType) {
  SkillData skill = ofWeapon(row);
  skill.m_nPreferredCharacterType = preferenceOf(row);
  skill.m_bIsNotFollow = subType == MORTAR_TYPE;
  skill.bByEjector = subType == EJECTOR_TYPE;
  return skill;
}

// The wind-up isn't set and stays 0, so a spell acts within the Use that starts it.
SkillData SkillData::ofSpell(const ArmyRow& row) {
  SkillData skill = commonTo(row);
  skill.m_nDamage = row.damage;
  skill.m_nSpellTick = row.spell_tick.value_or(0);
  skill.m_nSpellInteval = row.spell_inteval;
  skill.m_nSpellDelay = row.spell_delay.value_or(0);
  skill.m_nSpellDamageMod = row.spell_damage_mod;
  skill.m_nSpellSpeedMod = row.spell_speed_mod;
  skill.m_sSpellEffect = row.spell_effect;
  return skill;
}

double SkillDef::GetCoolDownTimeRounding(double milliseconds) {
  // A time shorter than a tick, 0 and negative ones included, counts as one tick before it is
  // rounded.
  return config::GetSingTimeRounding(std::max(milliseconds, kTickMilliseconds));
}

}  // namespace stockade
