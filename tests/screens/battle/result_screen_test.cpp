#include <gmock/gmock.h>

#include "config/text.h"
#include "screens/battle/result/result_screen.h"
#include "session/arena/arena.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "tests/support/widgets/test_stage.h"

namespace stockade {
namespace {

constexpr double kCountingSeconds = 3;

class ResultScreen : public testing::Test, protected TestStage {
 protected:
  void open(settleData result) {
    scene().removeChildren();
    scene().add(make<ui_settleCountLayer_t>(std::move(result)));
    play(kCountingSeconds);
  }
};

TEST_F(ResultScreen, TheArenaCountsItsCreditsByTheStars) {
  open({.battleMode = BATTLE_MODE_ARENA, .victory = false, .starCount = 1});
  EXPECT_TRUE(shows("settleCount/lose.png"));
  EXPECT_FALSE(shows("settleCount/light.png"));
  EXPECT_TRUE(shows("+380"));

  open({.battleMode = BATTLE_MODE_ARENA, .victory = true, .starCount = 2});
  EXPECT_TRUE(shows("settleCount/victory.png"));
  EXPECT_TRUE(shows("settleCount/light.png"));
  EXPECT_TRUE(shows("+760"));
  EXPECT_FALSE(shows(text("settlecount_word_gold")));

  arena::isAccess = true;
  open({.battleMode = BATTLE_MODE_ARENA, .victory = true, .starCount = 3});
  EXPECT_FALSE(shows("+760"));
}

TEST_F(ResultScreen, ALossShowsNoMoreTrophiesThanThePlayerHeldAndNoExperienceForAStandingHall) {
  global::g_mainPlayer.playerCups_ = 12;
  open({.battleMode = BATTLE_MODE_PVP, .starCount = 1, .MainHallExp = 50, .gainExp = 5, .cup = -20});
  EXPECT_TRUE(shows("-12"));
  EXPECT_FALSE(shows(text("settlecount_word_experience")));
  EXPECT_EQ(global::g_mainPlayer.playerCups_, 12);

  open({.battleMode = BATTLE_MODE_PVP, .starCount = 2, .MainHallExp = 50, .gainExp = 60, .cup = 20});
  EXPECT_TRUE(shows(text("settlecount_word_experience")));
  EXPECT_TRUE(shows("10"));                                                                      // The star bonus.
  EXPECT_FALSE(shows(text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem)));  // No battle stamp.
}

TEST_F(ResultScreen, OffersToMultiplyTheLootOfARaidOnlyWhenItTookSome) {
  global::targetPlayerId = 1'000'001;
  global::battleStamp = 5000;
  const std::string offer = text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem);
  for (const auto& [loot, offered] : {std::pair(BattleLoot{}, false),
                                      {BattleLoot{.gold = 1}, true},
                                      {BattleLoot{.elixir = 40}, true},
                                      {BattleLoot{.darkElixir = 3}, true}}) {
    open({.battleMode = BATTLE_MODE_PVP, .starCount = 0, .loot = loot});
    EXPECT_EQ(shows(offer), offered) << loot.gold << " " << loot.elixir << " " << loot.darkElixir;
  }
}

}  // namespace
}  // namespace stockade
