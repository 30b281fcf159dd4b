#include "village/presentation/scripted_battles.h"

#include <memory>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/tables/heroes.h"
#include "config/tables/tutorial_scenes.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "session/account/account.h"
#include "session/arena/arena.h"
#include "session/battle/battle_state.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/village/home.h"
#include "village/presentation/game_state_control.h"

namespace stockade {
namespace {

constexpr int kExaminerBattle = 4;
constexpr int kStarsThatPass = 2;
// Apart from the numbers that the server gives buildings, which count up from 1.
constexpr int kFirstBuildingId = -20000;
constexpr int kScriptedYield = 100;

// Unnamed, a hero bears the player's name.
tHero MakeAHeroData(const GuideBattleHero& entry, int station) {
  const HeroRow& config = config::hero_config().at(entry.config_id);
  return {.Name = entry.name.value_or(resmng::g_bind_name),
          .BelongType = entry.belong_type,
          .HeroConfigId = entry.config_id,
          .HaloConfigId = config.halo_type,
          .hp = static_cast<int>(config::army_config().at(config.army_id).hp),
          .HeroBuildingId = station};
}

// A scripted village stands finished, its stores holding what the row gives them and every yard a full yield.
objData MakeABuildingData(int id, const GuideBattleBuilding& building) {
  return {.id = id,
          .buildingId = building.building_id,
          .is_building = STATE_NORMAL,
          .left_build_time = 0,
          .x = building.x,
          .y = building.y,
          .gold_stored = building.gold,
          .elixir_stored = building.elixir,
          .producted_resource = kScriptedYield,
          .PlayerBuildingId = id};  // A battle finds a hero's dais by the owner's number.
}

}  // namespace

battleData MakeBattleData(const GuideBattleRow& row, BattleMode mode) {
  battleData data;
  data.battleMode = mode;
  data.targetPlayerName = row.target_name;
  int id = kFirstBuildingId;
  int station = 0;  // The first hero's dais, where the defending heroes stand.
  for (const GuideBattleBuilding& building : row.buildings) {
    if (station == 0 && config::buildings().at(building.building_id).sub_type == HERO_STATION) station = id;
    data.buildingsData.push_back(std::make_shared<objData>(MakeABuildingData(id++, building)));
  }
  for (const GuideBattleHero& hero : row.atkHeros) data.attHero.push_back(MakeAHeroData(hero, 0));
  // Without a dais, the battle places the defenders by the village's landmark.
  for (const GuideBattleHero& hero : row.heros) data.tHeros.push_back(MakeAHeroData(hero, station));
  return data;
}

battleData examinerBattleOf(AttackForces forces) {
  battleData data = MakeBattleData(config::guide_battle_config().at(kExaminerBattle), BATTLE_MODE_ARENA);
  data.army = std::move(forces.army);
  // The examiner meets the player's heroes as they are meant to be, at full health, hurt or not.
  for (const tHero& hero : forces.heroes) {
    data.attHero.push_back(
        MakeAHeroData({.config_id = hero.HeroConfigId, .belong_type = hero.BelongType, .name = hero.Name}, 0));
  }
  data.targetPlayerLv = 1;
  return data;
}

void guide::ToArenaBattle() {
  auto data = std::make_shared<battleData>(examinerBattleOf(global::getArmyFromHomeData(true)));
  scenes::landClose();
  global::toOwnHome = false;
  scenes::landOpen({data, [] { global::homeData.isOther = true; },
                    [] {
                      CClientAvatar::Instance().GetBattleRecorder().SetNotSendReport(true, [](int stars) {
                        if (stars >= kStarsThatPass) resmng::sendGsData(gamesvr::packFinishNPCChallenge());
                      });
                      guide::Achieve(GUIDE_ADDSCENE, "ui_battle");
                    }});
}

}  // namespace stockade
