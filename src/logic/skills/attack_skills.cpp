#include "logic/skills/attack_skills.h"

#include <algorithm>
#include <cmath>

#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/objects/logic_message.h"
#include "logic/skills/floored_modulo.h"
#include "logic/skills/skill_manager.h"
#include "logic/village.h"

namespace stockade {
namespace {

// Only an area blow that lands at once counts a preferred troop type; otherwise that only steers the choice of target.
enum class TroopPreference { kIgnored, kCounts };

double damageModFor(const SkillData& skill, CLogicGameObject& target, TroopPreference troops) {
  const CLogicBuilding* building = target.asBuilding();
  const bool isPreferred = building ? skill.m_nPreferredBuildingType == building->GetBuildingType()
                                    : troops == TroopPreference::kCounts && target.kind() == LOGICCHARACTER &&
                                          skill.m_nPreferredCharacterType == target.GetType();
  return isPreferred ? skill.m_nPreferredTargetDamageMod : 1;
}

// Strikes with the caster's damage as it is now, which may be after its death.
void hit(CLogicGameObject& caster, CLogicGameObject& target, const SkillData& skill,
         TroopPreference troops = TroopPreference::kIgnored) {
  target.SendSyncMessage(LogicMessage::CastDamage{.caster = &caster,
                                                  .damage = caster.GetDamage()->GetValue(),
                                                  .casterId = caster.GetId(),
                                                  .damageMod = damageModFor(skill, target, troops),
                                                  .hurtEffect = skill.hurt_effect,
                                                  .skillData = &skill});
}

// Calls `strike` for those in the square who fit under the cap. Answers the housing space that they take.
int sweepSquare(CLogicGameObject& caster, GridCell aim, const SkillData& skill, auto strike) {
  const CampAction action = actionOfDamage(caster.GetDamage()->GetValue());
  const GridMap& grid = caster.GetAvatar().GetVillage().GetGridMap();
  int space = 0;
  for (CLogicGameObject* object : grid.QueryGameObjects(TileBox::around(toPoint(aim), skill.m_nDamageRadius), OT_ALL)) {
    if (!object->suits(caster.GetCamp(), action)) continue;
    if (!skill.m_nSpace || space + object->GetSpace() <= *skill.m_nSpace) {
      strike(*object);
      space += object->GetSpace();
    }
    if (skill.m_nSpace && space >= *skill.m_nSpace) break;
  }
  return space;
}

// Throws a unit half a tile away from where a shell landed, and leaves it dazed for one to three ticks.
void knockBack(CLogicGameObject& unit, GridCell aim) {
  constexpr Point kPushFromDeadCentre{2, 2};
  constexpr double kEdge = 2 * MAP_WIDTH_IN_GRASS;
  const Point position = unit.GetCenterSubGridPosition();
  const Point away = position * 0.5 - toPoint(aim);
  const Point pushed = position + (away.length() == 0 ? kPushFromDeadCentre : away / away.length());
  unit.SetSubGridPosition({std::clamp(pushed.x, 0.0, kEdge), std::clamp(pushed.y, 0.0, kEdge)});
  unit.SendSyncMessage(LogicMessage::StopMove{flooredModulo(unit.GetId(), 3) + 1});
  unit.SetState(OS_IDLE);
}

// In nominal seconds.
double flightTime(const CLogicGameObject& caster, const CLogicGameObject& target, double speed) {
  return ((target.GetCenterSubGridPosition() - caster.GetCenterSubGridPosition()) * 0.5).length() / speed;
}

// One tick less than the flight takes; 0 or less for a very short one.
int stepsOfFlight(double seconds) { return static_cast<int>(std::floor(seconds * kTicksPerSecond)) - 1; }

class Projectile : public CAttackAction {
 protected:
  Projectile(int stepCount, CLogicGameObject& caster, const CLogicGameObject& target, const SkillData& skill)
      : CAttackAction(stepCount), m_oCaster(caster), m_tSkillData(skill), m_nTargetId(target.GetId()) {}

  CLogicGameObject* findTarget() const {
    return m_oCaster.GetAvatar().GetGameObjectManager().GetObjectById(m_nTargetId);
  }
  bool landsNow() {
    countStep();
    return allStepsCounted();
  }

  CLogicGameObject& m_oCaster;
  const SkillData& m_tSkillData;

 private:
  int m_nTargetId;
};

class CRangeAttackAction final : public Projectile {
 public:
  CRangeAttackAction(int stepCount, CLogicGameObject& caster, const CLogicGameObject& target, const SkillData& skill)
      : Projectile(stepCount, caster, target, skill) {}

  void Tick() override {
    if (!landsNow()) return;
    if (CLogicGameObject* target = findTarget()) hit(m_oCaster, *target, m_tSkillData);
  }
};

class CAreaRangeAttackAction final : public Projectile {
 public:
  CAreaRangeAttackAction(int stepCount, CLogicGameObject& caster, const CLogicGameObject& target,
                         const SkillData& skill)
      : Projectile(stepCount, caster, target, skill) {
    if (skill.m_bIsNotFollow) takeAim();
  }

  void Tick() override {
    if (!m_tSkillData.m_bIsNotFollow) takeAim();
    if (!landsNow() || !aim_) return;
    sweepSquare(m_oCaster, *aim_, m_tSkillData, [this](CLogicGameObject& object) {
      hit(m_oCaster, object, m_tSkillData);
      if (m_tSkillData.m_bIsNotFollow && !object.IsExpired() && object.GetSpace() == 1) knockBack(object, *aim_);
    });
  }

 private:
  void takeAim() {
    if (const CLogicGameObject* target = findTarget()) aim_ = target->GetGridPosition();
  }

  std::optional<GridCell> aim_;  // Where the target was last seen.
};

// A weapon may use up its bearer, who then dies at the launch, also when the target has gone in the meantime.
class WeaponSkill : public CLogicSkill {
 public:
  using CLogicSkill::CLogicSkill;

 private:
  // Answers the flight time in nominal seconds, 0 when the blow has landed already.
  virtual double strike(CLogicGameObject& caster, CLogicGameObject& target) = 0;

  void Excute(CLogicGameObject& caster, CLogicGameObject& target) override {
    OnExcuted(caster, strike(caster, target));
    destroyIfUsedUp(caster);
  }

  void OnTargetDead(CLogicGameObject& caster) override { destroyIfUsedUp(caster); }

  // The hit of one point puts the death into the log.
  void destroyIfUsedUp(CLogicGameObject& caster) const {
    if (!m_tData.m_bIsDelSelf) return;
    caster.SendSyncMessage(LogicMessage::CastDamage{.caster = &caster, .damage = 1, .casterId = caster.GetId()});
    caster.SetState(OS_DEAD);
  }
};

// Hits one target. A projectile whose target is gone lands on nothing.
class CLogicRangeAttack final : public WeaponSkill {
 public:
  using WeaponSkill::WeaponSkill;

 private:
  double strike(CLogicGameObject& caster, CLogicGameObject& target) override {
    if (m_tData.m_nSpeed == 0) {
      hit(caster, target, m_tData);
      return 0;
    }
    const double seconds = flightTime(caster, target, m_tData.m_nSpeed);
    const int steps = stepsOfFlight(seconds);
    addAction(std::make_unique<CRangeAttackAction>(std::max(steps, 1), caster, target, m_tData));
    return steps > 0 ? seconds : kTickSeconds;
  }
};

// Hits whatever suits in a square around the target's tile, up to the record's cap on housing space.
class CLogicAreaRangeAttack final : public WeaponSkill {
 public:
  using WeaponSkill::WeaponSkill;

 private:
  double strike(CLogicGameObject& caster, CLogicGameObject& target) override {
    if (m_tData.m_nSpeed == 0) {
      const auto hitOne = [&](CLogicGameObject& object) { hit(caster, object, m_tData, TroopPreference::kCounts); };
      // Buildings take no space, so a blow among buildings hits its target a second time. Results depend on that.
      if (sweepSquare(caster, target.GetGridPosition(), m_tData, hitOne) == 0) hitOne(target);
      return 0;
    }
    const double seconds = m_tData.m_nSpeed > 0 ? flightTime(caster, target, m_tData.m_nSpeed) : -m_tData.m_nSpeed;
    const int steps = std::max(stepsOfFlight(seconds), 1);
    addAction(std::make_unique<CAreaRangeAttackAction>(steps + 1, caster, target, m_tData));
    return steps * kTickSeconds;
  }
};

}  // namespace

void registerAttackSkills(CLogicSkillManager& skills) {
  skills.RegisterSkill<CLogicRangeAttack>(kSingleTargetSkill);
  skills.RegisterSkill<CLogicAreaRangeAttack>(kAreaSkill);
  skills.RegisterSkill<CLogicAreaRangeAttack>(kSpringSkill);
}

}  // namespace stockade
