/*
 * Puts the forces and bonuses of a battle on the map. layOutBattle and layOutReplay prepare the
 * ground and share applyBonuses; deployTroop and deployHero then add attackers one at a time, each
 * with a fresh id from the village.
 */
#include "logic/battle/battlefield.h"

#include "logic/battle/recorder.h"
#include "logic/objects/building.h"
#include "logic/objects/hero.h"
#include "logic/village.h"

namespace stockade {
namespace {

// The order decides how raised hit points are rounded.
void applyBonuses(CLogicVillage& village, const Battleground& ground) {
  // The flag is true for the attacker's bonuses. The attacker's stars come first but the
  // defender's wishes do, so the two pairs must not be brought into line.
  for (const tStar& star : ground.tAttStar) village.AddStar(star, true);
  for (const tStar& star : ground.tDefStar) village.AddStar(star, false);
  for (const int wish : ground.tDefWish) village.AddWish(wish, false);
  for (const int wish : ground.tAttWish) village.AddWish(wish, true);
}

}  // namespace

void layOutBattle(CLogicAvatar& avatar, const battleData& battle) {
  CLogicVillage& village = avatar.GetVillage();
  CBattleRecorder& recorder = avatar.GetBattleRecorder();
  recorder.SetBattleMode(battle.battleMode);
  recorder.SetRevengeMode(battle.isRevenge);

  for (const ObjDataPtr& record : battle.buildingsData) {
    const CLogicBuilding& building = avatar.spawner().spawnBuilding(avatar, record);
    if (building.GetBuildingType() == BUILDING_TYPE_TOMB) recorder.tallies().countStandingTomb();
  }
  village.SplitArea();
  for (const tHero& hero : battle.tHeros) {
    // The hero's place is found by a building's id, so the buildings have to be placed before this
    // loop.
    const Point tile = village.GenBuildingPointById(hero.HeroBuildingId).tile;
    const HeroRecordPtr record = makeHeroRecord(hero, village.GenDefSoldierId());
    // False stands for the defender's side; deployHero passes true.
    recorder.tallies().CalBattleHero(false, avatar.spawner().spawnHero(avatar, record, tile));
  }
  // Comes last, when the buildings and defending heroes stand but no attacker has been dropped by
  // deployTroop or deployHero.
  applyBonuses(village, battle);
}

void layOutReplay(CLogicAvatar& avatar, const replayData& replay) {
  for (const ObjDataPtr& record : replay.buildingsData) {
    avatar.spawner().spawnBuilding(avatar, std::make_shared<objData>(*record));
  }
  applyBonuses(avatar.GetVillage(), replay);
  // Hands over the logged actions; from then on CLogicAvatar::StepFrame has the recorder play the
  // drops before each frame's ticks.
  avatar.GetBattleRecorder().StartReplay(replay.actionsData);
  avatar.GetVillage().SplitArea();
}

CLogicCharacter& deployTroop(CLogicAvatar& avatar, const ArmyEntry& entry, Point tile) {
  const ArmyRow& row = config::getArmyConfig(entry.type, entry.lv);
  CLogicCharacter& unit =
      avatar.spawner().spawnSoldier(avatar, row, {avatar.GetVillage().GenAtkSoldierId(), entry.unit}, tile);
  // An entry of this type is spawned like the others but is not tallied here.
  if (entry.type != ARMY_ALLIANCE_CASTLE) {
    avatar.GetBattleRecorder().tallies().CalBattleArmy(true, false, entry.type, entry.lv);
  }
  return unit;
}

CLogicHero& deployHero(CLogicAvatar& avatar, const tHero& hero, Point tile) {
  const HeroRecordPtr record = makeHeroRecord(hero, avatar.GetVillage().GenAtkSoldierId());
  CLogicHero& placed = avatar.spawner().spawnHero(avatar, record, tile);
  // The tally reads the placed hero, so it follows the spawn.
  avatar.GetBattleRecorder().tallies().CalBattleHero(true, placed);
  return placed;
}

}  // namespace stockade
