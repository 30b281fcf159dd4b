// One troop, one spell, or the bundle of the attacker's clan troops.
#pragma once

#include <vector>

#include "logic/objects/game_object.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// What tells one unit from the others of its army row.
struct UnitRecord {
  int id = 0;                   // Positive for the attacker's, negative for the defender's.
  std::vector<UnitEntry> unit;  // What a bundle holds.
};

// A spell or a bundle has no hit points and never changes its state; it stays in the simulation once its work is done.
class CLogicCharacter final : public CLogicGameObject {
 public:
  CLogicCharacter(CLogicAvatar& avatar, bool isEnemy, const ArmyRow& row, UnitRecord record);

  const UnitRecord& GetServerData() const { return m_tServerData; }
  const ArmyRow& GetLogicData() const { return m_tData; }
  int GetType() const override { return m_tData.type_id; }
  int GetSkillId() const override { return m_tData.damage_type; }
  int GetSpace() const override { return m_tData.housing_space; }
  bool IsSkipRecorder() const override { return GetType() >= ARMY_ALLIANCE_CASTLE || !IsEnemy(); }

  // Whether it came out of a clan castle or a bundle.
  void SetIsDonate(bool isDonate) { m_bIsDonate = isDonate; }
  bool IsDonate() const { return m_bIsDonate; }

  // A fallen troop leaves a tombstone, which the raid reports, unless its row has no death effect or this was called.
  void SetNoTomb() { noTomb_ = true; }
  bool leavesTomb() const { return !noTomb_ && !m_tData.die_effect.empty(); }

 private:
  void onFalling() override;

  const ArmyRow& m_tData;
  UnitRecord m_tServerData;
  bool m_bIsDonate = false;
  bool noTomb_ = false;
};

}  // namespace stockade
