// Makes an object destructible: turns hits and heals into hit points, logs them, and handles death.
#pragma once

#include <vector>

#include "logic/objects/game_object.h"
#include "logic/objects/logic_message.h"

namespace stockade {

// What a hit of positive strength takes off, before critical hits: never less than `least`.
double damageAfterDefence(double damage, double defence, double damageMod, double least);

class CLogicHitpointComponent final : public CComponent {
 public:
  CLogicHitpointComponent(CLogicGameObject& owner, const ArmyRow& row, double hp);

  bool IsNeedTick() const override { return false; }
  void Tick() override {}

  double GetHp() const { return m_oOwner.GetHp(); }
  double GetMaxHp() const { return m_oOwner.GetMaxHp()->GetValue(); }

 private:
  void HandleCastDamage(const LogicMessage::CastDamage& hit);
  void HandleIncomingAttacker(const LogicMessage::IncomingAttacker& message);
  void HandleWallOff(const LogicMessage::WallOff& message);
  void record(const LogicMessage::CastDamage& hit, double hpChange);
  void die(bool byEjector);
  void NotifyAllAttackers();
  std::vector<CLogicGameObject*> livingAttackers() const;
  void forgetAttackers();

  CLogicGameObject& m_oOwner;
  double leastDamage_;
  std::vector<int> attackerIds_;  // In the order of their announcements; one who came twice counts twice.
  std::vector<CLogicGroup*> attackGroups_;
};

}  // namespace stockade
