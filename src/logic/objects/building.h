// One building, wall, trap, decoration or obstacle of a simulation.
#pragma once

#include "config/tables/buildings.h"
#include "logic/objects/game_object.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// What tapping a collector brought.
struct CollectResult {
  bool collected = false;
  int amount = 0;
  double producedTime = 0;  // The seconds that it took to make, which is what the server is told,
  int made = 0;             // and the units that they made, which a boost among them leaves it unable to tell.
};

class CLogicBuilding final : public CLogicGameObject {
 public:
  // `body` is the army row that gives it hit points and a weapon; decorations and obstacles have none.
  CLogicBuilding(CLogicAvatar& avatar, bool isEnemy, const BuildingRow& row, const ArmyRow* body, ObjDataPtr record);

  objData& GetServerData() const { return *m_tServerData; }
  // The row that it was made from. Kind, level and footprint stay as they were then.
  const BuildingRow& GetData() const { return m_tData; }
  // The row that its record names now, which an upgrade moves on.
  const BuildingRow& GetLogicData() const;
  const ArmyRow* body() const { return body_; }

  BuildingKind GetBuildingType() const { return m_tData.type; }
  BuildingSubType GetBuildingSubType() const { return m_tData.sub_type; }
  int GetLevel() const { return m_tData.level; }
  bool IsWall() const { return m_tData.type == BUILDING_TYPE_WALL; }
  bool IsResource() const { return m_tData.type == BUILDING_TYPE_RESOURCE; }
  bool IsDefense() const { return m_tData.type == BUILDING_TYPE_DEFENSE; }
  int GetSpace() const override { return 0; }
  int GetType() const override { return 0; }
  int GetSkillId() const override { return body_ ? body_->damage_type : 0; }

  // In tiles. The block is the part of the footprint that stops ground units; a trap has none.
  Size GetBuildingSize() const;
  Size GetBlockSize() const;
  Point GetBlockXY() const;
  // Puts its footprint on the village's grids, or takes it off, while the building stays where it is.
  void AddBlock();
  void ReleaseBlock();

  bool IsVisible() const override { return m_bVisible; }
  // Reveals a hidden building. That happens by itself when it starts to attack.
  void SetVisible();
  void SetState(LogicState state, bool killedByEjector = false) override;

  // While it is being built or upgraded a building neither produces nor defends.
  void StartConstruction(bool isNew);
  void FinishConstruction();
  // Gives up a first construction, which ends the building.
  void CancelConstruction();
  bool IsInConstruction() const { return m_bUpgrading; }
  bool IsNew() const { return m_bIsNew; }
  void Tick(double frameTime) override;

  // A touch collects only when the icon could show and there is room for some of it.
  CollectResult CollectResource(bool byTouch);
  void OnResourceChange(CostType resource, int capacity, int stored) const;
  // Credits the raid with what a hit took out of the building.
  void RobbedResource(CostType resource, int amount);

 private:
  void addComponents();
  void onFalling() override;
  bool isMainBuilding() const;
  void setWork(bool underWork, bool isNew, bool componentsEnabled);

  const BuildingRow& m_tData;
  const ArmyRow* body_;
  ObjDataPtr m_tServerData;
  bool m_bVisible;
  bool m_bUpgrading = false;
  bool m_bIsNew = false;
};

}  // namespace stockade
