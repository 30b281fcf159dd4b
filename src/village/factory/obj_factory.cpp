/*
 * Assembles map objects from records, rows or logic units. The land adopts the object first, then
 * it gets its view, and its presentation is created on top of that; at home, buildings and
 * villagers also get an AI that fits their type. In battle the effects of a weapon are read ahead,
 * and a hero's pending level is applied to the record before anything is built from it.
 */
#include "village/factory/obj_factory.h"

#include <cmath>

#include "session/village/heroes.h"
#include "village/ai/army_upgrade.h"
#include "village/ai/npc_camp_soldier.h"
#include "village/ai/npc_idler.h"
#include "village/ai/npc_workerman.h"
#include "village/ai/soldier_producer.h"
#include "village/ai/spell_producer.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_character.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade::obj_factory {
namespace {

// The land owns the object before the view is set, so the returned reference stays good after this
// function ends.
obj_t& shownBuilding(land_t& land, const ObjDataPtr& record) {
  obj_t& obj = land.objects().adopt(std::make_unique<obj_t>(land, record));
  obj.setView(makeBuildingView(record, land.infoNode(), land.floorNode()));
  return obj;
}

obj_t& shownFigure(std::unique_ptr<obj_t> made) {
  // The land is fetched through `made` before the pointer is moved into it; afterwards `made` is
  // empty and only `obj` may be used.
  obj_t& obj = made->land().objects().adopt(std::move(made));
  obj.setView(std::make_unique<vm_move_npc_t>(*obj.armyConfig, obj.isHero()));
  return obj;
}

// Each kind's creation function always makes an object of that kind.
template <class Presentation>
Presentation& present(PresentationKind kind, obj_t& obj) {
  // The cast is unchecked, so `Presentation` must be the class that belongs to `kind`.
  return static_cast<Presentation&>(*obj.land().control().GetGameObjectManager().CreateObject(kind, obj));
}

// Types without a case get the plain base AI, so a home building always has one and initState can
// be called on it unasked.
std::unique_ptr<ai_base_t> buildingAi(land_t& land, BuildingSubType subType) {
  switch (subType) {
    case BARRACKS_TYPE:
      return std::make_unique<ai_soldier_producer_t>(land);
    case LABORATORY_TYPE:
      return std::make_unique<ai_army_upgrade_t>(land);
    case TOWNHALL_TYPE:
      return std::make_unique<ai_idler_controller_t>(land);
    case SPELLFACTORY_TYPE:
      return std::make_unique<ai_spell_producer_t>(land);
    default:
      return std::make_unique<ai_base_t>(land);
  }
}

// Idlers and builders have one fixed row each, whatever type and level the record names; the three
// soldier kinds are looked up by both.
const ArmyRow& rowOf(const NpcRecord& npc) {
  switch (npc.npctype) {
    case NPC_IDLER:
      return config::army_config().at(kVillagerArmyId);
    case NPC_WORKERMAN:
      return config::army_config().at(kBuilderArmyId);
    case NPC_CAMPSOLDIER:
    case NPC_SENDSOLDIER:
    case NPC_RECEIVESOLDIER:
      return config::getArmyConfig(npc.type_id, npc.level);
  }
  // Reached only by a value outside the listed kinds, as each case returns.
  fail("createNpcAtHome(): no such type");
}

std::unique_ptr<ai_base_t> npcAi(land_t& land, const NpcRecord& npc) {
  // Comes before the check for a home, because an idler may have none; every other kind is given
  // its home by reference and so must have one.
  if (npc.npctype == NPC_IDLER) return std::make_unique<ai_npc_idler_t>(land);
  require(npc.home, "createNpcAtHome(): no home");
  if (npc.npctype == NPC_WORKERMAN) return std::make_unique<ai_npc_workerman_t>(land, *npc.home);
  return std::make_unique<ai_npc_camp_soldier_t>(land, *npc.home);
}

// What a weapon on the field fires and what its hits show, read ahead as it takes the field.
void readWeaponAhead(land_t& land, const ArmyRow* weapon) {
  // A null row stands for an object without a weapon, which has nothing to read.
  if (!weapon) return;
  CGraphicObjectManager& effects = land.control().GetGraphicObjectManager();
  for (const std::string* effect : {&weapon->attack_effect, &weapon->hurt_effect, &weapon->spell_effect}) {
    effects.readEffectAhead(*effect);
  }
}

void takePendingLevel(HeroRecord& hero) {
  // Takes the level and clears it in one step, so it serves one hero only. The caller must have
  // checked that it is set, since an empty optional is dereferenced here.
  const int level = *std::exchange(global::firstLv, std::nullopt);
  const HeroRow* row = global::getHeroConfigByTypeAndLevel(hero.configData->type, level);
  require(row, "no hero of type {} has level {}", hero.configData->type, level);
  // The share is taken before setHeroConfig changes the row it is measured against, and 1.0 keeps
  // the division from being a whole one. With 150 of 200 points it is 0.75; if the new row has
  // 301, the hero gets 225.75, rounded to 226.
  const double health = 1.0 * hero.hp / hero.armyConfig->hp;
  hero.setHeroConfig(row->id);
  // The record's hit points are whole, as the server keeps and sends them, so the share is rounded to the nearest.
  hero.hp = static_cast<int>(std::lround(hero.armyConfig->hp * health));
}

}  // namespace

obj_t& createBuildingAtHome(land_t& land, const ObjDataPtr& record, bool createLogic) {
  obj_t& obj = shownBuilding(land, record);
  obj.setAi(buildingAi(land, obj.getBuildingType()));
  auto& building = present<CGameBuilding>(GAMEBUILDING, obj);
  if (createLogic) building.CreateLogicObjectHome();
  // Last, because an AI's start may already use the view and the state of the object; the spell
  // factory's, for one, sets its tips on the building view.
  obj.ai()->initState();
  return obj;
}

obj_t& createBuildingAtBattle(land_t& land, const ObjDataPtr& record) {
  obj_t& obj = shownBuilding(land, record);
  present<CGameBuilding>(GAMEBUILDING, obj).CreateLogicObject();
  readWeaponAhead(land, obj.armyConfig);
  return obj;
}

obj_t& createSoldierAtBattle(land_t& land, const ArmyRow& row, UnitRecord record) {
  // Must happen before the record is moved into the new character, which carries the id on to the
  // map object.
  if (record.id == 0) record.id = land.village().GenAtkSoldierId();
  return createSoldierAtBattleByLogic(land, land.avatar().createCharacter(row, std::move(record)));
}

obj_t& createSoldierAtBattleByLogic(land_t& land, CLogicCharacter& unit) {
  // Id and row come from the unit, so the map object and the logic object go by the same ones.
  obj_t& obj = shownFigure(std::make_unique<obj_t>(land, unit.GetId(), unit.GetLogicData()));
  present<CGameCharacter>(GAMECHARACTER, obj).SetLogicObject(unit);
  readWeaponAhead(land, &unit.GetLogicData());
  return obj;
}

obj_t& createNpcAtHome(land_t& land, const NpcRecord& record) {
  const ArmyRow& row = rowOf(record);
  // Villagers draw their ids from the defenders' counter, as heroes that are not enemies do in the
  // overload for tHero.
  obj_t& obj = shownFigure(std::make_unique<obj_t>(land, land.village().GenDefSoldierId(), row));
  obj.npc = record;
  obj.canJump = true;
  obj.setAi(npcAi(land, record));
  present<CGameCharacter>(GAMECHARACTER, obj);
  return obj;
}

obj_t& createHero(land_t& land, const HeroRecordPtr& record) {
  // The pending level is the player's, and no other village's hero may take it.
  const bool isPlayers = record->BelongType == HERO_SELF && land.isOwnHome();
  // Has to precede shownFigure: the object is made from this record and the view from its army
  // row, so a later change would leave the old level's figure on show.
  if (isPlayers && global::firstLv) takePendingLevel(*record);

  obj_t& obj = shownFigure(std::make_unique<obj_t>(land, record));
  present<CGameHero>(GAMEHERO, obj);
  // In the player's own village nothing is read ahead for a hero.
  if (!land.isOwnHome()) readWeaponAhead(land, obj.armyConfig);
  vm_move_npc_t& view = obj.unitView();
  view.setHp(obj.armyConfig->hp, obj.hp);
  view.ShowNameAndLevel(record->Name, obj.armyConfig->lv);
  view.beHurt(0, record->bIsEnemy);
  return obj;
}

obj_t& createHero(land_t& land, const tHero& hero, bool isEnemy) {
  CLogicVillage& village = land.village();
  // Only the side decides which counter gives the id; everything else is left to the overload
  // above.
  return createHero(land, makeHeroRecord(hero, isEnemy ? village.GenAtkSoldierId() : village.GenDefSoldierId()));
}

}  // namespace stockade::obj_factory
