/*
 * Checks what a finished battle is worth and what booking it changes. Pure functions work out
 * trophies, experience and rounded amounts, while bookResult takes a result, returns it as it is
 * to be shown, and updates targets and the defence log on the way. It depends on globals set
 * before the call: the stage being fought, the pending revenge and the player's trophies.
 */
#include <gmock/gmock.h>

#include "foundation/constants/units.h"
#include "logic/battle/spoils.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/battle/settlement.h"
#include "session/player/player.h"
#include "session/progress/target_manager.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

TEST(Settlement, TrophiesFollowStarsDamageAndWhoWasAhead) {
  struct Case {
    BattleStakes stakes;
    int stars;
    double percent;
    int cups;
  };
  // The won rows fit the larger of stars / 3 and the damage share: two stars give 30 * 2 / 3 = 20,
  // although 62.5% would give 19. The lost rows with a stake of 15 fit 1 - 2 * share: 20% leaves
  // 9, and 40% would leave 3, so the third, 5, applies. Halves go up in both directions, as with
  // floor(x + 0.5); std::round would turn -7.5 into -8.
  const Case cases[]{
      {{.winCup = 30}, 2, 62.5, 20},
      {{.winCup = 30}, 1, 75, 23},  // 22.5, rounded half up.
      {{.loseCup = 15, .attackerCup = 80}, 0, 20, -9},
      {{.loseCup = 15, .attackerCup = 80}, 0, 40, -5},  // Never less than a third.
      {{.loseCup = 15, .attackerCup = 80}, 0, 0, -15},
      {{.defenderWinCup = 10, .attackerCup = 150}, 0, 25, -7},  // -7.5 rounds up to -7.
  };
  for (const Case& given : cases) {
    SCOPED_TRACE(testing::Message() << given.stars << " stars at " << given.percent << "%");
    EXPECT_EQ(cupsOfBattle(given.stakes, given.stars, given.percent), given.cups);
  }
}

TEST(Settlement, ExperienceGrowsWithTheStarsAndTheFallenHall) {
  // The fallen hall is worth the full 100, and one, two or three stars add 10, 20 or 40 percent.
  // Without a star even a fallen hall gives nothing.
  EXPECT_DOUBLE_EQ(experienceOfBattle(100, 1, true), 110);
  EXPECT_DOUBLE_EQ(experienceOfBattle(100, 1, false), 10);
  EXPECT_DOUBLE_EQ(experienceOfBattle(100, 2, true), 120);
  EXPECT_DOUBLE_EQ(experienceOfBattle(100, 3, true), 140);
  EXPECT_DOUBLE_EQ(experienceOfBattle(100, 0, true), 0);
}

TEST(Settlement, RatesAreWholePercentsAndAmountsRoundUpExactly) {
  // In doubles 1.15 * 100 falls just below 115, and 100 * (1 - 0.7) just above 30. Plain
  // truncation would give 114 and plain rounding up 31.
  EXPECT_EQ(wholePercent(1.15), 115);
  EXPECT_EQ(amountAtRate(100, 1 - 0.7), 30);
  EXPECT_EQ(amountAtRate(1234, 1.5), 1851);
}

TEST(Settlement, TheResultShowsNoMoreTrophiesLostThanThePlayerHolds) {
  TestSession game;
  // The first row spells out the tuple's type, and the braced rows take theirs from it.
  for (const auto& [held, change, shown] : {std::tuple{12, -20, -12}, {0, -20, 0}, {12, 20, 20}, {40, -20, -20}}) {
    g_mainPlayer.playerCups_ = held;
    EXPECT_EQ(bookResult({.battleMode = BATTLE_MODE_PVP, .cup = change}).cup, shown) << held << " held";
    // Booking limits the change that is shown but leaves the held trophies as they were.
    EXPECT_EQ(g_mainPlayer.playerCups_, held);
  }
}

TEST(Settlement, TheHeaderForetellsNoMoreTrophiesLostThanTheAttackerHolds) {
  // The risk is the smaller of the stake and the trophies held: 15 against 80 stays 15, against 6
  // it becomes 6.
  for (const auto& [stakes, atRisk] : {std::pair{BattleStakes{.loseCup = 15, .attackerCup = 80}, 15},
                                       {BattleStakes{.loseCup = 15, .attackerCup = 6}, 6},
                                       {BattleStakes{.loseCup = 20, .attackerCup = 0}, 0},
                                       {BattleStakes{.defenderWinCup = 10, .attackerCup = 150}, 10}}) {
    EXPECT_EQ(cupsAtRisk(stakes), atRisk) << stakes.attackerCup << " held";
  }
}

// The first target asks for a win of the campaign's first stage.
TEST(Settlement, AWonStageCountsForTheTargetsAndNothingElseDoes) {
  TestSession game;
  // The object is not named again, as isReached asks through a static member; it is here for what
  // its existence brings about.
  target_manager_t targets;
  const auto isReached = [] { return target_manager_t::getTargetStatus(1).status == target_manager_t::Status_Reach; };
  // The stage is held either as a bare id or as a progress entry. A lost stage comes first, then a
  // won raid while the stage is still set, and neither may count.
  global::tNowPVEBattleData = 1;
  bookResult({.battleMode = BATTLE_MODE_PVE, .victory = false});
  bookResult({.battleMode = BATTLE_MODE_PVP, .victory = true});
  EXPECT_FALSE(isReached());
  global::tNowPVEBattleData = pveProgressItem{.id = 1};
  bookResult({.battleMode = BATTLE_MODE_PVE, .victory = true});
  EXPECT_TRUE(isReached());
}

TEST(Settlement, AStageWhoseExperienceWasTakenGivesNoneAgain) {
  TestSession game;
  global::tNowPVEBattleData = pveProgressItem{.id = 1, .pveExp = 12};
  // The result is 0 and not the difference of 14 and 12: experience taken once rules out any more,
  // even when the new fight earned a higher amount.
  EXPECT_EQ(bookResult({.battleMode = BATTLE_MODE_PVE, .gainExp = 14}).gainExp, 0);
  global::tNowPVEBattleData = 1;  // A stage that was never fought.
  EXPECT_EQ(bookResult({.battleMode = BATTLE_MODE_PVE, .gainExp = 14}).gainExp, 14);
}

// Troops count by type; a hero is listed, at level 1 when it has none, unless troops of its unit type were counted.
TEST(Settlement, UsedTroopsCountByTypeAndHeroesAreListed) {
  TestSession game;
  constexpr int kHeroType = ARMY_ATK_HERO;
  // The counts are global, so they are cleared before counting starts.
  global::restBattleCalcData();
  std::vector<LostHero> heroes;
  countUsedUnit(heroes, ARMY_ARCHER, false, 3);
  countUsedUnit(heroes, ARMY_ARCHER, false, 3);
  countUsedUnit(heroes, kHeroType, true, 0);
  // Archers were already counted as troops, so this hero is neither listed nor added to their
  // count of 2. The next call lists the hero type a second time, as heroes are not merged.
  countUsedUnit(heroes, ARMY_ARCHER, true, 4);
  countUsedUnit(heroes, kHeroType, true, 2);
  EXPECT_THAT(global::battleLostArmy_, testing::ElementsAre(testing::Pair(ARMY_ARCHER, 2)));
  std::vector<std::pair<int, int>> listed;
  for (const LostHero& hero : heroes) listed.emplace_back(hero.unit_type, hero.unit_level);
  EXPECT_THAT(listed, testing::ElementsAre(testing::Pair(kHeroType, 1), testing::Pair(kHeroType, 2)));
}

// Won or lost, once: by the player's first entry when the revenge names no entry, else by the one it names.
TEST(Settlement, ARevengeMarksItsEntryOfTheDefenceLogEvenWhenLost) {
  TestSession game;
  const auto raidBy = [](int playerId) { return battleRecord{.playerId = playerId, .isRevenge = REVENGE_OPEN}; };
  const auto marks = [] {
    std::vector<int> marks;
    for (const battleRecord& entry : global::battlelog) marks.push_back(entry.isRevenge);
    return marks;
  };
  global::battlelog = {raidBy(7), raidBy(9), raidBy(9)};
  // No index is given, so the search takes the first entry of player 9, at position 1, and leaves
  // the one at position 2 open.
  global::curRevengeCache = PendingRevenge{.playerId = 9};
  bookResult({.battleMode = BATTLE_MODE_PVP, .victory = false});
  EXPECT_THAT(marks(), testing::ElementsAre(REVENGE_OPEN, REVENGE_TAKEN, REVENGE_OPEN));
  EXPECT_FALSE(global::curRevengeCache);

  // The index counts from 0: entry 2 is the third in the log, and it is marked although an earlier
  // entry has the same player.
  global::curRevengeCache = PendingRevenge{.playerId = 9, .index = 2};
  bookResult({.battleMode = BATTLE_MODE_PVP, .victory = true});
  EXPECT_THAT(marks(), testing::ElementsAre(REVENGE_OPEN, REVENGE_TAKEN, REVENGE_TAKEN));

  global::curRevengeCache = PendingRevenge{.playerId = 4};  // Gone from the log meanwhile.
  bookResult({.battleMode = BATTLE_MODE_PVP});
  EXPECT_THAT(marks(), testing::ElementsAre(REVENGE_OPEN, REVENGE_TAKEN, REVENGE_TAKEN));
  // The pending revenge is dropped even when no entry matched, so it cannot mark an entry after a
  // later battle.
  EXPECT_FALSE(global::curRevengeCache);
}

}  // namespace
}  // namespace stockade
