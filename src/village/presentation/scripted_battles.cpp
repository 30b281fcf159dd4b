#include "village/presentation/scripted_battles.h"

#include <memory>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/tables/heroes.h"
#include "config/tables/tutorial_scenes.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/battle/unpack_battle.h"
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

}  // namespace

battleData MakeBattleData(const GuideBattleRow& row, BattleMode mode) {
  OpponentBattle battle{.name = row.target_name};
  int id = 0;
  int station = 0;  // The first hero's dais, where the defending heroes stand.
  for (const GuideBattleBuilding& building : row.buildings) {
    const BuildingRow& config = config::buildings().at(building.building_id);
    ++id;
    if (config.sub_type == HERO_STATION && station == 0) station = id;
    if (config.sub_type == TOWNHALL_TYPE) {
      battle.village.hall = {config.level, id, building.x, building.y, building.gold, building.elixir, id};
    } else {
      battle.village.buildings.push_back(
          {config.sub_type, config.level, id, building.x, building.y, 0, building.gold + building.elixir, 0, id});
    }
  }
  for (const GuideBattleHero& hero : row.atkHeros) battle.attackingHeroes.push_back(MakeAHeroData(hero, 0));
  // A defender needs a dais to stand on.
  if (station != 0) {
    for (const GuideBattleHero& hero : row.heros) battle.defendingHeroes.push_back(MakeAHeroData(hero, station));
  }
  return unpackOpponentBattle(battle, mode);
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
