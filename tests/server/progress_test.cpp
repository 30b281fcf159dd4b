// Achievements and targets between the real session and the local server: the server counts, tells, and pays a claim
// once.
#include "server/player/progress.h"
#include "config/tables/achievements.h"
#include "server/player/purse.h"
#include "server/store/player_json.h"
#include "session/progress/achieve_manager.h"
#include "session/progress/achievements.h"
#include "session/progress/target_manager.h"
#include "session/progress/targets.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kThreeRaidsWon = 10001;
constexpr int kTenRaidsWon = 10002;

class Progress : public ServedGame {
 protected:
  achieve_manager_t achievements;
  target_manager_t targets;
};

TEST_F(Progress, TheServerCountsRaidsAndTheVillageAndTellsTheClientAtEveryHomecoming) {
  begin(Preset::kLate, [](Player& ann) { countAchievement(ann, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 3); });
  EXPECT_EQ(g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_WIN_PVP_ATTACK][0].action_count, 3);
  EXPECT_EQ(g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_LEVEL][0].action_count, ann().level);
  EXPECT_GT(g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_UPGRADE][TOWNHALL_TYPE].action_count, 0);
  EXPECT_THAT(g_mainPlayer.m_tAchieveGroupGet, Contains(101));

  server->edit("ann", [](Player& ann) { countAchievement(ann, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 2); });
  comeHome();
  EXPECT_EQ(g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_WIN_PVP_ATTACK][0].action_count, 5);
}

TEST_F(Progress, AnAchievementIsPaidOnceAndOnlyWhenReached) {
  begin(Preset::kLate, [](Player& ann) { countAchievement(ann, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 3); });
  const AchievementRow& row = config::achievement_cfg().at(kThreeRaidsWon);
  const Player before = ann();
  send(gamesvr::packDoneAchieve(kThreeRaidsWon));
  EXPECT_THAT(ann().progress.claimedAchievements, ElementsAre(kThreeRaidsWon));
  EXPECT_EQ(amountOf(ann(), COST_GEMS), amountOf(before, COST_GEMS) + row.gem_reward);
  EXPECT_NE(std::pair(ann().level, ann().exp), std::pair(before.level, before.exp));

  expectRefused(gamesvr::packDoneAchieve(kThreeRaidsWon));  // Twice.
  expectRefused(gamesvr::packDoneAchieve(kTenRaidsWon));    // Not reached.
  expectRefused(gamesvr::packDoneAchieveGroup(101));        // Levels are left.

  comeHome();
  EXPECT_THAT(g_mainPlayer.completeAchieve_, ElementsAre(kThreeRaidsWon));
}

// The training group was numbered 103 and the campaign stars' group 105 before the two traded numbers; a record of that
// time keeps each claim with its group, so neither is paid twice nor shown claimed unpaid.
TEST_F(Progress, AGroupClaimedUnderItsFormerNumberStaysClaimedWithItsGroup) {
  constexpr int kTrainingGroup = 105;
  begin(Preset::kLate, [](Player& ann) {
    ann.progress = playerFromJson(R"({"progress": {"claimedAchievements": [10011, 10012, 10013],
                                                   "claimedGroups": [101, 103]}})")
                       .progress;
  });
  const Player kept = ann();
  ASSERT_TRUE(std::ranges::all_of(config::achievement_cfg(), [&](const AchievementRow& row) {
    return row.group_id != kTrainingGroup || kept.progress.claimedAchievements.contains(row.id);
  }));
  EXPECT_THAT(g_mainPlayer.completeAchieveGroups_, ElementsAre(101, kTrainingGroup));
  expectRefused(gamesvr::packDoneAchieveGroup(kTrainingGroup));
  EXPECT_EQ(playerFromJson(toJson(kept)).progress, kept.progress);
}

TEST_F(Progress, TargetsAreClaimedInOrderOnceEachAndTheRecordsComeWithTheEntry) {
  begin(Preset::kLate);
  // The late village has its town hall and gold mines standing.
  EXPECT_GE(g_mainPlayer.tTargetRecords[TARGET_TYPE_OWN_BUILDING][GOLDMINE_TYPE].action_count, 2);
  EXPECT_FALSE(g_mainPlayer.tTargetRecords[TARGET_TYPE_BUILDING_LV][TOWNHALL_TYPE].action_level.empty());

  global::DoneTargetId = 2;
  send(gamesvr::packDoneTarget(2));  // Target 1 comes first.
  EXPECT_THAT(server->takeRefusals(), testing::SizeIs(1));
  EXPECT_THAT(ann().progress.claimedTargets, IsEmpty());

  // The client claims without looking for room, and the answer tells the player that there is none.
  server->edit("ann", [](Player& ann) {
    countTarget(ann, TARGET_TYPE_PVE, 1);
    ann.purse[COST_ELIXIR] = capacityOf(ann, COST_ELIXIR);
  });
  global::DoneTargetId = 1;
  send(gamesvr::packDoneTarget(1));
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(testing::HasSubstr("the storages are full")));
  EXPECT_THAT(ann().progress.claimedTargets, IsEmpty());

  server->edit("ann", [](Player& ann) { ann.purse[COST_ELIXIR] = 0; });
  const int elixir = amountOf(ann(), COST_ELIXIR);
  send(gamesvr::packDoneTarget(1));
  EXPECT_THAT(ann().progress.claimedTargets, ElementsAre(1));
  EXPECT_EQ(amountOf(ann(), COST_ELIXIR), std::min(elixir + 500, capacityOf(ann(), COST_ELIXIR)));

  send(gamesvr::packDoneTarget(1));  // A double tap.
  EXPECT_THAT(server->takeRefusals(), testing::SizeIs(1));
  EXPECT_THAT(ann().progress.claimedTargets, ElementsAre(1));

  restartServer();
  logIn("ann");
  EXPECT_THAT(g_mainPlayer.tDoneTargetList, ElementsAre(1));
  EXPECT_EQ(target_manager_t::getCurTarget()->id, 2);
}

}  // namespace
}  // namespace stockade::server
