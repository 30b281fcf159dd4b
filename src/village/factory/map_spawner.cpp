/*
 * Answers the simulation's requests for units in a battle by having the factory make the map
 * object, placing it on the land and handing back the logic object behind it. The factory comes
 * first in each case, since both the placing and the returned reference need its object.
 */
#include "village/factory/map_spawner.h"

#include "logic/objects/building.h"
#include "logic/objects/hero.h"
#include "village/factory/obj_factory.h"
#include "village/land/home_layout.h"
#include "village/land/land.h"
#include "village/presentation/game_hero.h"

namespace stockade {

CLogicBuilding& MapSpawner::spawnBuilding(CLogicAvatar&, const ObjDataPtr& record) {
  obj_t& obj = obj_factory::createBuildingAtBattle(land_, record);
  land_.objects().addBuilding(obj);
  CLogicBuilding& building = *obj.gameObj().GetLogicObject()->asBuilding();
  // A tomb that found no room is not shown, but the simulation is the same whether or not it is watched.
  if (obj.isGone()) building.SetGridPosition(toPoint(obj.origin()), true);
  return building;
}

CLogicCharacter& MapSpawner::spawnSoldier(CLogicAvatar&, const ArmyRow& row, UnitRecord record, Point tile) {
  obj_t& obj = obj_factory::createSoldierAtBattle(land_, row, std::move(record));
  land_.objects().addSoldierAtTile(obj, tile);
  return *obj.gameObj().GetLogicObject()->asCharacter();
}

CLogicHero& MapSpawner::spawnHero(CLogicAvatar&, const HeroRecordPtr& record, Point tile) {
  obj_t& obj = obj_factory::createHero(land_, record);
  // The last argument is true just for an enemy hero that was not created by a relive.
  land_.objects().addHero(obj, tile, record->bIsEnemy && !record->bIsCreateByRelive);
  // Runs once the hero is on the map: an enemy goes to war, one of the village's side is tied to
  // its station.
  record->bIsEnemy ? obj.hero().SendToWar() : linkHeroToStation(obj);
  return *obj.gameObj().GetLogicObject()->asHero();
}

}  // namespace stockade
