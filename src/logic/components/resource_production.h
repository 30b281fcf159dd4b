// Makes a collector produce at home, and give up part of its yield with every hit in a raid.
#pragma once

#include "logic/components/production_count.h"
#include "logic/objects/building.h"
#include "logic/objects/logic_message.h"

namespace stockade {

// The yield is `producted_resource` of the building's record. Rate and capacity follow the record's present level.
class CLogicResProductionComponent final : public CComponent {
 public:
  explicit CLogicResProductionComponent(CLogicBuilding& owner);

  void Tick() override;

  CostType GetResType() const;
  bool IsFull() const { return record_.producted_resource >= capacity(); }
  bool CanShowCollect() const;
  bool CanTouchCollect() const;
  // Moves as much of the yield into the village's stores as they have room for.
  CollectResult Collect();
  // After this the icon stays hidden for two nominal seconds.
  void SetCollectIconVisible(bool visible);

 private:
  int capacity() const;
  void produceForOneSecond();
  void UpdateBoostTime(double seconds);
  void HandleTakenDamage(const LogicMessage::TakenDamage& hit);

  CLogicBuilding& m_oOwner;
  objData& record_;
  // In seconds. The timers are sums of tenths, which reach 1 only at the eleventh.
  double stepTimer_ = 0;
  double iconTimer_ = 0;
  ProductionCount count_;
};

}  // namespace stockade
