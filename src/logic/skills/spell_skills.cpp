/*
 * Carries out spells as actions that stay with the skill and act again at each interval.
 * SpellAction keeps the time and calls pulse; what derives from it either sends damage or healing
 * to a square through dealDamage or, by way of AuraAction, changes the units in the square until
 * they leave or the spell ends. Strikes may land some time after they are announced. Strikes,
 * healing and changes of attack are passed to the battle recorder.
 */
#include "logic/skills/spell_skills.h"

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/objects/logic_message.h"
#include "logic/skills/floored_modulo.h"
#include "logic/skills/skill_manager.h"
#include "logic/village.h"

namespace stockade {
namespace {

constexpr int kPatternCount = 10;
constexpr int kPatternLength = 10;

// Where the strikes of one spell fall, in radii from its centre. The spell's id picks the pattern.
constexpr std::array<std::array<GridCell, kPatternLength>, kPatternCount> kStrikePatterns{{
    {{{0, 0}, {-1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}}},
    {{{0, 0}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {-1, -1}, {-1, -1}}},
    {{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, 1}, {-1, -1}, {-1, -1}, {-1, -1}}},
    {{{0, 0}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}, {1, -1}, {-1, -1}, {-1, -1}}},
    {{{0, 0}, {-1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {1, -1}, {-1, -1}}},
    {{{0, 0}, {-1, 1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {0, 1}, {-1, -1}, {0, -1}, {-1, -1}}},
    {{{0, 0}, {0, 1}, {-1, 1}, {-1, 1}, {1, -1}, {0, -1}, {-1, -1}, {-1, -1}, {1, 0}, {-1, -1}}},
    {{{0, 0}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {-1, 1}, {-1, 0}, {-1, -1}}},
    {{{0, 0}, {-1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, -1}, {-1, 1}, {1, 0}, {-1, -1}}},
    {{{0, 0}, {1, 0}, {-1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {-1, -1}, {1, -1}, {-1, -1}}},
}};
// In tiles. It makes up for buildings being found by their corners.
constexpr Point kStrikeShift{-1, -1};

// Counts one step for each strike or pulse. The first comes at once.
class SpellAction : public CAttackAction {
 public:
  SpellAction(CLogicGameObject& spell, const SkillData& skill)
      : CAttackAction(skill.m_nSpellTick),
        m_oCaster(spell),
        m_tSkillData(skill),
        centre_(toPoint(spell.GetGridPosition())) {
    // Tick reads the interval without asking again whether it is there.
    require(skill.m_nSpellInteval, "spell {} has no interval", spell.GetType());
    // Starting with a whole interval on the clock lets the first Tick reach the limit.
    m_nEscapeInteval = *skill.m_nSpellInteval;
  }

  void Tick() override {
    m_nEscapeInteval += kTickMilliseconds;
    // The check of the count matters to CAreaRandomAction, which is still ticked after its last
    // announcement while strikes are on their way.
    if (allStepsCounted() || m_nEscapeInteval < *m_tSkillData.m_nSpellInteval) return;
    // The excess is dropped, so an interval that is no multiple of a tick lasts until the next
    // whole one: two and a half ticks become three.
    m_nEscapeInteval = 0;
    pulse(countStep());
  }

 protected:
  // `number` counts from 0.
  virtual void pulse(int number) = 0;

  CBattleRecorder& recorder() const { return m_oCaster.GetAvatar().GetBattleRecorder(); }
  void announce(Point tile) const {
    m_oCaster.GetAvatar().GetVillage().PosSkill(m_tSkillData.m_nSkillId, tile, m_tSkillData);
  }

  std::vector<CLogicGameObject*> objectsAround(Point tile, GridObjectKind kind) const {
    const GridMap& grid = m_oCaster.GetAvatar().GetVillage().GetGridMap();
    return grid.QueryGameObjects(TileBox::around(tile, m_tSkillData.m_nDamageRadius), kind);
  }

  // Deals the spell's damage to those in the square who suit, and notes each in `effects`.
  void dealDamage(Point tile, GridObjectKind kind, CampAction action, TargetEffects& effects) const {
    // The list is a copy, so a blow that takes its object off the grid doesn't disturb the loop.
    for (CLogicGameObject* object : objectsAround(tile, kind)) {
      if (!object->suits(m_oCaster.GetCamp(), action)) continue;
      // The entry is made before the message goes out, because the receiver gets its address and
      // can write to it.
      TargetEffect& entry = effects[object->GetId()] = {tile.x, tile.y};
      object->SendSyncMessage(LogicMessage::CastDamage{.caster = &m_oCaster,
                                                       .damage = m_tSkillData.m_nDamage,
                                                       .casterId = m_oCaster.GetId(),
                                                       .entry = &entry,
                                                       .hurtEffect = m_tSkillData.hurt_effect,
                                                       .skillData = &m_tSkillData});
    }
  }

  // Both are references, so the spell object and its record must outlive the action, even when the
  // spell is already dead.
  CLogicGameObject& m_oCaster;
  const SkillData& m_tSkillData;
  const Point centre_;

 private:
  double m_nEscapeInteval;
};

// Strikes a scattered series of squares, buildings included.
class CAreaRandomAction final : public SpellAction {
 public:
  using SpellAction::SpellAction;

  // Strikes may still be waiting when the last step is counted, and finishing then would lose
  // them.
  bool IsFinish() const override { return allStepsCounted() && m_tDelayAction.empty(); }

  void Tick() override {
    m_nTotalTime += kTickMilliseconds;
    // One delay serves the whole spell, so the queue is in the order of due times and looking at
    // its front is enough. What is due lands before this tick announces anything new.
    for (; !m_tDelayAction.empty() && m_tDelayAction.front().dueTime <= m_nTotalTime; m_tDelayAction.pop_front()) {
      DoDamage(m_tDelayAction.front().tile);
    }
    SpellAction::Tick();
  }

 private:
  struct AnnouncedStrike {
    double dueTime;
    Point tile;
  };

  void pulse(int number) override {
    // Spell -3 takes pattern 7, whose strike 1 is {1, 0}: with radius 2 and centre (20, 20) it
    // falls on (21, 19). Strike 10 starts the pattern again.
    const GridCell offset = kStrikePatterns[flooredModulo(m_oCaster.GetId(), kPatternCount)][number % kPatternLength];
    const Point tile = toPoint(offset) * m_tSkillData.m_nDamageRadius + centre_ + kStrikeShift;
    announce(tile);
    // Without a delay the strike lands in the tick that announces it; a queued one has to wait for
    // a later tick.
    if (m_tSkillData.m_nSpellDelay == 0) return DoDamage(tile);
    m_tDelayAction.push_back({m_nTotalTime + m_tSkillData.m_nSpellDelay, tile});
  }

  // The strike is logged before it is dealt, so that it stands in the log if it ends the raid; so is one that misses.
  void DoDamage(Point tile) const {
    // Takes the entries when recordDemage answers null, so the blows are dealt all the same and
    // just stay out of the log.
    TargetEffects afterTheEnd;
    TargetEffects* logged = recorder().recordDemage(m_oCaster.GetId(), {});
    dealDamage(tile, OT_ALL, CA_ATTACK, logged ? *logged : afterTheEnd);
  }

  double m_nTotalTime = 0;
  std::deque<AnnouncedStrike> m_tDelayAction;
};

class CAreaHealthAction final : public SpellAction {
 public:
  using SpellAction::SpellAction;

 private:
  void pulse(int) override {
    announce(centre_);
    TargetEffects effects;
    dealDamage(centre_, OT_OTHER, CA_HEALTH, effects);
    // Unlike a strike, a pulse is logged after the fact, and only if it reached somebody.
    if (!effects.empty()) recorder().recordDemage(m_oCaster.GetId(), std::move(effects));
  }
};

// Holds the friends that its latest pulse found in the square. It lets go of the dead as it does of the living.
class AuraAction : public SpellAction {
 public:
  using SpellAction::SpellAction;

  // The last pulse completes the count, and the release follows one tick later: five pulses hold a
  // unit for at most four intervals and a tick.
  void Release() override { holdOnly({}); }

 protected:
  virtual void AddEffObj(CLogicGameObject& unit) = 0;
  virtual void OutEffObj(CLogicGameObject& unit) = 0;

 private:
  using Units = std::vector<CLogicGameObject*>;  // By ascending id.

  void pulse(int) override {
    Units inside = objectsAround(centre_, OT_OTHER);
    announce(centre_);
    std::erase_if(inside, [this](CLogicGameObject* unit) { return !unit->suits(m_oCaster.GetCamp(), CA_HEALTH); });
    // Units are taken in and let go by ascending id, so the order of the changes and of their log
    // entries doesn't depend on the order in which the grid answers.
    std::ranges::sort(inside, {}, &CLogicGameObject::GetId);
    holdOnly(std::move(inside));
  }

  void holdOnly(Units units) {
    // The old list is kept to compare with the new one. If 3 and 5 were held and the pulse finds 5
    // and 8, then 3 is let go, 5 is left alone and 8 is taken in. So a bonus is applied once for
    // each stay, not once for each pulse.
    const Units before = std::exchange(m_tOldObjBuff, std::move(units));
    const std::string& effect = m_tSkillData.hurt_effect;
    for (CLogicGameObject* unit : before) {
      if (std::ranges::find(m_tOldObjBuff, unit) != m_tOldObjBuff.end()) continue;
      if (!effect.empty()) unit->RemoveEffect(this, effect);
      OutEffObj(*unit);
    }
    for (CLogicGameObject* unit : m_tOldObjBuff) {
      if (std::ranges::find(before, unit) != before.end()) continue;
      if (!effect.empty()) unit->AddEffect(this, effect);
      AddEffObj(*unit);
    }
  }

  // These pointers are kept from one pulse to the next, so a unit in the list must stay allocated,
  // dead or alive, until it is let go.
  Units m_tOldObjBuff;
};

// Raises damage and speed. Two such spells add up.
class CAreaStrongBuffAction final : public AuraAction {
 public:
  CAreaStrongBuffAction(CLogicGameObject& spell, const SkillData& skill) : AuraAction(spell, skill) {
    // Checked once here, since scale reads both for each unit that comes or goes.
    require(skill.m_nSpellDamageMod && skill.m_nSpellSpeedMod, "spell {} lacks a multiplier", spell.GetType());
  }

 private:
  void AddEffObj(CLogicGameObject& unit) override { scale(unit, 1); }
  void OutEffObj(CLogicGameObject& unit) override { scale(unit, -1); }

  // Whatever has hit points and is no building has both attributes.
  void scale(CLogicGameObject& unit, double sign) const {
    // What is added on entry is taken off on leaving: a modifier of 0.5 goes in as 0.5 and out as
    // -0.5, and the log gets both. The record must keep its value in between, or a remainder would
    // stay on the unit.
    const double damageMod = sign * *m_tSkillData.m_nSpellDamageMod;
    unit.GetDamage()->Direct_Increase_Mult(damageMod);
    unit.GetSpeed()->Direct_Increase_Mult(sign * *m_tSkillData.m_nSpellSpeedMod);
    recorder().recordDemage(m_oCaster.GetId(),
                            {{unit.GetId(), {.x = centre_.x, .y = centre_.y, .attack_mod = damageMod}}});
  }
};

// Lets units cross walls.
class CAreaJumpBuffAction final : public AuraAction {
 public:
  using AuraAction::AuraAction;

 private:
  void AddEffObj(CLogicGameObject& unit) override {
    // The flag changes before the message goes out, so whoever handles the message finds the new
    // state.
    unit.SetCanJump(true);
    unit.SendSyncMessage(LogicMessage::JumpStart{});
  }

  void OutEffObj(CLogicGameObject& unit) override {
    unit.SetCanJump(false);
    unit.SendSyncMessage(LogicMessage::JumpStop{});
  }
};

// The spells differ only in the action that they leave.
template <class Action>
class SpellSkill final : public CLogicSkill {
 public:
  using CLogicSkill::CLogicSkill;

 private:
  void Excute(CLogicGameObject& caster, CLogicGameObject&) override {
    // The target plays no part, as the action takes its centre from the caster's own tile. It is
    // only filed here and pulses first on the skill's next tick.
    addAction(std::make_unique<Action>(caster, m_tData));
    OnExcuted(caster);
  }
};

using CLogicAreaRandomAttack = SpellSkill<CAreaRandomAction>;
using CLogicAreaHealth = SpellSkill<CAreaHealthAction>;
using CLogicAreaStrongBuff = SpellSkill<CAreaStrongBuffAction>;
using CLogicAreaJumpBuff = SpellSkill<CAreaJumpBuffAction>;

}  // namespace

void registerSpellSkills(CLogicSkillManager& skills) {
  skills.RegisterSkill<CLogicAreaRandomAttack>(kRandomStrikesSkill);
  skills.RegisterSkill<CLogicAreaHealth>(kHealingSkill);
  skills.RegisterSkill<CLogicAreaStrongBuff>(kStrengthSkill);
  skills.RegisterSkill<CLogicAreaJumpBuff>(kJumpSkill);
}

}  // namespace stockade
