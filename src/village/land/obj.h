// One thing on the map: a building, a troop, a villager or a hero. It lives as long as its map; see docs/village.md.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "engine/scene/ref.h"
#include "foundation/listener.h"
#include "logic/grid/cell_layer.h"
#include "logic/objects/hero_record.h"
#include "protocol/village/obj_data.h"

namespace stockade {

class ai_base_t;
class CGameBuilding;
class CGameCharacter;
class CGameHero;
class CGameObject;
class land_t;
class obj_t;
class vm_base_t;
class vm_building_t;
class vm_move_npc_t;

// What a figure at home is made from.
struct NpcRecord {
  NpcKind npctype = NPC_IDLER;
  int type_id = 0;  // These three are for the soldiers' kinds.
  int level = 1;
  obj_t* home = nullptr;  // The army camp or the clan castle.
};

// A Weak<obj_t> is empty once the object is gone.
class obj_t final : public Counted {
 public:
  obj_t(land_t& land, ObjDataPtr building);
  obj_t(land_t& land, int id, const ArmyRow& unit);
  obj_t(land_t& land, HeroRecordPtr hero);
  ~obj_t() override;

  land_t& land() const { return land_; }
  int id() const { return id_; }

  // Its other three sides. Asking for the wrong kind, or before the factory has got that far, is a ScriptError.
  vm_base_t& vm() const;
  vm_building_t& buildingView() const;
  vm_move_npc_t& unitView() const;
  // Null in a raid or replay, and for heroes.
  ai_base_t* ai() const { return ai_.get(); }
  template <class Ai>
  Ai* aiAs() const {
    return dynamic_cast<Ai*>(ai());
  }
  bool hasGameObj() const { return m_oGameObj != nullptr; }
  CGameObject& gameObj() const;
  CGameBuilding& building() const;
  CGameCharacter& character() const;
  CGameHero& hero() const;

  void setView(std::unique_ptr<vm_base_t> view);
  void setAi(std::unique_ptr<ai_base_t> ai);
  // The presentation object calls it from its base's constructor. A second one is a ScriptError.
  void SetGameObj(CGameObject& gameObj);
  // Moves the presentation object, and with it the logic object. `initial` enters them into the village.
  void SetPosition(Point tile, bool initial);

  // It has been removed or killed, or its map has left the scene. A ruin is gone, and a fallen hero is not.
  bool isGone() const { return gone_; }
  // Both end when it goes.
  const Lifetime& lifetime() const { return lifetime_; }
  void keep(Subscription subscription);
  void markGone();

  bool isBuilding() const { return configData != nullptr; }
  bool isHero() const { return heroRecord_ != nullptr; }
  // The record that a building shares with the village's data and its logic object; a ScriptError for a figure.
  objData& data() const { return *record(); }
  const ObjDataPtr& record() const;
  const HeroRecordPtr& heroRecord() const { return heroRecord_; }

  // What kind of building it is. All are false for a figure.
  bool is(BuildingKind kind) const { return configData && configData->type == kind; }
  bool is(BuildingSubType subType) const { return configData && configData->sub_type == subType; }
  BuildingSubType getBuildingType() const;
  bool isTargetBuilding() const { return isBuilding() && !is(WALL_TYPE) && isHPBuilding(); }
  bool isHPBuilding() const { return armyConfig && armyConfig->hp > 0; }
  // Whether it guards the tiles around it is a question of its row alone, which the simulation asks as well, so it is
  // needsGuardArea of the guarded tiles rather than a question of the map object.
  bool isIdleNpcTarget() const;
  bool isBuildingCanMove() const;
  bool isBuildNotNeedWorker() const;
  bool isResProductBuilding() const;
  // Whether that work takes time: an upgrade goes by the next level's row, anything else by the present one. A
  // construction builds the present level and is timed by that row's build time, so the present row also decides
  // whether it takes time at all: decided by the next row, a level of 30 s whose next level takes none would stand at
  // once and for nothing, and a level of none would hold a builder for a timer of 0 s.
  bool isBuildNeedTime(ObjectState work = STATE_UPGRADING) const;

  // Places, in tiles. A rectangle's origin is its lowest x and y.
  GridCell origin() const { return {data().x, data().y}; }
  Rect footprint() const;
  // The part that blocks the way; for a trap, an empty one in its middle.
  Rect getOccupiedAera() const;
  bool pixelPointInOccupiedAera(Point pixel) const;
  Point getBuildingCenterInTiles() const { return getOccupiedAera().center(); }
  // Where a figure's view stands now.
  Point getSoldierPosInTiles() const;
  Point getTilePos() const { return isBuilding() ? getBuildingCenterInTiles() : getSoldierPosInTiles(); }
  // A spot on the footprint but outside the blocking part; where there is none, just beyond that part's far side.
  Point getRandomFreeTile() const;

  // These change the record and the rows, and have the view follow.
  void refreshBuildingToNextLevel();
  void Transform();
  // Counts the housing anew, and unlocks the troops or spells of the building's level.
  void refreshGlobalBuildingData();
  void unlockUnits() const;
  void refreshNpcToNewLevel();
  // Gives a hero station the look of its owner's VIP level, or of the one given. Nothing without a linked hero.
  void refreshHeroStation(std::optional<int> vipLevel = {});

  // An army camp's troops cheer when it is selected.
  void selected(bool isSelected);
  // Counts one more unit in an army camp's record.
  void addSoldierData(int unitType);

  // A building's rows. A hero station's `configData` may be a copy of its own, with another `res`.
  const BuildingRow* configData = nullptr;
  const BuildingRow* nextConfig = nullptr;  // Null at the top level.
  const ArmyRow* armyConfig = nullptr;      // Every figure has one, and the buildings that have a body.
  const ArmyRow* nextArmyConfig = nullptr;

  // Figures.
  Point tile;  // Where it was put on the map; it does not follow the view.
  bool canJump = false;
  std::optional<NpcRecord> npc;
  double hp = 0;  // What it started with. The logic object has the true amount.

  // Buildings of one sub type each.
  std::map<int, std::map<int, obj_t*>> npcs_;  // An army camp's soldiers, by unit type and id.
  obj_t* npc_ = nullptr;                       // A builder's hut's builder.
  std::optional<int> HeroBelongType;           // Of the hero who is linked to a hero station,
  int heroVipLevel = 0;                        // and that hero's `VipLv`.

 private:
  void takeRow(const BuildingRow& row);

  land_t& land_;
  int id_;
  ObjDataPtr data_;
  HeroRecordPtr heroRecord_;
  std::vector<std::unique_ptr<BuildingRow>> ownRows_;  // The earlier ones may still be pointed at.
  std::unique_ptr<vm_base_t> vm_;
  std::unique_ptr<ai_base_t> ai_;
  CGameObject* m_oGameObj = nullptr;
  bool gone_ = false;
  Lifetime lifetime_;
  std::vector<Subscription> subscriptions_;
};

// By ascending id.
using ObjTable = std::map<int, obj_t*>;

// The same as a map object's own, for a building's record alone, at the level and on the tile that it holds.
Point getBuildingCenterInTilesWithData(const objData& record);
Point getRandomFreeTileWithData(const objData& record);

}  // namespace stockade
