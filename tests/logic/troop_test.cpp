/*
 * Plays small battles and checks how a unit moves, picks its target, strikes and heals. Each
 * battle takes place in a TestField of its own: buildings and walls are placed, SplitArea is
 * called before the clock runs where areas matter, and the simulation ticks a fixed number of
 * times or until a condition holds. The outcome is read from hit points, states, positions and
 * target ids. Ids follow the order of placing, so that order is part of several expectations.
 */
#include <gmock/gmock.h>

#include "logic/components/attack_position.h"
#include "logic/components/character_combat.h"
#include "logic/components/movement.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

using testing::ElementsAre;

std::optional<int> targetOf(const CLogicGameObject& troop) {
  return troop.GetComponent<CLogicCharacterCombatComponent>()->targetId();
}

// Walls count here as well as houses, so a test that fells a house has to take it off to get at
// the walls.
std::size_t fallenCount(TestField& field) { return field.recorder().tallies().summary().destroyedBuildings.size(); }

ArmyRow jumpSpell() {
  return {.type_id = ARMY_SPELL_JUMP,
          .damage_type = kJumpSkill,
          .ground_targets = true,
          .damage_range = 4,
          .spell_tick = 30,
          .spell_inteval = 300};
}

TEST(Damage, DefenceWeakensAHitDownToTheFloor) {
  // The house starts at 500 of 1000, so that harm and healing both show. Of a hit of 200 the
  // defence of 50 leaves 160, and the mod multiplies what is left: 160 * 2 = 320. Healing passes
  // by defence and mod alike: -100 with mod 2 gives back 100, and -900 gives back the 500 that are
  // missing.
  const struct {
    double damage, mod, taken;
  } cases[] = {{80, 1, 50}, {200, 1, 160}, {200, 2, 320}, {0, 2, 0}, {-100, 2, -100}, {-900, 1, -500}};
  for (const auto& each : cases) {
    TestField field;
    CLogicBuilding& house = field.build(houseRow(), {.hp = 1000, .defense = 50}, {10, 10});
    house.SetHp(500);
    house.SendSyncMessage(LogicMessage::CastDamage{.damage = each.damage, .damageMod = each.mod});
    EXPECT_EQ(house.GetHp(), 500 - each.taken) << each.damage;
  }
}

TEST(Troop, StrikesFiveTicksAfterEachUseAndUsesEveryEleven) {
  TestField field;
  CLogicBuilding& house = field.house({10, 10});
  CLogicCharacter& troop = field.drop(meleeRow(), {5, 11});
  field.village().SplitArea();
  // The count starts when the troop begins to attack. The first use is on tick 1 and its blow
  // lands 5 ticks later, on 6; uses 11 ticks apart put the next blows on 17 and 28.
  field.ticksUntil([&] { return troop.GetState() == OS_ATTACK; });
  EXPECT_THAT(field.ticksThatHit(house, 30), ElementsAre(1 + 5, 17, 28));
}

TEST(Troop, HandsItsLegsOverToThePresentation) {
  TestField field;
  CLogicCharacter& troop = field.drop(meleeRow(), {5, 5});
  auto& movement = *troop.GetComponent<CLogicMovementComponent>();
  troop.SendSyncMessage(LogicMessage::MoveTo{{20, 10}});
  // Tile {5, 5} is cell {10, 10}. Asking for the line also uses it up, so the second question,
  // after a tick of 0.4 cells along the same leg, gets none.
  EXPECT_EQ(movement.GetNewLine().line, CppLine({10, 10}, {20, 10}));
  movement.Tick();
  EXPECT_EQ(troop.GetSubGridPosition(), (Point{10.4, 10}));
  EXPECT_FALSE(movement.GetNewLine().line);

  troop.SendSyncMessage(LogicMessage::MoveTo{{10.4, 30}});
  const auto [line, stopped] = movement.GetNewLine();
  EXPECT_TRUE(stopped && line->GetEnd() == (Point{10.4, 30}));
  // An order to the place where it already stands leaves no way to walk, so the state changes at
  // once, without a tick.
  troop.SendSyncMessage(LogicMessage::MoveTo{{10.4, 10}});
  EXPECT_EQ(troop.GetState(), OS_ATTACK);

  // A leg that is walked to its end within one tick is handed over as it was begun, so that the picture walks it too.
  ArmyRow flyer = meleeRow();
  flyer.is_flying = true;
  CLogicCharacter& bird = field.drop(flyer, {20, 20});
  auto& wings = *bird.GetComponent<CLogicMovementComponent>();
  bird.SendSyncMessage(LogicMessage::MoveTo{{40.3, 40}});
  wings.Tick();
  EXPECT_EQ(bird.GetSubGridPosition(), (Point{40.3, 40}));
  EXPECT_EQ(wings.GetNewLine().line, CppLine({40, 40}, {40.3, 40}));
}

TEST(Troop, ChoosesByPreferenceThenDistanceThenWalk) {
  // The houses get the ids 1 to 3 and the walls are made after them, so an answer above 3 is a
  // wall. The line of walls runs between the troop and the first house.
  const auto choice = [](ArmyRow row, bool withWall, GridCell second) {
    TestField field;
    field.house({14, 19});
    field.house(second, 1000, BUILDING_TYPE_RESOURCE);
    field.house({40, 40}, 1000, BUILDING_TYPE_DEFENSE);
    if (withWall) field.walls({17, 5}, {17, 35});
    field.village().SplitArea();
    CLogicCharacter& troop = field.drop(row, {20.5, 20.5});
    field.ticks(1);
    return targetOf(troop);
  };
  ArmyRow giant = meleeRow();
  giant.prefered_target = BUILDING_TYPE_DEFENSE;
  ArmyRow flyer = meleeRow();
  flyer.is_flying = true;

  // The first house is 5 tiles away, the second 6 or 7: squared, 1.44 and 1.96 times as far.
  EXPECT_EQ(choice(meleeRow(), false, {25, 19}), 1);
  // Behind the wall the first house loses to one whose squared distance is 1.44 times as great,
  // but still wins against 1.96; the troop then has to aim at the wall in its way.
  EXPECT_EQ(choice(meleeRow(), true, {25, 19}), 2);
  EXPECT_GT(choice(meleeRow(), true, {26, 19}), 3) << "the wall before the first";
  EXPECT_EQ(choice(flyer, true, {25, 19}), 1);
  EXPECT_EQ(choice(flyer, false, {24, 19}), 2) << "of equals, the kind that comes first";
  EXPECT_EQ(choice(giant, false, {25, 19}), 3);
}

TEST(Troop, TheSingleBestSearchesPassOverHiddenBuildingsAndFallBackForDefenders) {
  TestField field;
  BuildingRow hidden = houseRow(BUILDING_TYPE_DEFENSE);
  hidden.hidden = true;
  field.build(hidden, {.hp = 100}, {5, 5});
  CLogicBuilding& visible = field.house({20, 20}, 100, BUILDING_TYPE_DEFENSE);
  CLogicCharacter& attacker = field.drop(meleeRow(), {1, 1});
  CLogicCharacter& defender = field.defender(meleeRow(), {40, 40});
  // The hidden building is the nearer of the two and the range is practically boundless, so
  // distance alone would pick it.
  EXPECT_EQ(GetClosestTarget({1e9}, attacker, BUILDING_TYPE_DEFENSE).object, &visible);
  EXPECT_EQ(GetClosestCharTarget({1e9}, attacker).object, nullptr);
  EXPECT_EQ(GetClosestCharTarget({1e9}, defender).object, &attacker);
}

// The first radii, with 0 where a column has no entry; no radius outside 1 to 40 has a grid, nor a column outside it.
TEST(Troop, TheAttackGridsLeaveTheDiscOpen) {
  const std::vector<std::vector<int>> grids{{0, 1, 0},
                                            {0, 1, 1, 1, 0},
                                            {0, 1, 1, 1, 1, 1, 0},
                                            {0, 2, 1, 1, 1, 1, 1, 2, 0},
                                            {0, 3, 2, 1, 1, 1, 1, 1, 2, 3, 0},
                                            {0, 3, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 0}};
  for (int radius = 1; radius <= 6; ++radius) {
    std::vector<int> insets;
    // An entry is the smallest whole step in from the edge that lies strictly inside the circle.
    // For radius 5, column 1 is 4 from the middle, where the circle is 3 high; its rim is 5 - 3 =
    // 2 in, so the entry is 3. The outermost columns only touch the circle and have none.
    for (int column = 0; column <= 2 * radius; ++column) insets.push_back(GetAttackGrid(radius, column).value_or(0));
    EXPECT_EQ(insets, grids[radius - 1]) << "radius " << radius;
    EXPECT_EQ(GetAttackGrid(radius, -1), std::nullopt);
    EXPECT_EQ(GetAttackGrid(radius, 2 * radius + 1), std::nullopt);
  }
  EXPECT_EQ(GetAttackGrid(40, 1), 32);
  EXPECT_EQ(GetAttackGrid(40, 40), 1);
  EXPECT_EQ(GetAttackGrid(0, 0), std::nullopt);
  EXPECT_EQ(GetAttackGrid(41, 41), std::nullopt);
}

TEST(Troop, AttackersOfOneBuildingGetDifferentPlaces) {
  std::vector<int> insets;
  for (int column = 0; column <= 10; ++column) insets.push_back(GetAttackGrid(5, column).value_or(0));
  EXPECT_THAT(insets, ElementsAre(0, 3, 2, 1, 1, 1, 1, 1, 2, 3, 0));

  TestField field;
  ArmyRow row = meleeRow();
  row.attack_range = 1;
  BuildingRow hut = houseRow();
  hut.width = hut.height = 2;
  hut.place = {0, 0, 2, 2};
  CLogicBuilding& target = field.build(hut, {.hp = 100}, {19, 19});
  field.village().SplitArea();
  CLogicCharacter& troop = field.drop(row, {20, 30});
  // The row is captured by reference, so the range changed at the end takes effect. Successive
  // questions draw different columns, which makes their order matter; C++ evaluates a braced list
  // from left to right.
  const auto ask = [&] { return GetBestAttackPositionAround(troop, row, target); };
  constexpr Point kCentre{40, 40};

  // The columns are 0, 2, 0 and 1; the outer column has no place.
  EXPECT_THAT((std::vector{ask(), ask(), ask(), ask()}), ElementsAre(kCentre, Point{38, 42}, kCentre, Point{37, 41}));
  troop.SetSubGridPosition({43, 42});
  EXPECT_EQ(ask(), (Point{43, 42})) << "in range already";
  troop.SetSubGridPosition({50, 50});
  EXPECT_EQ(ask(), (Point{41, 37})) << "exactly on the diagonal: column 1, from the side";
  troop.SetSubGridPosition({40, 60});
  // At two cells to a tile 1.25 makes 2.5 cells, which fits no column, and the answer is the
  // centre, as for a column without a place.
  row.attack_range = 1.25;
  EXPECT_EQ(ask(), kCentre) << "no whole column";
}

TEST(Troop, AttackersOfAFallenBuildingPauseInTurn) {
  TestField field;
  CLogicBuilding& house = field.house({10, 10});
  field.house({40, 40});
  field.village().SplitArea();
  std::vector<CLogicCharacter*> troops;
  for (int i = 0; i < 3; ++i) troops.push_back(&field.drop(meleeRow(), {2, 2}));
  field.ticks(1);
  kill(house);
  std::vector<int> ticks;
  // Each count goes on from where the one before it stopped. The pauses last 6, 12 and 20 ticks
  // and a troop moves on the tick after its own: 7 ticks, then 6 more, then 8 more.
  for (CLogicCharacter* troop : troops)
    ticks.push_back(field.ticksUntil([&] { return troop->GetState() == OS_MOVETO; }));
  EXPECT_THAT(ticks, ElementsAre(6 + 1, 12 - 6, 20 - 12));
}

TEST(Troop, DealsWithAWallInItsOwnWay) {
  ArmyRow flyer = meleeRow();
  flyer.is_flying = true;
  const struct {
    const char* name;
    ArmyRow row;
    int wallHalfLength;
    std::size_t wallsBroken;
  } cases[] = {
      {"round a short wall", meleeRow(), 3, 0}, {"through a long one", meleeRow(), 20, 1}, {"over", flyer, 20, 0}};
  for (const auto& each : cases) {
    TestField field;
    CLogicBuilding& house = field.house({24, 19}, 200);
    field.walls({20, 20 - each.wallHalfLength}, {20, 20 + each.wallHalfLength});
    field.village().SplitArea();
    CLogicCharacter& troop = field.drop(each.row, {14, 20.5});
    field.ticksUntil([&] { return isDead(house); });
    // The house itself is among the fallen, hence the subtraction. The position below shows that
    // the troop had got past the wall and did not strike across it.
    EXPECT_EQ(fallenCount(field) - 1, each.wallsBroken) << each.name;
    EXPECT_GT(troop.GetCenterGridPosition().x, 23) << each.name;
  }
}

TEST(Troop, AWallBreakerPassesOpenBuildingsForAWall) {
  TestField field;
  CLogicBuilding& outside = field.house({10, 19});
  field.house({24, 19});
  field.walls({20, 0}, {20, 43}, 1500);
  field.village().SplitArea();
  ArmyRow row = meleeRow();
  row.type_id = ARMY_WALLBREAKER;
  row.damage_type = DAMAGE_RANGE;
  row.damage_range = 1;
  row.is_damage_self = true;
  row.prefered_target = BUILDING_TYPE_WALL;
  // A hit of 100 becomes 100 * 20 = 2000 before any defence, more than the 1500 of a wall. The
  // damage range carries it to the neighbours as well, so three walls fall at once.
  row.prefered_target_damage_mod = 20;
  CLogicCharacter& breaker = field.drop(row, {5, 20});
  field.ticksUntil([&] { return isDead(breaker); });
  EXPECT_EQ(fallenCount(field), 3u);
  EXPECT_EQ(outside.GetHp(), 1000);
}

TEST(Troop, LeavesAWallWhenABuildingNearbyFalls) {
  TestField field;
  CLogicBuilding& house = field.house({22, 19});
  field.walls({20, 0}, {20, 43}, 100000);
  field.village().SplitArea();
  CLogicBuilding& other = field.house({22, 22});
  CLogicCharacter& troop = field.drop(meleeRow(), {18, 20});
  field.ticksUntil([&] { return troop.GetState() == OS_ATTACK; });
  // The troop must be busy with something other than the house behind the wall, or the fall below
  // would prove nothing. That fall changes its state at once, with no tick between.
  ASSERT_NE(targetOf(troop), house.GetId());
  kill(other);
  EXPECT_EQ(troop.GetState(), OS_IDLE);
}

TEST(Troop, JumpsAWallUnderASpellRatherThanStrikeFromBehindIt) {
  TestField field;
  CLogicBuilding& house = field.house({26, 19});
  field.walls({20, 0}, {20, 43}, 100000);
  field.village().SplitArea();
  // It starts at the wall, so the group that it makes there is still open to it when the spell falls.
  CLogicCharacter& troop = field.drop(meleeRow(), {19.7, 20.5});
  field.ticks(20);
  field.drop(jumpSpell(), {20, 20});
  field.ticksUntil([&] { return house.GetHp() < 1000; }, 100);
  EXPECT_GT(troop.GetCenterGridPosition().x, 25);
}

TEST(Troop, ChasesAUnitThatKeepsItsDistance) {
  TestField field;
  CLogicCharacter& quarry = field.drop(dummyRow(300), {10, 10});
  field.defender(meleeRow(), {40, 40});
  field.ticks(20);
  quarry.SetGridPosition({40, 10});
  field.ticksUntil([&] { return quarry.GetHp() < 300; }, 200);
  quarry.SetGridPosition({30, 10});
  field.ticksUntil([&] { return isDead(quarry); }, 100);
}

TEST(Troop, AHealerGoesToTheWoundedElseFollowsTheLastFriendInSight) {
  TestField field;
  ArmyRow row = meleeRow();
  row.type_id = ARMY_HEALER;
  row.damage = -100;
  field.drop(dummyRow(), {10, 9});
  CLogicCharacter& lastInSight = field.drop(dummyRow(), {10, 12});
  CLogicCharacter& distant = field.drop(dummyRow(), {30, 10});
  // Nobody is wounded yet. Of the friends at distances 1 and 2 the one dropped later is chosen,
  // although the other is nearer; the one 20 tiles off is out of sight.
  EXPECT_EQ(findPatient(field.drop(row, {10, 10})), &lastInSight);
  // Healing by 100 leads from 750 to 850 and 950, and the last step has to stop at the full 1000.
  distant.SetHp(750);
  field.ticksUntil([&] { return distant.GetHp() == 1000; }, 150);
}

}  // namespace
}  // namespace stockade
