// A trap that waits for a flying attacker, flies after it and goes off once.
#pragma once

#include <optional>
#include <utility>

#include "foundation/grid/path.h"
#include "logic/objects/game_object.h"
#include "logic/skills/skill_data.h"

namespace stockade {

class CLogicAirTrapComponent final : public CComponent {
 public:
  CLogicAirTrapComponent(CLogicBuilding& owner, const ArmyRow& row);

  void Tick() override;

  // The stretch of flight begun since the presentation last asked, from where the trap is on it.
  std::optional<CppLine> GetNewLine() { return std::exchange(hasNewLine_, false) ? m_oCurLine : std::nullopt; }
  // In half tiles per nominal second.
  double GetMoveSpeed() const { return row_.speed; }

 private:
  void watch();
  void fly();
  void aimAt(Point position);
  void Attack(CLogicGameObject* target);

  CLogicGameObject& m_oOwner;
  const ArmyRow& row_;
  SkillData m_tSkillData;
  std::optional<int> m_nTargetId;
  std::optional<CppLine> m_oCurLine;  // It ends where the target was last seen.
  Point direction_;
  bool hasNewLine_ = false;
  bool m_bDead = false;
};

}  // namespace stockade
