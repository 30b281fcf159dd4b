/*
 * Converts the three forms in which a battle arrives, campaign stage, opponent and stored replay,
 * into the data for the simulation. Each entry point first turns the village into a list of
 * building objects and joins it with the bonuses to make the Battleground, then fills in what is
 * particular to its form. Live battles get an army and heroes; a replay gets its recorded actions
 * instead. Types and levels are resolved to config ids here.
 */
#include "logic/battle/unpack_battle.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/tables/heroes.h"
#include "foundation/constants/units.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// The level of the one army entry that bundles the called troops. Their own levels are not lost,
// as each stack in the bundle keeps the id of its row.
constexpr int kCastleBundleLevel = 2;

// Keeps an icon within 1 to 10: 0 becomes 1 and 14 becomes 10.
int validClanIcon(int icon) { return std::clamp(icon, 1, 10); }

// The hall is sent with a level but its sub type comes from the caller, since a campaign village
// has a goblin hall and a player's village a town hall.
objData unpackHall(const BattleHall& hall, int subType) {
  return {.id = hall.id,
          .buildingId = config::getBuildingConfigID(subType, hall.level),
          .is_building = std::nullopt,
          .x = hall.x,
          .y = hall.y,
          .gold_stored = hall.gold,
          .elixir_stored = hall.elixir,
          .PlayerBuildingId = hall.PlayerBuildingId};
}

objData unpackBuilding(const BattleBuilding& sent) {
  objData building{.id = sent.id,
                   .buildingId = config::getBuildingConfigID(sent.subType, sent.level),
                   .is_building = sent.state,
                   .left_build_time = 1,
                   .x = sent.x,
                   .y = sent.y,
                   .robbe_resource = sent.robbable,
                   .PlayerBuildingId = sent.PlayerBuildingId};
  switch (sent.subType) {
    case GOLDMINE_TYPE:
    case ELIXIRCOLLECTOR_TYPE:
    case DARKELIXIRCOLLECTOR_TYPE:
      // For a collector the lootable amount is also what it has produced, so the one number fills
      // two fields.
      building.producted_resource = sent.robbable;
      break;
    case GOLDSTROAGE_TYPE:
      building.gold_stored = sent.stored;
      break;
    case ELIXIRSTROAGE_TYPE:
      building.elixir_stored = sent.stored;
      break;
    case DARKELIXIRCOLLECTORSTORAGE_TYPE:
      building.dark_elixir_stored = sent.stored;
      break;
    default:
      // The cases above are the only ones with a field for stored resources, so an amount sent for
      // another building is refused rather than silently lost.
      require(sent.stored == 0, "This building shouldn't have resource!");
  }
  return building;
}

// The troops go into the last clan castle; without one they are dropped.
std::vector<ObjDataPtr> unpackVillage(const BattleVillage& village, int hallSubType,
                                      const std::vector<UnitStack>& castleTroops = {}) {
  // The hall always comes first in the list, before the buildings in the order they were sent.
  std::vector<ObjDataPtr> buildings{std::make_shared<objData>(unpackHall(village.hall, hallSubType))};
  ObjDataPtr castle;
  for (const BattleBuilding& building : village.buildings) {
    buildings.push_back(std::make_shared<objData>(unpackBuilding(building)));
    // This points to the object already in the list, so the troops added below show up there too.
    if (building.subType == ALLIANCE_CASTLE_TYPE) castle = buildings.back();
  }
  if (castle) {
    for (const UnitStack& troops : castleTroops)
      castle->unit.push_back({config::getArmyConfigID(troops.type, troops.lv), troops.count});
  }
  return buildings;
}

// The values are matched to the fields by position, so their order here must follow the order in
// which Battleground declares them.
Battleground unpackGround(std::vector<ObjDataPtr> buildings, const BattleBonuses& bonuses) {
  return {std::move(buildings), bonuses.attackerStars, bonuses.defenderStars, bonuses.attackerWishes,
          bonuses.defenderWishes};
}

// Own troops are filed under their type, called troops are collected into a single castle entry. A
// unit with an ownCount of 5 and a calledCount of 3 gives an entry of 5 under its type and a stack
// of 3 in the castle's bundle.
std::map<int, ArmyEntry> unpackAttackArmyList(const std::vector<AttackUnit>& units) {
  std::map<int, ArmyEntry> army;
  std::vector<UnitEntry> called;
  for (const AttackUnit& unit : units) {
    // Skipped before the lookup, so an id without troops is not checked against the table.
    if (unit.ownCount == 0 && unit.calledCount == 0) continue;
    // A called troop's id must name a row as well as an own troop's: the battle spawns it from that row, and a troop
    // that cannot be spawned is better refused here, before any scene opens, than in the middle of the battle.
    const ArmyRow* row = config::army_config().find(unit.armyId);
    require(row, "invalid nArmyId:{}", unit.armyId);
    if (unit.ownCount != 0) army[row->type_id] = {row->type_id, row->lv, unit.ownCount};
    if (unit.calledCount != 0) called.push_back({unit.armyId, unit.calledCount});
  }
  // The count is 1 however many troops are inside, and without called troops there is no castle
  // entry.
  if (!called.empty()) army[ARMY_ALLIANCE_CASTLE] = {ARMY_ALLIANCE_CASTLE, kCastleBundleLevel, 1, std::move(called)};
  return army;
}

// The player's own hero stays at home while it is hurt.
std::vector<tHero> unpackAttackHeroList(std::vector<tHero> heroes) {
  // Full health is the hp of the army row that the hero's config row points to: at 1000, a hero
  // with 999 is removed and one with 1000 goes. Heroes of another BelongType go whatever their hit
  // points.
  std::erase_if(heroes, [](const tHero& hero) {
    return hero.BelongType == HERO_SELF &&
           hero.hp < config::army_config().at(config::hero_config().at(hero.HeroConfigId).army_id).hp;
  });
  return heroes;
}

}  // namespace

battleData unpackCampaignBattle(const SingleBattleReply& reply) {
  // No castle troops are passed, and of the bonuses only the attacker's are set.
  battleData data{unpackGround(unpackVillage(reply.village, GOBLIN_MAIN_BUILDING_TYPE),
                               {.attackerStars = reply.stars, .attackerWishes = reply.wishes})};
  data.army = unpackAttackArmyList(reply.army);
  data.attHero = unpackAttackHeroList(reply.heroes);
  return data;
}

battleData unpackOpponentBattle(const OpponentBattle& battle, BattleMode mode) {
  battleData data{unpackGround(unpackVillage(battle.village, TOWNHALL_TYPE, battle.castleTroops), battle.bonuses)};
  data.battleMode = mode;
  data.army = unpackAttackArmyList(battle.army);
  data.attHero = unpackAttackHeroList(battle.attackingHeroes);
  // The defending heroes are taken as sent; the check for hurt heroes applies to the attacking
  // side alone.
  data.tHeros = battle.defendingHeroes;
  data.targetPlayerId = battle.playerId;
  data.targetPlayerName = battle.name;
  data.targetPlayerLv = battle.level;
  data.targetPhoto = battle.photo;
  data.targetClanId = battle.clanId;
  data.targetClanIcon = validClanIcon(battle.clanIcon);
  data.targetClanName = battle.clanName;
  data.stakes = battle.stakes;
  return data;
}

replayData unpackReplay(const StoredBattle& battle) {
  replayData data{unpackGround(unpackVillage(battle.village, TOWNHALL_TYPE), battle.bonuses), battle.attacker,
                  battle.defender};
  // Goes through pointers so that the icons are changed in data itself and not in copies.
  for (ReplaySide* side : {&data.attacker, &data.defender}) side->clanIcon = validClanIcon(side->clanIcon);
  data.actionsData = battle.actions;
  data.isOnline = battle.isOnline;
  for (replayAction& action : data.actionsData) {
    // A recorded deployment names its troop by type and level, so its row id is looked up here.
    if (action.type == C2S_SEND_ARMY) action.armyID = config::getArmyConfigID(action.armyType, action.armyLevel);
  }
  return data;
}

}  // namespace stockade
