/*
 * Puts buildings on a TestField and checks how they fight: guns, hidden defences, an air trap and
 * the clan castle. Typically a test builds from a hand-made row, drops a character near the
 * building and runs the field tick by tick, then reads hit points, object states or the actions
 * the field has logged. Places given to the field are in tiles while the geometry of combat counts
 * half tiles, so one spot can appear as 11.5 and as 23. Whether a building acts at all also hangs
 * on the village mode the field is made with.
 */
#include <gmock/gmock.h>

#include "foundation/diagnostics/script_error.h"
#include "logic/components/air_trap.h"
#include "logic/components/building_combat.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

using testing::ElementsAre;

// One hit of 100 takes a dummy from 1000 to 900, so a dummy outlives the few hits a test counts.
// Tests that need another range, pace or target change their own copy.
ArmyRow gunRow() {
  return {.hp = 1000,
          .damage = 100,
          .damage_type = DAMAGE_SINGLE,
          .ground_targets = true,
          .attack_range = 5,
          .attack_speed = 500};
}

// Its centre is at the half tile (23, 23).
CLogicBuilding& buildGun(TestField& field, const ArmyRow& weapon, BuildingSubType type = CANNON_TYPE) {
  // Distances in the gun tests run from the centre, tile (11.5, 11.5), and not from the corner
  // passed here: a unit at (11, 15) is about 3.5 tiles off.
  return field.build(houseRow(BUILDING_TYPE_DEFENSE, type), weapon, {10, 10});
}

// The outer edge belongs to the ring and the inner edge does not. Range 5 is 10 half tiles, so the
// offset (10, 0) is in, while (8, 8) is about 11.3 away and out. The least range 2 is 4 half
// tiles, where a unit is still too close; at 5 it can be shot.
TEST(Defence, ReachesARingAndOnlyUnitsSmallEnough) {
  TestField field;
  ArmyRow weapon = gunRow();
  weapon.min_attack_range_new = 2;
  weapon.max_space = 1;
  const auto& combat = *buildGun(field, weapon).GetComponent<CLogicBuildingCombatComponent>();
  const struct {
    // Half tiles from the gun's centre; the sum is halved below because drop takes tiles.
    Point offset;
    int space;
    bool inRange;
  } cases[] = {{{10, 0}, 1, true}, {{8, 8}, 1, false}, {{4, 0}, 1, false}, {{5, 0}, 1, true}, {{5, 0}, 2, false}};
  for (const auto& each : cases) {
    EXPECT_EQ(combat.IsInAttackRange(field.drop(dummyRow(100, each.space), (Point{23, 23} + each.offset) / 2)),
              each.inRange);
  }
}

TEST(Defence, ShootsItsPreferredTypeAtItsRoundedPaceWhileThatIsInRange) {
  TestField field;
  ArmyRow weapon = gunRow();
  weapon.attack_speed = 1250;
  weapon.prefered_target = ARMY_IRONCLAD;
  buildGun(field, weapon);
  ArmyRow preferredRow = dummyRow();
  preferredRow.type_id = ARMY_IRONCLAD;
  // Both units stand equally far from the gun, 3.5 tiles to either side in y and half a tile aside
  // in x, so distance cannot decide between them and the preference must.
  CLogicCharacter& other = field.drop(dummyRow(), {11, 8});
  CLogicCharacter& preferred = field.drop(preferredRow, {11, 15});

  // The hits come 14 ticks apart, which is the pace of 1250 rounded to whole ticks.
  EXPECT_THAT(field.ticksThatHit(preferred, 30), ElementsAre(2, 16, 30));
  EXPECT_EQ(other.GetHp(), 1000);
  // Now out of range, so the gun turns to the other unit. Tick 14 of this second run is tick 44 in
  // all, 14 after the hit at 30: a change of target neither shortens nor lengthens the wait.
  preferred.SetGridPosition({30, 30});
  EXPECT_THAT(field.ticksThatHit(other, 20), ElementsAre(14));
}

// Left to itself the gun would pick the ironclad; the message makes it shoot the other one.
TEST(Defence, AnAttackOrderTakesTheTargetItNamesOrAttacksWithWhatItHas) {
  TestField field;
  ArmyRow weapon = gunRow();
  weapon.prefered_target = ARMY_IRONCLAD;
  CLogicBuilding& gun = buildGun(field, weapon);
  const auto& combat = *gun.GetComponent<CLogicBuildingCombatComponent>();
  ArmyRow preferredRow = dummyRow();
  preferredRow.type_id = ARMY_IRONCLAD;
  CLogicCharacter& preferred = field.drop(preferredRow, {11, 15});
  CLogicCharacter& named = field.drop(dummyRow(), {11, 8});
  // No tick has run yet, so the change of state below comes from the message alone, and it is
  // complete when the send returns.
  ASSERT_EQ(gun.GetState(), OS_IDLE);

  gun.SendSyncMessage(LogicMessage::Attack{named.GetId()});
  EXPECT_EQ(gun.GetState(), OS_ATTACK);
  EXPECT_EQ(combat.targetId(), named.GetId());
  EXPECT_FALSE(field.ticksThatHit(named, 10).empty());
  EXPECT_EQ(preferred.GetHp(), 1000);

  // Going idle must leave the target in place, or the empty order would have nothing to fall back
  // on.
  gun.SetState(OS_IDLE);
  gun.SendSyncMessage(LogicMessage::Attack{});
  EXPECT_EQ(gun.GetState(), OS_ATTACK);
  EXPECT_EQ(combat.targetId(), named.GetId()) << "an order without a target keeps the one it has";
  EXPECT_FALSE(field.ticksThatHit(named, 10).empty());
  EXPECT_EQ(preferred.GetHp(), 1000);

  // With nothing to attack, the gun goes idle on its next tick and then looks about for itself.
  kill(named);
  field.ticks(1);
  EXPECT_EQ(gun.GetState(), OS_IDLE);
  EXPECT_FALSE(combat.targetId());
  EXPECT_FALSE(field.ticksThatHit(preferred, 10).empty());
}

TEST(Defence, IsArmedOnlyInWarOrForTheTutorialAndNotUnderWork) {
  // Answers the one question that arms a gun at home; the other cases pass null and leave it to
  // the mode and the state.
  struct Tutorial final : PlayerCircumstances {
    bool isTutorialRunning() const override { return true; }
  } const tutorial;
  const struct {
    VillageMode mode;
    const PlayerCircumstances* circumstances;
    int state;
    bool shoots;
  } cases[] = {{VILLAGEMODE_BATTLE, nullptr, STATE_NORMAL, true},
               {VILLAGEMODE_BATTLE, nullptr, STATE_UPGRADING, false},
               {VILLAGEMODE_REPLAY, nullptr, STATE_CONSTRUCTION, false},
               {VILLAGEMODE_HOME, nullptr, STATE_NORMAL, false},
               {VILLAGEMODE_HOME, &tutorial, STATE_NORMAL, true}};
  for (const auto& each : cases) {
    TestField field(each.mode, 1, each.circumstances);
    // The state is part of the data the cannon is spawned from, so it already counts when the
    // building is made.
    const objData cannon{
        .id = 1, .buildingId = buildingRowId(CANNON_TYPE, 1), .is_building = each.state, .x = 10, .y = 10};
    field.avatar.spawner().spawnBuilding(field.avatar, std::make_shared<objData>(cannon));
    EXPECT_EQ(field.ticksThatHit(field.drop(dummyRow(), {11, 15}), 30).empty(), !each.shoots);
  }
}

// The kind flags follow the row's kind; the skill is the army row's, and none without a row or a weapon.
TEST(Building, AnswersItsKindAndTheSkillItFightsWith) {
  TestField field;
  // A building keeps its rows by reference: they live as long as the field.
  const BuildingRow mineRow = houseRow(BUILDING_TYPE_RESOURCE, GOLDMINE_TYPE);
  // Has hit points but sets no damage type, so an army row alone does not give a building a skill.
  const ArmyRow mineBody{.hp = 500};
  const ArmyRow gunBody = gunRow();
  // The sub type is that of a barracks but the type is a decoration, and no flag may be true for
  // it.
  const BuildingRow bareRow = houseRow(BUILDING_TYPE_DECOS, BARRACKS_TYPE);
  const CLogicBuilding& wall = field.wall({2, 2});
  const CLogicBuilding& mine = field.build(mineRow, mineBody, {4, 4});
  const CLogicBuilding& camp = field.house({20, 20});
  const CLogicBuilding& gun = buildGun(field, gunBody);
  const CLogicBuilding& bare = field.avatar.GetGameObjectManager().CreateObject<CLogicBuilding>(
      field.avatar, false, bareRow, nullptr, std::make_shared<objData>(objData{.id = 9}));
  const struct {
    const CLogicBuilding& building;
    bool wall, resource, defence;
    int skill;
  } cases[] = {{wall, true, false, false, 0},
               {mine, false, true, false, 0},
               {camp, false, false, false, 0},
               {gun, false, false, true, DAMAGE_SINGLE},
               {bare, false, false, false, 0}};
  for (const auto& each : cases) {
    EXPECT_EQ(each.building.IsWall(), each.wall) << each.building.GetBuildingType();
    EXPECT_EQ(each.building.IsResource(), each.resource) << each.building.GetBuildingType();
    EXPECT_EQ(each.building.IsDefense(), each.defence) << each.building.GetBuildingType();
    EXPECT_EQ(each.building.GetSkillId(), each.skill) << each.building.GetBuildingType();
  }
}

TEST(Defence, AHiddenTowerShowsItselfOnceAndDistractsThoseWhoPass) {
  TestField field;
  BuildingRow row = houseRow(BUILDING_TYPE_DEFENSE, TESLA_TOWER_TYPE);
  row.hidden = true;
  ArmyRow weapon = gunRow();
  // With a range this short the troop, dropped 9.5 tiles from the tower's centre, has its first
  // group before the tower wakes.
  weapon.attack_range = 3;
  CLogicBuilding& tower = field.build(row, weapon, {10, 10});
  field.village().SplitArea();
  CLogicCharacter& troop = field.drop(meleeRow(), {2, 11});
  field.ticks(1);
  // Kept only to compare addresses: the group itself is not read again, so it does not matter
  // whether it outlives the change.
  const CLogicGroup* firstGroup = troop.GetGroup();
  field.ticksUntil([&] { return tower.IsVisible(); });
  EXPECT_NE(troop.GetGroup(), firstGroup);
  // Enters the attack state a second time; without a check that the tower is already visible, this
  // would log another showing.
  tower.SetState(OS_IDLE);
  tower.SetState(OS_ATTACK);
  EXPECT_EQ(field.logged(C2S_SHOW_ONE).size(), 1u);
}

// Told to attack, a hidden defence shows itself whatever state it is in, even once it has fallen; but it falls only
// once: a second fall frees no cell of what has been built where it stood.
TEST(Defence, AFallenHiddenDefenceStillShowsItselfButFallsOnlyOnce) {
  TestField field;
  BuildingRow row = houseRow(BUILDING_TYPE_DEFENSE, CANNON_TYPE);
  row.hidden = true;
  CLogicBuilding& gun = field.build(row, gunRow(), {10, 10});
  gun.SetState(OS_DEAD);
  // Stands where the gun fell and covers half tile (22, 22), which lies inside both footprints.
  // That cell would come free if the second fall cleared the ground again.
  field.house({10, 10});
  gun.SetState(OS_ATTACK);
  EXPECT_TRUE(gun.IsVisible());
  EXPECT_EQ(field.logged(C2S_SHOW_ONE).size(), 1u);
  gun.SetState(OS_DEAD);
  EXPECT_TRUE(field.village().IsBlock(22, 22, MOVEBLOCK));
}

TEST(AirTrap, FliesAtAFlyerAndGoesOffEvenWhenThatIsGone) {
  for (const bool targetDies : {false, true}) {
    TestField field;
    const ArmyRow charge{
        .speed = 20, .damage = 100, .damage_type = DAMAGE_SINGLE, .is_damage_self = true, .attack_range = 3};
    CLogicBuilding& trap = field.build(
        {.type = BUILDING_TYPE_TRAPS, .sub_type = AIR_TRAP_TYPE, .width = 1, .height = 1}, charge, {10, 10});
    // One tile away and so well within the range of 3, yet the trap stays idle: a unit on the
    // ground does not set it off.
    field.drop(dummyRow(), {10, 11});
    field.ticks(5);
    EXPECT_EQ(trap.GetState(), OS_IDLE);

    ArmyRow flyerRow = dummyRow();
    flyerRow.is_flying = true;
    CLogicCharacter& flyer = field.drop(flyerRow, {12.5, 10});
    field.ticks(1);
    // The line is in half tiles: the trap's (10, 10) doubles to (20, 20) and the flyer's x of 12.5
    // to 25.
    EXPECT_EQ(trap.GetComponent<CLogicAirTrapComponent>()->GetNewLine(), CppLine({20, 20}, {25, 20}));
    if (targetDies) kill(flyer);
    // Three ticks in both runs: the trap flies its line to the end whether or not the target still
    // lives, and is used up there.
    EXPECT_EQ(field.ticksUntil([&] { return isDead(trap); }), 3);
    EXPECT_EQ(flyer.GetHp(), targetDies ? 0 : 900);
    EXPECT_THAT(field.recorder().tallies().summary().removedBuildings, ElementsAre(101));
  }
}

// A trap whose row names no army row has nothing to fly or strike with: arming it for a raid is a fault of the data.
TEST(AirTrap, CannotBeArmedWithoutItsArmyRow) {
  for (const VillageMode mode : {VILLAGEMODE_BATTLE, VILLAGEMODE_REPLAY, VILLAGEMODE_HOME}) {
    TestField field(mode);
    const BuildingRow row{
        .type = BUILDING_TYPE_TRAPS, .sub_type = AIR_TRAP_TYPE, .army_id = 999, .width = 1, .height = 1};
    const auto make = [&] {
      // The error has to come out of the creation itself, since arming is part of making the
      // building and no tick is run here.
      field.avatar.GetGameObjectManager().CreateObject<CLogicBuilding>(field.avatar, false, row, nullptr,
                                                                       std::make_shared<objData>(objData{.id = 1}));
    };
    if (mode == VILLAGEMODE_HOME) {
      EXPECT_NO_THROW(make()) << "at home a trap is not armed";
    } else {
      EXPECT_THROW(make(), ScriptError) << mode;
    }
  }
}

TEST(ClanCastle, ReleasesOneTroopATickInListOrderOnceAnAttackerIsNear) {
  const int archer = config::getArmyConfigID(ARMY_ARCHER, 1);
  const int giant = config::getArmyConfigID(ARMY_GIANT, 1);
  for (const VillageMode mode : {VILLAGEMODE_BATTLE, VILLAGEMODE_REPLAY}) {
    TestField field(mode);
    const CLogicBuilding& castle =
        field.build(houseRow(BUILDING_TYPE_ARMY, ALLIANCE_CASTLE_TYPE), {.hp = 1000, .attack_range = 5}, {10, 10},
                    {.unit = {{archer, 2}, {giant, 0}, {giant, -3}, {giant, 1}}});
    CLogicCharacter& attacker = field.drop(dummyRow(), {17, 11});
    field.ticks(10);
    // A tenth of a tile brings the attacker near enough. Had anything been released in the ten
    // ticks before, the list would be shorter and the sequence expected below would not fit.
    attacker.SetGridPosition({16.9, 11});
    std::vector<int> released;
    // Eight ticks hold the whole course: one before the first release, two archers, two entries
    // without troops, one giant, and two with the list used up.
    for (int tick = 0; tick < 8; ++tick) {
      const std::size_t before = field.logged(C2S_SEND_ARMY).size();
      field.ticks(1);
      const std::vector<replayAction> drops = field.logged(C2S_SEND_ARMY);
      // A 0 marks a tick in which nothing was logged.
      released.push_back(drops.size() > before ? drops.back().armyID : 0);
    }
    if (mode == VILLAGEMODE_REPLAY) {
      EXPECT_THAT(released, testing::Each(0));
      continue;
    }
    // The empty entry and the one below 0 each cost a tick and release nothing.
    EXPECT_THAT(released, ElementsAre(0, archer, archer, 0, 0, giant, 0, 0));
    EXPECT_THAT(castle.GetServerData().unit, testing::IsEmpty());
    const replayAction last = field.logged(C2S_SEND_ARMY).back();
    // The troop is logged as a donated one and appears one tile beside the castle's centre, at x
    // 12.5 instead of 11.5.
    EXPECT_TRUE(last.id == -16381 && last.isDonate && last.x == 12.5 && last.y == 11.5);
  }
}

}  // namespace
}  // namespace stockade
