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

  // The raid fought again after a new login claims again, for nothing.
  const Player paid = ann();
  send(gamesvr::packGuidePVPReward());
  EXPECT_EQ(std::pair(ann().level, ann().exp), std::pair(paid.level, paid.exp));
  // Saving a later step keeps the claim.
  send(gamesvr::packNewGuide(1, 10, -1));
  EXPECT_EQ(ann().tutorial, (TutorialStep{1, 10, -1, true}));

  server->edit("ann", [](Player& ann) { ann.tutorial = {1, 0, 0}; });
  expectRefused(gamesvr::packGuidePVPReward());  // Never after the tutorial.
}

// The client adds the steward's gift of gold on its own; the server pays it as the tutorial goes on past it, once, so
// that a new login shows the gold that the tutorial showed.
TEST_F(Tutorial, TheStewardsGiftIsPaidOnceTheTutorialGoesOnPastIt) {
  begin(Preset::kStarter, [](Player& ann) { ann.tutorial = {0, 8, 5}; });
  const int gold = amountOf(ann(), COST_GOLD);
  send(gamesvr::packNewGuide(0, 9, 5));  // The gift's own step, which a quit may bring back.
  EXPECT_EQ(amountOf(ann(), COST_GOLD), gold);
  send(gamesvr::packNewGuide(0, 10, 6));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), gold + 600);
  send(gamesvr::packNewGuide(0, 10, 6));  // A resumed group saves again.
  send(gamesvr::packNewGuide(0, 11, 6));
  send(gamesvr::packNewGuide(1, 10, -1));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), gold + 600);

  // A chief whose tutorial is over, or who skipped it before the gift, is given nothing.
  server->edit("ann", [](Player& ann) { ann.tutorial = {1, 0, 0}; });
  send(gamesvr::packNewGuide(0, 10, 6));
  EXPECT_EQ(amountOf(ann(), COST_GOLD), gold + 600);
}

}  // namespace
}  // namespace stockade::server
