/*
 * Covers two sets of records that the player's actions feed: achievements with levels and group
 * rewards, and the shorter list of targets. A report goes through recordAction or recordTarget
 * into the maps of g_mainPlayer, and the managers derive from these maps what is reached, what to
 * announce and which group or target comes first. Battles arrive through bookResult, and claims
 * through the server's replies. The fixture works at home with both managers alive, so these
 * routes reach them as well as the direct calls do.
 */
#include <gmock/gmock.h>

#include <climits>

#include "foundation/constants/units.h"
#include "protocol/activities/achievement_packets.h"
#include "protocol/village/target_packets.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/battle/settlement.h"
#include "session/progress/achieve_manager.h"
#include "session/progress/target_manager.h"
#include "session/progress/targets.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

// Group 101 holds record 1, raids won for 3, 10 and 20, as achievements 10001 to 10003; then record 2 and record 3.
constexpr int kRaidsWon = 10001;
constexpr int kRaidsWonAll = 10003;

// Stands in for the badges and for the pop-up. showPendingNotice notes the cached achievement but
// leaves it in the cache, so a test has to reset the cache itself before it can look for a later
// notice.
struct CountingBadges : Listening<BadgeListener>, Listening<AchieveNoticeListener> {
  void updateNewAchieveCountLabel() override { ++badges; }
  void updateNewPrivateChatLabel(int) override {}
  void updateShopIconCountLabel(int) override {}
  void showPendingNotice() override { shown.push_back(g_mainPlayer.tNewAchieveNoticeCache_.value_or(0)); }
  int badges = 0;
  std::vector<int> shown;
};

// Notes which guides are started and in what order; the other arguments play no part here.
struct GuideStarts : Listening<TutorialListener> {
  void StartTargetGuide(int guideId, std::optional<int>, const GuideParent*, bool) override {
    started.push_back(guideId);
  }
  std::vector<int> started;
};

class Progress : public AtHome {
 protected:
  // While this global is set, notices are held back. One test below sets it, so each test starts
  // with it cleared.
  Progress() { global::cache_achieve = false; }

  // Reading through operator[] creates an empty record where there was none, so a test that a
  // record is absent has to ask contains instead.
  int counter(int action, int data = 0) { return g_mainPlayer.achieveRecords_[action][data].action_count; }
  // Marks the levels of a group as claimed but not the reward of the group itself; that one is
  // kept apart in completeAchieveGroups_.
  void claimAll(int group) {
    for (const AchievementRow& row : config::achievement_cfg()) {
      if (row.group_id == group) g_mainPlayer.completeAchieve_.insert(row.id);
    }
  }

  achieve_manager_t achievements;
  target_manager_t targets;
  CountingBadges badges;
};

TEST_F(Progress, AddingCountersStopAtTheCeilingAndHighestOnesKeepTheirBest) {
  constexpr int kCeiling = achieve_manager_t::achievementMaxCount;
  struct Case {
    int start, amount, expected;
  };
  // A counter may go down, from 10 to 6, but stops at both ends: 2 below the ceiling plus 5 gives
  // the ceiling, and INT_MIN minus 1 stays at INT_MIN instead of wrapping round. The start is
  // written directly, as reports alone could not set it.
  for (const auto& [start, amount, expected] :
       {Case{kCeiling - 2, 5, kCeiling}, Case{kCeiling - 2, 1, kCeiling - 1}, Case{kCeiling, 3, kCeiling},
        Case{10, -4, 6}, Case{0, INT_MIN, INT_MIN}, Case{INT_MIN, -1, INT_MIN}}) {
    g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_LOOT][1].action_count = start;
    achievements.recordAction(ACHIEVEMENT_TYPE_LOOT, 1, amount, true);
    EXPECT_EQ(counter(ACHIEVEMENT_TYPE_LOOT, 1), expected) << start << " + " << amount;
  }
  // This action keeps its highest value instead of a sum: -3 does not get below the initial 0, and
  // 5 after 7 changes nothing.
  achievements.recordAction(ACHIEVEMENT_TYPE_LOOT_MAX, 1, -3, true);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_LOOT_MAX, 1), 0);
  achievements.recordAction(ACHIEVEMENT_TYPE_LOOT_MAX, 1, 7, true);
  achievements.recordAction(ACHIEVEMENT_TYPE_LOOT_MAX, 1, 5, true);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_LOOT_MAX, 1), 7);
  // Initial reports announce nothing.
  achievements.recordAction(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 30, true);
  EXPECT_EQ(badges.badges, 0);
  EXPECT_FALSE(g_mainPlayer.tNewAchieveNoticeCache_);
}

TEST_F(Progress, OneReportThatReachesTwoLevelsAnnouncesTheHigherOnceAndOnlyOnce) {
  // Ten wins pass the levels for 3 and for 10 in one report. Both are noted as reached, but only
  // the higher one goes into the notice, and the badge count rises by one because both belong to
  // one record.
  achievements.recordAction(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 10, false);
  EXPECT_EQ(g_mainPlayer.tNewAchieveNoticeCache_, kRaidsWon + 1);
  EXPECT_THAT(g_mainPlayer.AlreadyStar, ElementsAre(kRaidsWon, kRaidsWon + 1));
  EXPECT_EQ(g_mainPlayer.newAchieveCount, 1);  // One record.
  EXPECT_THAT(g_mainPlayer.m_tAchieveGroupGet, ElementsAre(101));
  EXPECT_EQ(achievements.preferGroupId, 101);
  EXPECT_EQ(badges.badges, 1);
  EXPECT_THAT(badges.shown, ElementsAre(kRaidsWon + 1));
  g_mainPlayer.tNewAchieveNoticeCache_.reset();  // As the pop-up does.

  // The stored set survives a login, so a replay and a later report announce nothing new.
  g_mainPlayer.tNewAchieveNoticeCache_.reset();
  g_mainPlayer.loadAlreadyStar();
  EXPECT_THAT(g_mainPlayer.AlreadyStar, ElementsAre(kRaidsWon, kRaidsWon + 1));
  // The replay brings the count the server holds, 10, and the next report makes it 11. Both levels
  // are already in AlreadyStar, so there is nothing to announce.
  game.receive(SyncAchievementsPush{.recorded = {{ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 10}}});
  achievements.recordAction(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 1, false);
  EXPECT_FALSE(g_mainPlayer.tNewAchieveNoticeCache_);

  // On a visit, and while a screen holds notices, the counter moves and nothing else does.
  global::homeData.isOther = true;
  // 11 and 20 make 31, past the third level's 20, yet a visit does not mark that level as reached.
  achievements.recordAction(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 20, false);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK), 31);
  EXPECT_FALSE(g_mainPlayer.AlreadyStar.contains(kRaidsWonAll));
  global::homeData.isOther = false;
  global::cache_achieve = true;
  // A report of 0 leaves the counter alone but still looks at the levels, so the one passed during
  // the visit is found now. It waits in the cache, and no second pop-up is asked for.
  achievements.recordAction(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 0, false);
  EXPECT_EQ(g_mainPlayer.tNewAchieveNoticeCache_, kRaidsWonAll);
  EXPECT_THAT(badges.shown, SizeIs(1));
}

TEST_F(Progress, AGroupWithEveryLevelClaimedWaitsForItsRewardAndLocksTheNextPage) {
  // With its three levels claimed but its group reward still open, group 101 counts as a group to
  // collect and no longer as one with a level to claim.
  claimAll(101);
  achievements.RefreshAchieve();
  EXPECT_EQ(g_mainPlayer.newAchieveGroupCount, 1);
  EXPECT_EQ(achievements.prefer_page, 101);
  EXPECT_THAT(g_mainPlayer.m_tAchieveGroupGet, IsEmpty());
  EXPECT_EQ(achievements.preferGroupId, 102);  // The lowest with a level to claim.
  EXPECT_EQ(achievements.getPageLockIndex(), 0);

  // The lock index is that of the first page with a group not yet done: finishing page 0 moves it
  // to 1, and finishing them all moves it past the last page.
  for (const int group : achievements.pageGroupConfig.at(0)) g_mainPlayer.completeAchieveGroups_.insert(group);
  EXPECT_EQ(achievements.getPageLockIndex(), 1);
  for (const auto& [page, groups] : achievements.pageGroupConfig) {
    for (const int group : groups) g_mainPlayer.completeAchieveGroups_.insert(group);
  }
  EXPECT_EQ(achievements.getPageLockIndex(), achievements.pageGroupConfigLen);

  // With every paged group done, the lowest open challenge is preferred.
  claimAll(201);
  achievements.RefreshAchieve();
  EXPECT_FALSE(achievements.preferGroupId);
  EXPECT_EQ(achievements.perferGroupIdChallenge, 202);
}

TEST_F(Progress, StarsFollowALevelsPlaceInItsRecord) {
  struct Case {
    int level, levels, stars;
  };
  // The last level of a record gives three stars, however many levels it has. With two levels the
  // first gives 2; with four, both middle ones give 2.
  for (const auto& [level, levels, stars] : {Case{1, 3, 1}, Case{2, 3, 2}, Case{3, 3, 3}, Case{1, 2, 2}, Case{1, 1, 3},
                                             Case{1, 4, 1}, Case{2, 4, 2}, Case{3, 4, 2}, Case{4, 4, 3}}) {
    EXPECT_EQ(achieve_manager_t::starsOfLevel(level, levels), stars) << level << " of " << levels;
  }
  EXPECT_EQ(achieve_manager_t::starsOfClaims(0, 3), 0);
  g_mainPlayer.completeAchieve_ = {kRaidsWon};
  // Asked about the second level while only the first is claimed: the level is worth 2 stars, and
  // the claims so far give 1.
  const auto [stars, claimed] = achievements.checkStarCount(config::achievement_cfg().at(kRaidsWon + 1));
  EXPECT_EQ(stars, 2);
  EXPECT_EQ(claimed, 1);
}

// As its result shows, a raid counts its loot, its win and what fell; a stage its stars beyond its best before and its
// win; every battle its trophies, its troops and the loot that found no room.
TEST_F(Progress, ABattleCountsForTheAchievementsAsItsResultShows) {
  // The loot is set from the free room, so that the two raids bring exactly 30 and 40 too much,
  // which makes 70 wasted.
  const int room = village.GetResource(COST_GOLD).capacity - gold();
  ASSERT_GE(room, 0);
  bookResult({.battleMode = BATTLE_MODE_PVP,
              .victory = true,
              .loot = {room + 30, 0, 0},
              .cup = 18,
              .soldiers = {{ARMY_BARBARIAN, 12}},
              .destroyed = {{CANNON_TYPE, 2}}});
  // A lost raid still counts its loot and the cannon that fell, but no win, and its -9 trophies
  // take nothing from the 18 won before. The largest single loot is now room + 40.
  bookResult({.battleMode = BATTLE_MODE_PVP, .loot = {room + 40, 0, 0}, .cup = -9, .destroyed = {{CANNON_TYPE, 1}}});
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_LOOT, 1), 2 * room + 70);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_LOOT_MAX, 1), room + 40);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_WASTE_RESOURCE, 1), 70);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK), 1);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_DESTROY_BUILDING, CANNON_TYPE), 3);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_VICTORY_POINTS), 18);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_COST_UNITS, ARMY_BARBARIAN), 12);

  // The best before was 1 star, so a result of 3 adds only 2.
  global::tNowPVEBattleData = pveProgressItem{.id = 3, .starNum = 1};
  bookResult({.battleMode = BATTLE_MODE_PVE, .victory = true, .starCount = 3, .destroyed = {{CANNON_TYPE, 4}}});
  // No stars after a best of 2 adds nothing, and the lost stage must not even leave a record of
  // wins.
  global::tNowPVEBattleData = pveProgressItem{.id = 4, .starNum = 2};
  bookResult({.battleMode = BATTLE_MODE_PVE, .starCount = 0});
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_NPC_STARS, 3), 2);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_WIN_PVE, 3), 1);
  EXPECT_FALSE(g_mainPlayer.achieveRecords_[ACHIEVEMENT_TYPE_WIN_PVE].contains(4));
  // Cannons that fall in a stage have their own counter; the one for raids stays at 3.
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_DESTORY_NPC_BUILDING, CANNON_TYPE), 4);
  EXPECT_EQ(counter(ACHIEVEMENT_TYPE_DESTROY_BUILDING, CANNON_TYPE), 3);
}

TEST_F(Progress, TargetRecordsFollowTheirActionsRules) {
  constexpr int kCap = target_manager_t::s_nTargetMaxCount;
  // A count of 1 adds a building at level 1. A count of 0 with level 2 is an upgrade and replaces
  // that 1. Level 5 finds no 4 to replace, so it is added to the levels, while the number of
  // buildings stays at 1.
  targets.recordTarget(TARGET_TYPE_BUILDING_LV, TOWNHALL_TYPE, 1, 1, true);
  targets.recordTarget(TARGET_TYPE_BUILDING_LV, TOWNHALL_TYPE, 0, 2, true);
  targets.recordTarget(TARGET_TYPE_BUILDING_LV, TOWNHALL_TYPE, 0, 5, true);  // Its construction was never seen.
  const TargetRecord& halls = g_mainPlayer.tTargetRecords[TARGET_TYPE_BUILDING_LV][TOWNHALL_TYPE];
  EXPECT_EQ(halls.action_count, 1);
  EXPECT_THAT(halls.action_level, ElementsAre(2, 5));
  // A new building counts one, whatever the count passed; the cap of the summed records is not theirs.
  TargetRecord& cannons = g_mainPlayer.tTargetRecords[TARGET_TYPE_BUILDING_LV][CANNON_TYPE];
  targets.recordTarget(TARGET_TYPE_BUILDING_LV, CANNON_TYPE, 7, 1, true);
  EXPECT_EQ(cannons.action_count, 1);
  cannons.action_count = kCap;
  targets.recordTarget(TARGET_TYPE_BUILDING_LV, CANNON_TYPE, 1, 1, true);
  EXPECT_EQ(cannons.action_count, kCap + 1);

  // Summed records do stop at the cap: one below it plus 5 gives the cap.
  g_mainPlayer.tTargetRecords[TARGET_TYPE_PVE][1].action_count = kCap - 1;
  targets.recordTarget(TARGET_TYPE_PVE, 1, 5, 0, true);
  EXPECT_EQ(g_mainPlayer.tTargetRecords[TARGET_TYPE_PVE][1].action_count, kCap);

  // Troops keep the highest report and do not sum: 5 of level 1 after 8 of level 3 changes neither
  // the count nor the level.
  targets.recordTarget(TARGET_TYPE_SOLDIER_PRODUCE, 1, 8, 3, true);
  targets.recordTarget(TARGET_TYPE_SOLDIER_PRODUCE, 1, 5, 1, true);
  const TargetRecord& troops = g_mainPlayer.tTargetRecords[TARGET_TYPE_SOLDIER_PRODUCE][1];
  EXPECT_EQ(troops.action_count, 8);
  EXPECT_THAT(troops.action_level, ElementsAre(3));
}

TEST_F(Progress, ATargetIsReachedByItsCountAndForLevelsByEnoughHighBuildings) {
  // Target 4 asks for one town hall of level 2; target 1 for one win of the first campaign level.
  EXPECT_EQ(target_manager_t::getTargetStatus(4).status, target_manager_t::Status_No_Reach);
  // One town hall is there, but at level 1 it is too low; at level 2 it counts.
  g_mainPlayer.tTargetRecords[TARGET_TYPE_BUILDING_LV][TOWNHALL_TYPE].action_level = {1};
  EXPECT_EQ(target_manager_t::getTargetStatus(4).status, target_manager_t::Status_No_Reach);
  g_mainPlayer.tTargetRecords[TARGET_TYPE_BUILDING_LV][TOWNHALL_TYPE].action_level = {2};
  EXPECT_EQ(target_manager_t::getTargetStatus(4).status, target_manager_t::Status_Reach);

  // Target 4 is already reached, yet target 1 stays the current one until it is claimed, and so
  // its status can turn to reached in place.
  EXPECT_EQ(target_manager_t::getCurTarget()->id, 1);
  targets.recordTarget(TARGET_TYPE_PVE, 1, 1, 0, false);
  EXPECT_EQ(target_manager_t::getCurTarget()->status, target_manager_t::Status_Reach);

  // Target ids run from 1 to the size of the table. With all of them claimed there is no current
  // target, and the check can declare the list finished.
  for (int id = 1; id <= config::target_config().size(); ++id) g_mainPlayer.tDoneTargetList.insert(id);
  EXPECT_FALSE(target_manager_t::getCurTarget());
  targets.CheckTargetIsOver();
  EXPECT_TRUE(g_mainPlayer.bTargetOver);
}

TEST_F(Progress, AClaimPaysItsRowOnceTheServerAgreesAndTheSecondTargetLeadsToItsGuide) {
  GuideStarts guides;
  const int gems = g_mainPlayer.gem_;
  // The reply carries only a flag, so the id of the claim has to be in this global before the
  // reply arrives. After a failure target 2 stays open and can be claimed further down.
  global::DoneTargetId = 2;
  game.receive(DoneTargetReply{FLAG_DONE_TARGET_FAIL});
  EXPECT_FALSE(g_mainPlayer.tDoneTargetList.contains(2));

  global::DoneTargetId = 4;  // Ten gems and 1500 gold.
  game.receive(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
  EXPECT_TRUE(g_mainPlayer.tDoneTargetList.contains(4));
  EXPECT_EQ(g_mainPlayer.gem_, gems + 10);
  EXPECT_EQ(gold(), 1000);  // As much as fits.
  EXPECT_THAT(guides.started, IsEmpty());

  // Three claims start one guide each, in the order of the replies: target 2 leads to guide 9,
  // target 3 to guide 2 and target 12 to guide 15. Target 4 above started none.
  global::DoneTargetId = 2;
  game.receive(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
  global::DoneTargetId = 3;  // Its goods hold the bag's guide.
  game.receive(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
  global::DoneTargetId = 12;  // Player level 10.
  game.receive(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
  EXPECT_THAT(guides.started, ElementsAre(9, 2, 15));
}

}  // namespace
}  // namespace stockade
