// Puts map objects together. The map owns what is made; the caller adds it through land.objects().
// A record that names no row is a ScriptError.
//
// The units and buildings of a battle are made for the simulation, through logic/battle/battlefield.h.
#pragma once

#include "logic/objects/character.h"
#include "village/land/obj.h"

namespace stockade::obj_factory {

// Without `createLogic` the logic building comes when its construction starts.
obj_t& createBuildingAtHome(land_t& land, const ObjDataPtr& record, bool createLogic);
obj_t& createBuildingAtBattle(land_t& land, const ObjDataPtr& record);

// A record of id 0 gets the next attacker's id.
obj_t& createSoldierAtBattle(land_t& land, const ArmyRow& row, UnitRecord record = {});
// For a unit that the simulation has made itself.
obj_t& createSoldierAtBattleByLogic(land_t& land, CLogicCharacter& unit);

obj_t& createNpcAtHome(land_t& land, const NpcRecord& record);

// The player's own hero is made at global::firstLv, if that is set, with the same share of its hit points.
obj_t& createHero(land_t& land, const HeroRecordPtr& record);
// With the next id of that side.
obj_t& createHero(land_t& land, const tHero& hero, bool isEnemy = false);

}  // namespace stockade::obj_factory
