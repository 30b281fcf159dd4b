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

// An attacker without a name bears the player's; a defender without a dais to stand on stays out.
TEST_F(ScriptedBattles, HeroesTakeThePlayersNameAndNeedADais) {
  resmng::g_bind_name = "Ann";
  GuideBattleRow row{.id = 9, .target_name = "Camp"};
  row.buildings = {{.building_id = kTownHall, .x = 20, .y = 20}};
  row.atkHeros = {{.config_id = kStartingHero, .belong_type = HERO_SELF}};
  row.heros = {{.config_id = kStartingHero, .belong_type = HERO_SELF, .name = "Guard"}};

  const battleData bare = MakeBattleData(row, BATTLE_MODE_PVE);
  ASSERT_THAT(bare.attHero, SizeIs(1));
  EXPECT_EQ(bare.attHero.front().Name, "Ann");
  EXPECT_EQ(bare.attHero.front().hp, fullHp(kStartingHero));
  EXPECT_TRUE(bare.tHeros.empty());

  row.buildings.push_back({.building_id = kDais, .x = 26, .y = 17});
  const battleData defended = MakeBattleData(row, BATTLE_MODE_PVE);
  ASSERT_THAT(defended.tHeros, SizeIs(1));
  EXPECT_EQ(defended.tHeros.front().Name, "Guard");
  EXPECT_EQ(defended.tHeros.front().HeroBuildingId, 2);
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
