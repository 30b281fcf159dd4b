/*
 * Spawns buildings, soldiers and heroes by having the avatar create the object and then setting it
 * on its tile.
 */
#include "logic/services.h"

#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/objects/hero.h"

namespace stockade {
namespace {

template <class Object>
Object& placed(Object& object, Point tile) {
  object.SetGridPosition(tile, true);
  return object;
}

}  // namespace

CLogicBuilding& UnitSpawner::spawnBuilding(CLogicAvatar& avatar, const ObjDataPtr& record) {
  return placed(avatar.createBuilding(record), toPoint({record->x, record->y}));
}

CLogicCharacter& UnitSpawner::spawnSoldier(CLogicAvatar& avatar, const ArmyRow& row, UnitRecord record, Point tile) {
  return placed(avatar.createCharacter(row, std::move(record)), tile);
}

// A revival comes through here with the fallen hero's record, so the new hero's constructor finds
// the revival marks in it.
CLogicHero& UnitSpawner::spawnHero(CLogicAvatar& avatar, const HeroRecordPtr& record, Point tile) {
  return placed(avatar.createHero(record), tile);
}

}  // namespace stockade
