// Achievements and targets, claimed by touches and paid by the server.
#include <gmock/gmock.h>

#include "config/tables/achievements.h"
#include "config/text.h"
#include "server/player/progress.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::Contains;
using testing::ElementsAre;

constexpr int kThreeRaidsWon = 10001;

TEST(Progress, AnAchievementAndATargetAreClaimedByTouchesAndComeBackAfterARestart) {
  Journey game({.preset = Preset::kLate});
  game.login();
  game.editPlayer(
      [](server::Player& player) { server::countAchievement(player, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 3); });
  game.comeBack();
  game.play(7);  // The star pop-up of the reached level goes.

  game.tap("home_icon_2/achievements.png");
  game.tap("Challenges");
  game.tap("Achievements");
  game.tap(config::achievement_group_cfg().at(101).name);
  game.tap(text("ui_achieve_t_receiveRewards"));
  game.play(1);
  EXPECT_THAT(game.serverPlayer().progress.claimedAchievements, ElementsAre(kThreeRaidsWon));
  game.tap("home_icon_2/close.png");
  game.play(1);

  // The late village has won the campaign's first level, so the first target can be claimed.
  game.tap("home_icon_2/target_button.png");
  game.play(1);
  game.tap(text("ui_target_window_click_get"));
  game.tap(text("ui_target_button_get"));
  game.play(1);
  EXPECT_THAT(game.serverPlayer().progress.claimedTargets, ElementsAre(1));
  EXPECT_TRUE(game.shows(config::target_config().at(2).info));

  game.restartServer();
  game.comeBack();
  EXPECT_THAT(g_mainPlayer.completeAchieve_, Contains(kThreeRaidsWon));
  EXPECT_THAT(g_mainPlayer.tDoneTargetList, ElementsAre(1));
}

}  // namespace
}  // namespace stockade
