// The owner of a map's objects, and the tables through which they enter and leave it.
#pragma once

#include <memory>
#include <vector>

#include "village/land/obj.h"

namespace stockade {

// The draw order of a building that is being dragged or bought: in front of all that stands.
inline constexpr int MOVING_BUILDING_Z = 1;

class MapObjects {
 public:
  explicit MapObjects(land_t& land) : land_(land) {}

  // For the factory. The object is in no table yet.
  obj_t& adopt(std::unique_ptr<obj_t> obj) { return *owned_.emplace_back(std::move(obj)); }
  // Every object goes, and every AI is cleaned up.
  void endAll();

  // Every living object but the heroes.
  const ObjTable& objs() const { return objs_; }
  // Also the destroyed walls.
  const ObjTable& buildings() const { return buildings_; }
  // The units of a battle, of both sides.
  const ObjTable& atkSoldiers() const { return atkSoldiers_; }
  // Only the older battle AI fills this one.
  ObjTable& defSoldiers() { return defSoldiers_; }
  // The soldiers in the army camps.
  const ObjTable& defNPCs() const { return defNPCs_; }

  // Null when there is none.
  obj_t* getBuildingById(int id) const;
  // It stays the answer after its fall.
  obj_t* getTownHall() const { return m_oTownHall; }
  std::vector<obj_t*> getBuildingsByType(int subType) const;
  int countOfBuildingByType(int subType) const { return static_cast<int>(getBuildingsByType(subType).size()); }
  // Of the buildings under work, the one that is done first; its presentation object has the time.
  obj_t* getBuildingOfMinBuildTime() const;

  int targetBuildingCount() const { return targetBuildingCount_; }
  bool isBuildingLeft() const { return targetBuildingCount_ > 0; }
  bool isAtkSoldierLeft() const { return !atkSoldiers_.empty(); }

  // The ids of new buildings, which go on from the village's highest.
  int curBuildingID() const { return curBuildingID_; }
  void setCurBuildingID(int id) { curBuildingID_ = id; }
  int genBuildingID() { return ++curBuildingID_; }
  void reGenBuildingID() { --curBuildingID_; }

  // On the tile of its record. One that is being bought is selected, and takes no ground until it is settled. A tomb
  // on a tile that is taken is only counted into global::hideTombCount.
  void addBuilding(obj_t& building, bool isBuy = false);
  void addHero(obj_t& hero, Point tile, bool showDeploy = false);
  // `alreadyPlaced`: the simulation has made the unit, and has it in the village.
  void addSoldierAtTile(obj_t& unit, Point tile, bool alreadyPlaced = false);
  // Shows the unit there without moving its logic object.
  void addSoldierAtTouch(obj_t& unit, Point world);
  void addNpcAtHome(obj_t& npc, Point pixel, bool isCampSoldier = false);

  // A destroyed building leaves its ruin, and a fallen unit's view plays its own death.
  void onObjDead(obj_t& obj);
  // These take the view away. The caller releases a building's presentation object.
  void removeBuilding(obj_t& building, bool isBuy = false);
  void removeHero(obj_t& hero);
  void removeNpcAtHome(obj_t& npc);

 private:
  void addAtkSoldier(obj_t& unit, Point tile);
  void showUnit(obj_t& unit, Point tile);
  void destroyBuilding(obj_t& building);
  void onSoldierDead(obj_t& unit);
  void objCleanup(obj_t& obj, bool removeView);

  land_t& land_;
  std::vector<std::unique_ptr<obj_t>> owned_;
  ObjTable objs_;
  ObjTable buildings_;
  ObjTable atkSoldiers_;
  ObjTable defSoldiers_;
  ObjTable defNPCs_;
  obj_t* m_oTownHall = nullptr;
  int targetBuildingCount_ = 0;
  int curBuildingID_ = 20000;
};

// Sets the draw order from where the view stands now.
void updateBuildingZOrder(const obj_t& building);
void updateSoldierZOrder(const obj_t& unit);

}  // namespace stockade
