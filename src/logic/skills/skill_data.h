// The description of one object's attack, which its skill and the presentation read.
#pragma once

#include <optional>
#include <string>

#include "config/tables/army.h"
#include "foundation/constants/buildings.h"

namespace stockade {

// The `damage_type` of an army row.
enum SkillId : int {
  kSingleTargetSkill = DAMAGE_SINGLE,
  kAreaSkill = DAMAGE_RANGE,
  kSpringSkill = DAMAGE_UPSPRING,  // An area blow that is shown differently.
  kRandomStrikesSkill = 4,
  kHealingSkill = 5,
  kStrengthSkill = 6,
  kJumpSkill = 7,
};

// A combat component owns its record, and the skill keeps a reference to it: a new cool-down takes effect at once.
// Times are milliseconds and distances tiles. Effects are the keys of descriptors; an empty key is none.
struct SkillData {
  int m_nSkillId = 0;
  double m_nCoolDownTime = 0;
  double m_nSingSpeed = 0;  // The wind-up.
  double m_nSpeed = 0;      // Of the projectile, per second; 0 hits at once, and below 0 it is minus the flight time.
  double m_nDamageRadius = 0;   // Half the side of the square that an area blow covers.
  std::optional<int> m_nSpace;  // The most housing space that one area blow may hit.
  std::optional<int> m_nPreferredBuildingType;
  std::optional<int> m_nPreferredCharacterType;
  double m_nPreferredTargetDamageMod = 1;
  bool m_bIsDelSelf = false;    // The caster dies with its blow.
  bool m_bIsNotFollow = false;  // The blow lands where the target stood, and throws small units back.
  bool bByEjector = false;      // Whom it kills is flung away.
  bool bKeepAttack = false;     // The attack animation runs on.
  std::string hurt_effect;

  // Spells. Other casters strike with their damage attribute.
  double m_nDamage = 0;
  int m_nSpellTick = 0;  // How many strikes or pulses.
  std::optional<double> m_nSpellInteval;
  double m_nSpellDelay = 0;  // From a strike's announcement to its damage.
  std::optional<double> m_nSpellDamageMod;
  std::optional<double> m_nSpellSpeedMod;
  std::string m_sSpellEffect;

  struct Display {
    std::string attack_res;
    std::optional<double> m_nHSpeed;  // Of the projectile's arc. A blow that flies needs it.
  } m_tExtInfo;

  // A weapon without preferences, as a defending hero's.
  static SkillData ofWeapon(const ArmyRow& row);
  static SkillData ofTroop(const ArmyRow& row);
  static SkillData ofBuilding(const ArmyRow& row, BuildingSubType subType);
  static SkillData ofSpell(const ArmyRow& row);
};

namespace SkillDef {

// Rounds to hundreds, but at least to one. Rounding up keeps the remainder (850 gives 950), and recorded battles rely
// on that.
double GetCoolDownTimeRounding(double milliseconds);

}  // namespace SkillDef
}  // namespace stockade
