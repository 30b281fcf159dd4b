// Holds the resources of a storage or a town hall, and gives up part of them with every hit in a raid.
#pragma once

#include "logic/objects/building.h"
#include "logic/objects/logic_message.h"

namespace stockade {

// The amounts are those of the building's record, and the capacities follow the record's present level.
class CLogicResStorageComponent final : public CComponent {
 public:
  explicit CLogicResStorageComponent(CLogicBuilding& owner);

  bool IsNeedTick() const override { return false; }
  void Tick() override {}

  // 0 until its first construction has ended.
  int GetMaxStore(CostType resource) const { return m_oOwner.IsNew() ? 0 : rowCapacity(resource); }
  int GetCount(CostType resource) const { return stored(resource); }
  bool IsFull(CostType resource) const { return stored(resource) >= rowCapacity(resource); }

  // Takes when the amount is negative. Answers what did not fit, or minus what was missing.
  int AddResource(CostType resource, int amount);

 private:
  int rowCapacity(CostType resource) const;
  int& stored(CostType resource) const;
  void HandleTakenDamage(const LogicMessage::TakenDamage& hit);

  CLogicBuilding& m_oOwner;
  int trueAmount_ = 0;  // What it held when the raid began.
};

}  // namespace stockade
