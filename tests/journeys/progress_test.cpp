// Achievements and targets, claimed by touches and paid by the server.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "config/tables/achievements.h"
#include "config/text.h"
#include "foundation/text/text_format.h"
#include "server/player/progress.h"
#include "session/player/player.h"
#include "tests/journeys/progress_steps.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::Contains;
using testing::ElementsAre;

// The row's id, which the server's claimed set and the client's completeAchieve_ both hold. The
// group tapped in the window has an id of its own, 101.
constexpr int kThreeRaidsWon = 10001;

TEST(Progress, AnAchievementAndATargetAreClaimedByTouchesAndComeBackAfterARestart) {
  Journey game({.preset = Preset::kLate});
  game.login();
  progress_steps::winThreeRaids(game);
  progress_steps::claimThreeRaidsWon(game);
  // ElementsAre allows no other claim, so this also relies on the preset starting with none.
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
  // With target 1 claimed, the window has moved on to target 2, whose text must now be in sight.
  EXPECT_TRUE(game.shows(config::target_config().at(2).info));

  // The server restarts before the player comes back, so the claims checked below must have
  // outlasted its process.
  game.restartServer();
  game.comeBack();
  EXPECT_THAT(g_mainPlayer.completeAchieve_, Contains(kThreeRaidsWon));
  EXPECT_THAT(g_mainPlayer.tDoneTargetList, ElementsAre(1));
}

// Each stop of the achievements and the targets, in an edition: nothing in sight may look unfinished. With
// STOCKADE_SHOTS set to a folder, each leaves a picture there.
class ProgressLooks : public testing::TestWithParam<bool> {
 protected:
  ProgressLooks() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void look(std::string_view name) {
    // Half a second lets the last tap take effect. The picture is kept before the inspection, so a
    // stop that fails still leaves one, and the walk goes on to the next.
    game.play(0.5);
    game.keepShot(fmt::format("progress_{}", name));
    EXPECT_NO_THROW(game.inspect()) << "on " << name;
  }

  Journey game;
};

TEST_P(ProgressLooks, ThePopupBothTabsAClaimAGroupRewardAndTheTargetsLookFinished) {
  constexpr int kFinishedGroup = 102;
  game.login();
  game.editPlayer([](server::Player& player) {
    server::countAchievement(player, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 3);
    // With each row of the group already claimed, the group's own reward is what remains to be
    // taken there.
    for (const AchievementRow& row : config::achievement_cfg()) {
      if (row.group_id == kFinishedGroup) player.progress.claimedAchievements.insert(row.id);
    }
  });
  game.comeBack();
  // The pop-up has to be looked at before the seven seconds below, in which it goes.
  look("popup");
  game.play(7);

  game.tap("home_icon_2/achievements.png");
  look("achievements");
  game.tap(text("ui_achieve_t_challenges"));
  look("challenges");
  game.tap(text("ui_achieve_t_achieve"));
  game.tap(config::achievement_group_cfg().at(101).name);
  look("claimable_row");
  game.tap(text("ui_achieve_t_receiveRewards"));
  look("claimed");
  game.tap(config::achievement_group_cfg().at(kFinishedGroup).name);
  look("finished_group");
  // The same button text claimed a single row in group 101; here it claims the whole group's
  // reward, which the server books in claimedGroups.
  game.tap(text("ui_achieve_t_receiveRewards"));
  look("group_reward");
  EXPECT_THAT(game.serverPlayer().progress.claimedGroups, Contains(kFinishedGroup));
  game.tap("home_icon_2/close.png");
  game.play(1);

  game.tap("home_icon_2/target_button.png");
  look("target_window");
  game.tap(text("ui_target_window_click_get"));
  look("target_list");
  game.tap(text("ui_target_button_get"));
  look("target_claimed");
  EXPECT_THAT(game.serverPlayer().progress.claimedTargets, ElementsAre(1));
}

// The names end the tests' names in "en" for false and "vi" for true, the regional edition,
// instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Editions, ProgressLooks, testing::Bool(),
                         [](const auto& info) { return info.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
