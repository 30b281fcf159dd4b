/*
 * Checks the stars a player owns as they pass between the booth, the bag and the equipped lists,
 * and as they are merged. A merge takes two steps: mergeTwoStar or mergeAllStar works out the
 * result and holds it in the Merge fields, and FinalMerge applies or drops it once the answer is
 * known. Between the two steps, the lock and MergeList keep another merge from starting.
 * Experience is computed from the rows of the star table, so the tests name grades and not ids.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "session/player/player.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::Field;

// The first level of a star of that grade that can be equipped.
const StarRow& starOfGrade(int color) {
  return *std::ranges::find_if(config::star_luck_config(), [color](const StarRow& row) {
    return row.color == color && row.lv == 1 && row.effect.bonus();
  });
}

// Matches on the id alone, for the checks where level and experience do not matter.
auto hasId(int id) { return Field(&playerStar::Id, id); }

TEST(Stars, TheHigherGradeSurvivesAMergeAndTakesTheTargetsPlace) {
  TestSession game;
  const StarRow& low = starOfGrade(2);
  const StarRow& high = starOfGrade(3);
  // The target is worn by a hero at position 2, so setStarBag files it under the hero's stars; the
  // bag itself holds only the other one.
  const playerStar target{
      .Id = 1, .StarLuckId = low.id, .AccExp = high.up_exp, .EquipType = EQUIP_STAR_TYPE_HERO, .HopePos = 2};
  const playerStar moved{.Id = 2, .StarLuckId = high.id};
  g_mainPlayer.setStarBag({target, moved});

  g_mainPlayer.mergeTwoStar(target, moved);
  // A refused merge changes neither list, so the same pair can be merged again below.
  g_mainPlayer.FinalMerge(false);
  EXPECT_THAT(g_mainPlayer.star_bag_, ElementsAre(moved));

  g_mainPlayer.mergeTwoStar(target, moved);
  // The target brings its gathered experience and the initial experience of its own row.
  EXPECT_EQ(g_mainPlayer.MergeExp, high.up_exp + low.init_exp);
  g_mainPlayer.FinalMerge(true);
  // The higher star keeps its id but takes over the target's wearer and position. Its up_exp is
  // spent on one level, which leaves low.init_exp towards the next, while the gathered total stays
  // whole.
  EXPECT_THAT(g_mainPlayer.star_equip_hero,
              ElementsAre(playerStar{2, high.id + 1, low.init_exp, g_mainPlayer.MergeExp, 0, EQUIP_STAR_TYPE_HERO, 2}));
  EXPECT_TRUE(g_mainPlayer.star_bag_.empty());
  EXPECT_FALSE(g_mainPlayer.MergeLock);

  // Between equal grades the target survives, although the other star has more experience.
  g_mainPlayer.mergeTwoStar({.Id = 3, .StarLuckId = low.id}, {.Id = 4, .StarLuckId = low.id, .AccExp = 1});
  EXPECT_EQ(g_mainPlayer.MergeResult->Id, 3);
}

TEST(Stars, MergingAllLeavesLockedStarsOutAndLosesWhatIsBeyondTheTopLevel) {
  TestSession game;
  const int low = starOfGrade(2).id;
  const int high = starOfGrade(3).id;
  g_mainPlayer.setStarBag(
      {{.Id = 1, .StarLuckId = low, .AccExp = 100'000'000}, {.Id = 2, .StarLuckId = high, .IsLocked = 1}});
  // The locked star does not count, and one star alone has nothing to merge with.
  EXPECT_FALSE(g_mainPlayer.canMergeAllStar());
  g_mainPlayer.addStarToStarBag({{.Id = 3, .StarLuckId = high}});

  g_mainPlayer.mergeAllStar();
  g_mainPlayer.FinalMerge(true);
  int top = high;
  int allLevels = 0;
  // An up_exp of zero marks the top level and ends the walk. The sum is the most that a star
  // starting at high can absorb; the rest of the 100,000,000 is lost.
  while (const int needed = config::star_luck_config().at(top).up_exp) {
    allLevels += needed;
    ++top;
  }
  EXPECT_THAT(g_mainPlayer.star_bag_, ElementsAre(hasId(2), playerStar{3, top, 0, allLevels}));
}

TEST(Stars, NoMergeOfAllStartsWhileARequestIsUnderWay) {
  TestSession game;
  const int low = starOfGrade(2).id;
  g_mainPlayer.setStarBag({{.Id = 1, .StarLuckId = low}, {.Id = 2, .StarLuckId = low}, {.Id = 3, .StarLuckId = low}});
  // Each lock is set alone and released before the next, so that each is shown to be enough by
  // itself.
  for (bool PlayerStars::*lock :
       {&PlayerStars::DivineLock, &PlayerStars::MergeLock, &PlayerStars::EquipLock, &PlayerStars::UnEquipLock}) {
    g_mainPlayer.*lock = true;
    EXPECT_FALSE(g_mainPlayer.canMergeAllStar());
    g_mainPlayer.*lock = false;
  }
  g_mainPlayer.mergeTwoStar(g_mainPlayer.star_bag_[0], g_mainPlayer.star_bag_[1]);
  const StarList inFlight = g_mainPlayer.MergeList;
  EXPECT_FALSE(g_mainPlayer.canMergeAllStar());  // The merge in flight keeps its own list.
  EXPECT_EQ(g_mainPlayer.MergeList, inFlight);
}

TEST(Stars, PickingUpAlsoClearsMisfortune) {
  TestSession game;
  g_mainPlayer.addStarToBooth(1, starOfGrade(2).id);
  g_mainPlayer.addStarToBooth(2, kMisfortuneStarId);
  g_mainPlayer.addStarToBooth(3, starOfGrade(2).id);
  // Star 9 is not in the booth and is passed over. Picking up star 3 also removes the misfortune
  // star 2, which was not named and does not reach the bag.
  g_mainPlayer.addBoothStarToStarBag({3, 9});
  g_mainPlayer.removeStarFromBooth({3, 9});
  EXPECT_THAT(g_mainPlayer.star_booth_, ElementsAre(hasId(1)));
  EXPECT_THAT(g_mainPlayer.star_bag_, ElementsAre(hasId(3)));
}

TEST(Stars, AKindOfTargetWearsOneStarOfAGroup) {
  TestSession game;
  FakeProgress progress;
  const StarRow& row = starOfGrade(2);
  g_mainPlayer.setStarBag({{.Id = 1, .StarLuckId = row.id}});
  g_mainPlayer.equipStar(1, EQUIP_STAR_TYPE_ARMY, 3);
  // The next level of the worn star belongs to the same group, so the army cannot wear both.
  // Heroes have their own list and still can.
  EXPECT_FALSE(g_mainPlayer.canEquip(row.id + 1, EQUIP_STAR_TYPE_ARMY));
  EXPECT_TRUE(g_mainPlayer.canEquip(row.id, EQUIP_STAR_TYPE_HERO));
  // Effect types count from 1 and the sums from 0. The ratio is added without its sign.
  EXPECT_EQ(player_t::addLuckyStarAttr(g_mainPlayer.star_equip_army)[*row.effect.effectType - 1].effectRatio,
            std::abs(*row.effect.effectRatio));

  g_mainPlayer.unequipStar(1);
  // Back in the bag, the star has lost its wearer and position. The targets were told the number
  // worn both times: 1, then 0.
  EXPECT_THAT(g_mainPlayer.star_bag_, ElementsAre(playerStar{.Id = 1, .StarLuckId = row.id}));
  EXPECT_THAT(progress.targets, ElementsAre(ElementsAre(TARGET_TYPE_LUCK_STAR_COUNT, 0, 1, 0),
                                            ElementsAre(TARGET_TYPE_LUCK_STAR_COUNT, 0, 0, 0)));
}

}  // namespace
}  // namespace stockade
