/*
 * Puts buildings, heroes and units on the map and takes them off again, keeping the simulation,
 * the views, the path finder and the indexes by id in agreement. An object that leaves is marked
 * gone and erased from the indexes, while its view may stay to show the ruin or the death. The
 * narrower indexes, such as buildings_ and atkSoldiers_, are cleared by the separate removal
 * methods, and objs_ by objCleanup(). What addBuilding() sets up, removeBuilding() has to undo.
 */
#include "village/land/map_objects.h"

#include <algorithm>

#include "logic/objects/game_object.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {

void MapObjects::endAll() {
  for (const auto& obj : owned_) obj->markGone();
}

obj_t* MapObjects::getBuildingById(int id) const {
  const auto found = buildings_.find(id);
  return found == buildings_.end() ? nullptr : found->second;
}

// The result is a copy, so a caller may remove buildings while going through it. It is empty when
// there are none.
std::vector<obj_t*> MapObjects::getBuildingsByType(int subType) const {
  std::vector<obj_t*> found;
  for (const auto& [id, building] : buildings_) {
    if (building->getBuildingType() == subType) found.push_back(building);
  }
  return found;
}

obj_t* MapObjects::getBuildingOfMinBuildTime() const {
  obj_t* soonest = nullptr;
  for (const auto& [id, obj] : buildings_) {
    const CGameBuilding& works = obj->building();
    // The strict comparison keeps the first found on a tie. With 90, 40 and 40 seconds left, the
    // first 40 is returned; null means that nothing is being built.
    if (works.isBuilding() && (!soonest || works.upgradeLeftTime() < soonest->building().upgradeLeftTime())) {
      soonest = obj;
    }
  }
  return soonest;
}

void MapObjects::addBuilding(obj_t& building, bool isBuy) {
  objData& record = building.data();
  const GridCell tile = building.origin();
  // A tomb whose tile is taken is not shown. Its dead are added to the hidden count, and it is
  // marked gone before it enters any index.
  if (building.is(BUILDING_TYPE_TOMB) && land_.pather().getObjOnTile(tile)) {
    global::hideTombCount += record.deadUnits;
    building.markGone();
    return;
  }
  // The repair list holds the ids of the player's own buildings, which mean nothing in another village.
  record.isBreaken =
      land_.isOwnHome() && std::ranges::count(global::g_repairBuildingData, record.id, &BuildingRepair::id);

  building.SetPosition(toPoint(tile), true);
  vm_building_t& view = building.buildingView();
  view.setPosition(land_.grids().cornerOf(tile));
  land_.objsNode().add(Ref<Node>(view.getSpriteNode()));
  // A building that is still being bought is indexed too, so searches by type find it; Housing
  // leaves such a camp out for that reason.
  objs_[building.id()] = buildings_[building.id()] = &building;
  if (building.isTargetBuilding()) ++targetBuildingCount_;
  if (building.is(TOWNHALL_TYPE)) m_oTownHall = &building;

  // Its place is not settled yet, so it occupies no tiles and gets no grass. removeBuilding() with
  // isBuy skips undoing the same steps.
  if (isBuy) {
    land_.selection().beginBuying(building);
    return;
  }
  if (view.getSpriteNode().visible()) land_.ground().setBuildingGrass(building, true);
  land_.pather().occupy(building, true);
  updateBuildingZOrder(building);
  updateWallFigure(building, true);
}

void MapObjects::showUnit(obj_t& unit, Point tile) {
  unit.tile = tile;
  unit.unitView().setPosition(tile);
  unit.unitView().setLand(land_);
}

// A hero enters none of the indexes here, and so removeHero() erases it from none.
void MapObjects::addHero(obj_t& hero, Point tile, bool showDeploy) {
  showUnit(hero, tile);
  hero.SetPosition(tile, true);
  land_.ground().addWaveAtTile(tile);
  if (showDeploy) hero.unitView().playSendAnimation();
}

void MapObjects::addSoldierAtTile(obj_t& unit, Point tile, bool alreadyPlaced) {
  if (alreadyPlaced) {
    // Handing the place back to the simulation would make a drawn battle differ from one that nobody watches.
    unit.gameObj().world_position.Set(land_.grids().tileToPixelCoords(tile));
  } else {
    unit.SetPosition(tile, true);
  }
  addAtkSoldier(unit, tile);
  unit.unitView().playSendAnimation();
  land_.ground().addWaveAtTile(tile);
}

void MapObjects::addSoldierAtTouch(obj_t& unit, Point world) { addAtkSoldier(unit, land_.tileAt(world)); }

void MapObjects::addAtkSoldier(obj_t& unit, Point tile) {
  showUnit(unit, tile);
  unit.canJump = false;
  objs_[unit.id()] = atkSoldiers_[unit.id()] = &unit;
  // The empty first argument stands for the earlier tile, which a unit that has just arrived does
  // not have.
  land_.pather().updateAtkSoldierTilePos({}, unit);
}

void MapObjects::addNpcAtHome(obj_t& npc, Point pixel, bool isCampSoldier) {
  const Point tile = land_.grids().pixelToTileCoords(pixel);
  // The simulation's position counts two to a tile, so tile (3.5, 4) is stored as (7, 8).
  npc.gameObj().vm_position.Set(tile * 2);
  showUnit(npc, tile);
  objs_[npc.id()] = &npc;
  if (isCampSoldier) defNPCs_[npc.id()] = &npc;
}

void MapObjects::onObjDead(obj_t& obj) {
  // A second report of the same death stops here, or targetBuildingCount_ would be lowered twice.
  if (obj.isGone()) return;
  obj.isBuilding() ? destroyBuilding(obj) : onSoldierDead(obj);
}

void MapObjects::destroyBuilding(obj_t& building) {
  updateWallFigure(building, false);
  land_.pather().setBuildingPathGrids(building, false);
  if (building.isTargetBuilding()) --targetBuildingCount_;
  objCleanup(building, false);
  // A fallen wall frees its path but stays in buildings_ and in the path finder's map of
  // buildings.
  if (building.is(WALL_TYPE)) return;
  land_.pather().setBuildingsMap(building, false);
  buildings_.erase(building.id());
}

void MapObjects::onSoldierDead(obj_t& unit) {
  // A fallen hero is neither marked gone nor erased; only removeHero() does away with it.
  if (unit.isHero()) return;
  // erase() tells whether the unit was an attacker. Those keep their view to play the death, while
  // any other unit loses it at once.
  const bool playsItsDeath = atkSoldiers_.erase(unit.id()) > 0;
  defSoldiers_.erase(unit.id());
  objCleanup(unit, !playsItsDeath);
}

void MapObjects::removeBuilding(obj_t& building, bool isBuy) {
  // Compares the object and not just the id, so a repeated call, or one for a tomb that was never
  // indexed, does nothing.
  if (getBuildingById(building.id()) != &building) return;
  land_.selection().forget(building);
  if (!isBuy) {
    land_.pather().occupy(building, false);
    land_.ground().setBuildingGrass(building, false);
    // A wall that is taken away, as one whose building is cancelled or in the stage editor, leaves its neighbours
    // without a joint toward the empty tile, as a fallen one does.
    updateWallFigure(building, false);
  }
  if (building.isTargetBuilding()) --targetBuildingCount_;
  buildings_.erase(building.id());
  objCleanup(building, true);
}

void MapObjects::removeHero(obj_t& hero) {
  land_.selection().forget(hero);
  hero.vm().RemoveFromParentAndCleanup();
  hero.markGone();
}

void MapObjects::removeNpcAtHome(obj_t& npc) {
  if (npc.isGone()) return;
  // Tells the simulation's side that the object is finished; the lines below clear only the map's
  // side.
  npc.gameObj().SetExpired();
  defNPCs_.erase(npc.id());
  objCleanup(npc, true);
}

void MapObjects::objCleanup(obj_t& obj, bool removeView) {
  if (removeView) obj.vm().RemoveFromParentAndCleanup();
  obj.markGone();
  objs_.erase(obj.id());
}

void updateBuildingZOrder(const obj_t& building) {
  Node& node = building.vm().getSpriteNode();
  // What stands lower on the screen has the smaller y and is drawn in front. A building at y 300
  // with height 80 gets -260, so a soldier at y 250 (-250) covers it and one at y 270 (-270) is
  // behind it.
  node.setZ(static_cast<int>(node.height() / 2 - node.y()));
}

void updateSoldierZOrder(const obj_t& unit) {
  Node& node = unit.vm().getSpriteNode();
  node.setZ(static_cast<int>(-node.y()));
}

}  // namespace stockade
