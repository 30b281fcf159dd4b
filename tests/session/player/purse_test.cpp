/*
 * Covers what the player can gain and spend: resources, gems, builders, housing, and experience
 * that turns into levels. At home, credits and spends go to the village's storages, with
 * FakeVillage in their place; away from home they change only the player's own copy, which
 * RefResource has to fill first. An AmountResult pairs success with a number whose meaning depends
 * on the call, such as the room left or the amount lacking.
 */
#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include "config/tables/buildings.h"
#include "config/tables/levels.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "session/listeners/sounds.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

TEST(Purse, ACreditOrSpendIsAllOrNothingUnlessForced) {
  // The fake storage starts at 300 of 1000, so the room is 700. A credit of 800 is refused whole,
  // or fills the storage when forced; a spend of 400 is refused even when forced. INT_MAX would
  // overflow if it were simply added to 300.
  const struct {
    int amount;
    bool force;
    AmountResult result;
    int storedAfter;
  } cases[] = {{500, false, {true, 500}, 800}, {800, false, {false, 700}, 300}, {800, true, {false, 700}, 1000},
               {-400, true, {false, 0}, 300},  {-300, false, {true, -300}, 0},  {INT_MAX, false, {false, 700}, 300}};
  TestSession game;
  for (const auto& [amount, force, result, storedAfter] : cases) {
    // Built anew for each case, so that every one starts from 300.
    FakeVillage village;
    EXPECT_EQ(g_mainPlayer.addGold(amount, force), result) << amount;
    EXPECT_EQ(village.stocks[COST_GOLD].stored, storedAfter) << amount;
  }

  FakeVillage village;
  // The tip names the 700 that went in, not the 900 offered.
  g_mainPlayer.AddResource(COST_ELIXIR, 900, true);
  EXPECT_THAT(game.takeTips(), testing::ElementsAre(text("getGoldElixirs", 700)));
}

TEST(Purse, AwayFromHomeItWorksOnWhatItLastSaw) {
  for (const auto& [mode, isOther] :
       {std::pair(VILLAGEMODE_BATTLE, false), {VILLAGEMODE_REPLAY, false}, {VILLAGEMODE_VISIT, true}}) {
    TestSession game;
    FakeVillage village;
    // Takes the copy of 300 of 1000 while still at home. The village's stock is then changed to 5
    // of 9, so a read from the wrong place would show.
    g_mainPlayer.RefResource();
    village.villageMode = mode;
    global::homeData.isOther = isOther;
    village.stocks[COST_GOLD] = {5, 9};

    // Away from home the copy may fall below zero, here to 300 - 350 = -50, while a credit still
    // stops at the capacity.
    g_mainPlayer.AddResource(COST_GOLD, -350);
    EXPECT_EQ(g_mainPlayer.GetResource(COST_GOLD), (ResourceStock{-50, 1000}));
    g_mainPlayer.AddResource(COST_GOLD, 5000);
    EXPECT_TRUE(g_mainPlayer.getStorageIsFull(COST_GOLD));
    EXPECT_EQ(village.stocks[COST_GOLD].stored, 5);
  }
}

TEST(Purse, PricesAreHeldAgainstTheirOwnCurrency) {
  TestSession game;
  FakeVillage village;
  g_mainPlayer.gem_ = 12;
  EXPECT_FALSE(g_mainPlayer.addGems(-13));
  // With 12 gems held, a price of 30 is 18 short.
  EXPECT_EQ(g_mainPlayer.hasEnoughResource(COST_GEMS, 30), (AmountResult{false, 18}));
  EXPECT_EQ(g_mainPlayer.hasResourceByCostConfig({.gold = 300, .elixir = 900}), (AmountResult{true, 0}));
  EXPECT_EQ(g_mainPlayer.hasResourceByCostConfig({.dark_elixir = 301, .gem = 1}), (AmountResult{false, 1}));
  // A price that names no currency is an error, and so are gems passed to addResource.
  EXPECT_THROW(g_mainPlayer.hasResourceByCostConfig({}), ScriptError);
  EXPECT_THROW(g_mainPlayer.addResource(COST_GEMS, 1), ScriptError);
}

TEST(Purse, BuildersAndHousingStayWithinTheirBounds) {
  TestSession game;
  g_mainPlayer.addBuilder();
  {
    CapturedLog log;
    // The only builder is already free, so freeing one more is refused with a log line and both
    // counts stay at 1.
    EXPECT_FALSE(g_mainPlayer.freeBuilder());
    EXPECT_THAT(log.lines, testing::ElementsAre("所有的工人都是空闲的，不能再空闲了"));
  }
  EXPECT_EQ(std::pair(g_mainPlayer.builderFree_, g_mainPlayer.builderAmount_), std::pair(1, 1));
  EXPECT_TRUE(g_mainPlayer.useBuilder());
  EXPECT_FALSE(g_mainPlayer.useBuilder());

  g_mainPlayer.maxPopulation_ = 20;
  // After 3 of 20 places are taken, -5 would lead below zero and 18 would make 21, so both are
  // refused.
  EXPECT_EQ(g_mainPlayer.addPopulation(3), (AmountResult{true, 17}));
  EXPECT_FALSE(g_mainPlayer.addPopulation(-5));
  EXPECT_FALSE(g_mainPlayer.addPopulation(18));
  // Troops in training come on top of the 3 housed: 16 more leave one place, and the next leaves
  // none. Here the flag turns true only once the places are full.
  EXPECT_EQ(g_mainPlayer.addTrainPopulation(16), (AmountResult{false, 1}));
  EXPECT_EQ(g_mainPlayer.addTrainPopulation(1), (AmountResult{true, 0}));
}

TEST(Levels, ExperienceCarriesOverUntilTheTownHallAllowsNoMore) {
  struct Sounds : Listening<SoundListener> {
    void PlayerUpgrade() override { ++played; }
    int played = 0;
  } sounds;
  const auto need = [](int level) { return config::upexp().at(level).up_exp; };
  const int top = global::town_level_limit_hero(1).value();

  // Pays for two levels exactly, so the 1 held at the start is carried to level 3, with one sound
  // for each level gained.
  EXPECT_EQ(player_t::upgradeLv(1, 1, need(1) + need(2), 9), (LevelProgress{3, 1, false}));
  EXPECT_EQ(std::exchange(sounds.played, 0), 2);
  // Town hall 1 stops the climb at top, and the experience is cut to what that level would need.
  EXPECT_EQ(player_t::upgradeLv(top - 1, 0, INT_MAX, 1), (LevelProgress{top, need(top), true}));
  EXPECT_EQ(sounds.played, 1);
  // With the last flag set the level stays, and the experience piles up uncut to 5 + 1,000,000.
  EXPECT_EQ(player_t::upgradeLv(1, 5, 1'000'000, 9, true), (LevelProgress{1, 1'000'005, true}));
}

TEST(Levels, WithTheEffectTheValuesChangeWhenItEnds) {
  struct Gains : Listening<GainListener> {
    // Keeps the callback instead of running it, so that the test decides when the effect ends.
    void showAddHeroExp(std::function<void()> done) override { finish = done; }
    std::function<void()> finish;
  } gains;
  TestSession game;
  FakeVillage village;
  g_mainPlayer.setCurLevelAndExp(2, 5, true);
  EXPECT_EQ(g_mainPlayer.playerLv_, 0);
  gains.finish();
  EXPECT_EQ(g_mainPlayer.playerLv_, 2);
  // The level is the same and the experience lower, so there is nothing to play: the value changes
  // at once, without another call of finish.
  g_mainPlayer.setCurLevelAndExp(2, 1, true);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, 1);
}

}  // namespace
}  // namespace stockade
