/*
 * Checks how heroes fight, are shielded, come back, fall and stroll. Tests place heroes, houses
 * and walls in a TestField, cause blows with hit and kill, and step the clock with ticks or
 * ticksUntil, whose returned tick count pins a rule's timing. Results are read from the hero, from
 * the recorder's log and tallies, and from HeroView, which keeps the callbacks it received.
 * Expected hit points rest on exact damage sums, so the order of the hits matters.
 */
#include <gmock/gmock.h>

#include "logic/components/movement.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

// Listens to one hero's state or to the village, depending on which SetListener call it is handed
// to.
struct HeroView final : QuietView, CLogicVillageListener {
  void AddUnmatched() override { shielded = true; }
  void RemoveUnmatched() override { shielded = false; }
  void Release() override { released = true; }
  void OnKillDefHero() override { ++banners; }
  bool shielded = false;
  bool released = false;
  int banners = 0;
};

TEST(HeroRandom, DrawsTheKnownSequence) {
  HeroRandom random;
  // getUniform looks at the next number without using it up, so the draw that follows returns the
  // same value.
  EXPECT_EQ(random.getUniform(), 0.4435846174457203);
  EXPECT_EQ(random.uniform(), 0.4435846174457203);

  HeroRandom negative;
  // Each seed is the default one shifted by a multiple of its modulus, so it must reduce to the
  // same state. The product 30269 * 70000 is 2118830000 and still fits a 32-bit int.
  negative.seed_put(3172 - 30269 * 70000, 9814 - 30307, 20125 - 30323);
  EXPECT_EQ(negative.uniform(), 0.4435846174457203);
  EXPECT_EQ(negative.uniform(), random.uniform());

  // Seeds of 0 stay 0 until the default state is put back, which starts the known sequence again.
  HeroRandom reseeded;
  reseeded.seed_put(0, 0, 0);
  EXPECT_EQ(reseeded.uniform(), 0);
  reseeded.seed0();
  EXPECT_EQ(reseeded.getUniform(), 0.4435846174457203);
  EXPECT_EQ(reseeded.uniform(), 0.4435846174457203);
}

TEST(Hero, ZeroSeedsMakeEveryHitAndHealCritical) {
  TestField field;
  CLogicBuilding& house = field.house({20, 20});
  // Seeds of 0 draw 0, which is below the chance of 0.01, so 161 becomes 241.5 and the heal of 10
  // becomes 15.
  CLogicHero& hero = field.hero(meleeRow(), {1, 1}, true, {1, 0.01, 1.5});
  hit(house, 161, &hero);
  hit(house, -10, &hero);
  EXPECT_EQ(house.GetHp(), 1000 - 241.5 + 15);
}

TEST(Hero, TurnsInvulnerableAtTheHitAfterItCrossedTheLine) {
  TestField field;
  CLogicHero& hero = field.hero(dummyRow(1000), {1, 1}, true, {2, 0.5, 2, 1});
  CLogicHero& foe = field.hero(dummyRow(), {40, 40}, false, {1, 0, 2}, {.Seed1 = 1, .Seed2 = 2, .Seed3 = 3});
  HeroView view;
  hero.SetObjectStateListener(&view);
  // This leaves 400 of 1000, below the half that arms the shield. The next hit still takes its 100
  // and only then raises it.
  hit(hero, 600);
  EXPECT_FALSE(view.shielded);
  hit(hero, 100);
  EXPECT_TRUE(view.shielded);

  field.ticks(19);
  // A blow on a shielded hero must still use up one of the striker's draws, or the later draws
  // would shift.
  const double nextDraw = foe.random().getUniform();
  hit(hero, 100, &foe);
  EXPECT_EQ(hero.GetHp(), 300);
  EXPECT_NE(foe.random().getUniform(), nextDraw);
  EXPECT_EQ(field.logged(C2S_DAMAGE_TARGET).back().targetsEffect.at(hero.GetId()).hp, 0) << "logged as no change";
  EXPECT_EQ(field.ticksUntil([&] { return !view.shielded; }), 3);
  hit(hero, 100);
  hit(hero, 100);
  EXPECT_EQ(hero.GetHp(), 100) << "it had one use";
}

TEST(Hero, ComesBackFifteenTicksLaterAndIsReportedAsFallen) {
  TestField field(VILLAGEMODE_BATTLE, 1);
  field.house({20, 20});
  // Half of 1001 is 500.5, so the hit points after the revival are not rounded.
  CLogicHero& hero = field.hero(dummyRow(1001), {5.75, 7.25}, true, {3, 0.5, 1});
  HeroView view;
  hero.SetObjectStateListener(&view);
  field.ticks(1);
  kill(hero);
  // The raid has to stay open while the hero's return is pending, though no attacker stands.
  EXPECT_FALSE(field.avatar.IsBattleEnd());

  EXPECT_EQ(field.ticksUntil([&] { return field.village().GetAtkHero() != nullptr; }), 15);
  CLogicHero& revived = *field.village().GetAtkHero();
  EXPECT_TRUE(view.released);
  EXPECT_EQ(revived.GetId(), hero.GetId());
  // There are two sub-grid steps to a tile, and the hero returns at its tile's corner: {5.75,
  // 7.25} lies in tile {5, 7}, which gives {10, 14}.
  EXPECT_EQ(revived.GetSubGridPosition(), (Point{10, 14}));
  EXPECT_EQ(revived.GetHp(), 500.5);
  EXPECT_EQ(field.logged(C2S_SEND_HERO).size(), 1u);
  EXPECT_EQ(field.logged(C2S_REVIVAL).size(), 1u);
  EXPECT_EQ(field.recorder().tallies().summary().attackerHeroes.at(0).hp, 0);

  kill(revived);
  EXPECT_TRUE(field.avatar.IsBattleEnd());
}

TEST(Hero, WhoseDeathEndsTheRaidIsReportedWithNoHitPoints) {
  TestField field(VILLAGEMODE_BATTLE, 1);
  field.house({20, 20});
  kill(field.hero(dummyRow(), {1, 1}, true));
  EXPECT_THAT(field.reports.result.attackerHeroes, testing::ElementsAre(HeroTally{HERO_SELF, 0}));
}

TEST(Hero, ABorrowedDefenderTakesItsStationWithIt) {
  TestField field;
  HeroView view;
  field.village().SetListener(&view);
  kill(field.hero(dummyRow(), {1, 1}, false, {}, {.BelongType = HERO_SELF, .HeroBuildingId = 7}));
  kill(field.hero(dummyRow(), {1, 1}, false, {}, {.BelongType = HERO_CALL, .HeroBuildingId = 8}));
  field.recorder().SetBattleMode(BATTLE_MODE_ARENA);
  kill(field.hero(dummyRow(), {1, 1}, false, {}, {.BelongType = HERO_GOODS, .HeroBuildingId = 9}));
  EXPECT_THAT(field.recorder().tallies().summary().removedBuildings, testing::ElementsAre(8));
  EXPECT_EQ(view.banners, 2);
}

TEST(Hero, AnAttackerPosesForSixTicks) {
  TestField field;
  field.house({20, 20});
  CLogicHero& hero = field.hero(meleeRow(), {1, 1}, true);
  // Six ticks of posing put the first step on the seventh.
  EXPECT_EQ(field.ticksUntil([&] { return hero.GetState() == OS_MOVETO; }), 7);
}

TEST(Hero, ADefenderCrossesItsWallsToHuntAttackers) {
  TestField field;
  field.house({30, 20});
  // The wall lies between the defender at x = 25 and the attacker at x = 10.
  field.walls({20, 0}, {20, 43});
  field.hero(meleeRow(), {25, 20}, false);
  CLogicCharacter& attacker = field.drop(dummyRow(200), {10, 20});
  EXPECT_LT(field.ticksUntil([&] { return isDead(attacker); }), 100);
}

TEST(Hero, RestsInItsStationThenStrollsAndGetsOutFromUnderABuilding) {
  TestField field(VILLAGEMODE_HOME);
  CLogicBuilding& station = field.house({10, 10});
  field.house({18, 10});
  CLogicHero& hero = field.hero(meleeRow(), {11, 11}, false, {}, {.hp = 10, .HeroBuildingId = station.GetId()});
  const auto stationBlocks = [&] { return field.village().IsBlock(23, 33, MOVEBLOCK); };
  field.ticks(50);
  // With 10 hit points the hero stays at its station; once they are set to 1000 below, it strolls.
  EXPECT_EQ(hero.GetSubGridPosition(), (Point{22, 22}));

  station.SetGridPosition({10, 15});
  field.ticks(1);
  // The moved station does not block its new ground at once, which leaves the hero time to walk
  // in.
  EXPECT_EQ(field.ticksUntil(stationBlocks), 5);
  field.ticks(50);
  EXPECT_TRUE(isSamePlace(hero.GetSubGridPosition(), {22, 32}));

  hero.SetHp(1000);
  field.ticksUntil([&] { return isSamePlace(hero.GetSubGridPosition(), {41, 23}); });
  CLogicBuilding& onTop = field.house({19, 10});
  hero.SetSubGridPosition(onTop.GetCenterSubGridPosition() - Point{1, 0});
  field.ticks(3);
  EXPECT_GT((hero.GetSubGridPosition() - Point{40, 23}).length(), 0.8)
      << "it is put elsewhere, and does not walk there";
}

}  // namespace
}  // namespace stockade
