// A caster's skill: wind-up, blow, cool-down, and the projectiles and pulses that its blows leave behind.
#pragma once

#include <memory>
#include <vector>

#include "logic/objects/game_object.h"
#include "logic/objects/object_by_id.h"
#include "logic/skills/skill_data.h"

namespace stockade {

// Something that goes on after a blow, also when its caster has died.
class CAttackAction {
 public:
  explicit CAttackAction(int stepCount) : m_nActionTickCount(stepCount) {}
  CAttackAction(const CAttackAction&) = delete;
  CAttackAction& operator=(const CAttackAction&) = delete;
  virtual ~CAttackAction() = default;

  virtual bool IsFinish() const { return allStepsCounted(); }
  virtual void Tick() = 0;
  // Runs on the tick after it has finished.
  virtual void Release() {}

 protected:
  // Answers how many steps came before this one.
  int countStep() { return m_nTickCountEscape++; }
  bool allStepsCounted() const { return m_nTickCountEscape >= m_nActionTickCount; }

 private:
  int m_nActionTickCount;
  int m_nTickCountEscape = 0;
};

// The cool-down stands still during the wind-up and in the tick that ends it: 500 ms of each repeat every 11 ticks.
class CLogicSkill {
 public:
  CLogicSkill(CLogicAvatar& avatar, const SkillData& data) : m_oAvatar(avatar), m_tData(data), casters_(avatar) {}
  CLogicSkill(const CLogicSkill&) = delete;
  CLogicSkill& operator=(const CLogicSkill&) = delete;
  virtual ~CLogicSkill() = default;

  // Whether it has cooled down and is ready.
  bool IsCoolDown() const { return m_bCoolDown; }
  // False, and nothing happens, unless it is ready.
  bool Use(CLogicGameObject& caster, CLogicGameObject& target);
  void Tick();
  // Its caster is gone and it has left nothing that goes on.
  bool isOver() { return GetActionCount() == 0 && !casters_.find(m_nCasterId); }

  double GetCooldownRemainTime() const { return m_bCoolDown ? 0 : m_tData.m_nCoolDownTime - m_fTimeEscape; }
  int GetActionCount() const { return static_cast<int>(m_tActionList.size()); }

 protected:
  virtual void Excute(CLogicGameObject& caster, CLogicGameObject& target) = 0;
  // The wind-up has ended and the target is gone.
  virtual void OnTargetDead(CLogicGameObject& /*caster*/) {}
  // Tells the presentation of the blow. The flight time is in nominal seconds.
  void OnExcuted(const CLogicGameObject& caster, double flightTime = 0) const;
  void addAction(std::unique_ptr<CAttackAction> action) { m_tActionList.push_back(std::move(action)); }

  CLogicAvatar& m_oAvatar;
  const SkillData& m_tData;

 private:
  void tickActions();
  void tickWindUp();

  ObjectById casters_;
  bool m_bCoolDown = true;
  bool m_bSinging = false;
  double m_fTimeEscape = 0;
  double m_fSingingTimeEscape = 0;
  int m_nCasterId = 0;
  int m_nTargetId = 0;
  std::vector<std::unique_ptr<CAttackAction>> m_tActionList;
};

}  // namespace stockade
