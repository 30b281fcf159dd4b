// The tutorial between the real session and the local server: its saved step and the reward of its raid.
#include "server/player/purse.h"
#include "session/account/profile.h"
#include "session/battle/battle_start.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using Tutorial = ServedGame;

TEST_F(Tutorial, TheRaidRewardIsPaidOnceAndOnlyWhileTheTutorialRuns) {
  begin(Preset::kStarter, [](Player& ann) { ann.tutorial = {0, 4, 1}; });
  const Player before = ann();
  send(gamesvr::packGuidePVPReward());
  EXPECT_TRUE(ann().tutorial.raidRewardTaken);
  EXPECT_GT(std::pair(ann().level, ann().exp), std::pair(before.level, before.exp));

  expectRefused(gamesvr::packGuidePVPReward());  // A second tap.
  // Saving a later step keeps the claim.
  send(gamesvr::packNewGuide(1, 10, -1));
  EXPECT_EQ(ann().tutorial, (TutorialStep{1, 10, -1, true}));

  server->edit("ann", [](Player& ann) { ann.tutorial = {1, 0, 0}; });
  expectRefused(gamesvr::packGuidePVPReward());  // Never after the tutorial.
}

}  // namespace
}  // namespace stockade::server
