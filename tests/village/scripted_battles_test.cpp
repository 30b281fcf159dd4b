#include "village/presentation/scripted_battles.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/tables/heroes.h"
#include "config/tables/tutorial_scenes.h"
#include "session/account/account.h"
#include "tests/support/village/test_home.h"

namespace stockade {
namespace {

using ::testing::SizeIs;

constexpr int kExaminerBattle = 4;
constexpr int kStartingHero = 5;
constexpr int kTownHall = 10002;
constexpr int kDais = 12801;

int fullHp(int heroConfigId) {
  return static_cast<int>(config::army_config().at(config::hero_config().at(heroConfigId).army_id).hp);
}

class ScriptedBattles : public TestHome {};

// The examiner's village is defended by its hero, who stands on the village's dais at full health.
TEST_F(ScriptedBattles, TheExaminerDefendsFromTheDais) {
  const battleData battle = MakeBattleData(config::guide_battle_config().at(kExaminerBattle), BATTLE_MODE_ARENA);
  ASSERT_THAT(battle.tHeros, SizeIs(1));
  const tHero& examiner = battle.tHeros.front();
  EXPECT_FALSE(examiner.Name.empty());
  EXPECT_EQ(examiner.hp, fullHp(examiner.HeroConfigId));
  const auto dais = std::ranges::find(battle.buildingsData, examiner.HeroBuildingId, &objData::id);
  ASSERT_NE(dais, battle.buildingsData.end());
  EXPECT_EQ(config::buildings().at((*dais)->buildingId).sub_type, HERO_STATION);
}

// An attacker without a name bears the player's; a defender stands on the row's dais, or by the landmark without one.
TEST_F(ScriptedBattles, HeroesTakeThePlayersNameAndStandOnTheDais) {
  resmng::g_bind_name = "Ann";
  GuideBattleRow row{.id = 9, .target_name = "Camp"};
  row.buildings = {{.building_id = kTownHall, .x = 20, .y = 20}};
  row.atkHeros = {{.config_id = kStartingHero, .belong_type = HERO_SELF}};
  row.heros = {{.config_id = kStartingHero, .belong_type = HERO_SELF, .name = "Guard"}};

  const battleData bare = MakeBattleData(row, BATTLE_MODE_PVE);
  ASSERT_THAT(bare.attHero, SizeIs(1));
  EXPECT_EQ(bare.attHero.front().Name, "Ann");
  EXPECT_EQ(bare.attHero.front().hp, fullHp(kStartingHero));
  ASSERT_THAT(bare.tHeros, SizeIs(1));
  EXPECT_EQ(bare.tHeros.front().HeroBuildingId, 0);

  row.buildings.push_back({.building_id = kDais, .x = 26, .y = 17});
  const battleData defended = MakeBattleData(row, BATTLE_MODE_PVE);
  ASSERT_THAT(defended.tHeros, SizeIs(1));
  EXPECT_EQ(defended.tHeros.front().Name, "Guard");
  EXPECT_EQ(defended.tHeros.front().HeroBuildingId, -19999);
}

// Every building of a scripted battle stands finished, numbered down from -20000 apart from the server's own, with the
// row's gold and elixir in store and its yield of 100 waiting, whatever kind of building holds them.
TEST_F(ScriptedBattles, BuildingsStandFinishedWithTheRowsStores) {
  GuideBattleRow row{.id = 9, .target_name = "Camp"};
  row.buildings = {{.building_id = kTownHall, .x = 20, .y = 20, .gold = 500, .elixir = 400},
                   {.building_id = 10301, .x = 24, .y = 16},
                   {.building_id = 12901, .x = 26, .y = 26, .gold = 300, .elixir = 200}};
  const battleData battle = MakeBattleData(row, BATTLE_MODE_PVE);
  ASSERT_THAT(battle.buildingsData, SizeIs(3));
  struct Expected {
    int id, buildingId, x, y, gold, elixir;
  };
  const Expected expected[] = {
      {-20000, kTownHall, 20, 20, 500, 400}, {-19999, 10301, 24, 16, 0, 0}, {-19998, 12901, 26, 26, 300, 200}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const objData& building = *battle.buildingsData[i];
    SCOPED_TRACE(building.buildingId);
    EXPECT_EQ(building.id, expected[i].id);
    EXPECT_EQ(building.buildingId, expected[i].buildingId);
    EXPECT_EQ(building.x, expected[i].x);
    EXPECT_EQ(building.y, expected[i].y);
    EXPECT_EQ(building.gold_stored, expected[i].gold);
    EXPECT_EQ(building.elixir_stored, expected[i].elixir);
    EXPECT_EQ(building.is_building, STATE_NORMAL);
    EXPECT_EQ(building.left_build_time, 0);
    EXPECT_EQ(building.producted_resource, 100);
    EXPECT_EQ(building.dark_elixir_stored, 0);
    EXPECT_FALSE(building.robbe_resource);
  }
  EXPECT_EQ(battle.targetPlayerName, "Camp");
  EXPECT_EQ(battle.targetPlayerLv, 1);
  EXPECT_TRUE(battle.tAttStar.empty());
  EXPECT_TRUE(battle.tDefWish.empty());
}

// Every row that the table ships can be fought.
TEST_F(ScriptedBattles, EveryShippedRowMakesABattle) {
  for (const GuideBattleRow& row : config::guide_battle_config()) {
    SCOPED_TRACE(row.id);
    EXPECT_NO_THROW(MakeBattleData(row, BATTLE_MODE_PVE));
  }
}

// The examiner meets the player's troops and every hero at full health; with no troops, the heroes fight alone.
TEST_F(ScriptedBattles, TheExaminerMeetsThePlayersHeroesAtFullHealth) {
  tHero hurt{.Name = "Ann", .BelongType = HERO_SELF, .HeroConfigId = kStartingHero, .hp = 1};
  const battleData alone = examinerBattleOf({{}, {hurt}});
  EXPECT_TRUE(alone.army.empty());
  ASSERT_THAT(alone.attHero, SizeIs(1));
  EXPECT_EQ(alone.attHero.front().Name, "Ann");
  EXPECT_EQ(alone.attHero.front().HeroConfigId, kStartingHero);
  EXPECT_EQ(alone.attHero.front().hp, fullHp(kStartingHero));

  const battleData armed = examinerBattleOf({{{1, {1, 2, 7, {}}}}, {}});
  ASSERT_EQ(armed.army.count(1), 1u);
  EXPECT_EQ(armed.army.at(1).count, 7);
  EXPECT_TRUE(armed.attHero.empty());
}

}  // namespace
}  // namespace stockade
