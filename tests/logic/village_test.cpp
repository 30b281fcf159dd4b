/*
 * Checks what the village keeps account of: blocked tiles and cells, the objects on each tile, the
 * areas between walls, what is reported when something falls, and whom attack groups and global
 * buffs reach. Most tests place objects in a TestField, change or remove one, and then ask the
 * village, the recorder or the buff manager what is left. Buildings count in tiles and walkers in
 * cells, two to a tile, so one object is looked up by two sets of coordinates.
 */
#include <gmock/gmock.h>

#include <array>

#include "foundation/constants/stars.h"
#include "foundation/objects/commands.h"
#include "logic/skills/skill_data.h"
#include "logic/skills/skill_manager.h"
#include "logic/village/attack_groups.h"
#include "logic/village/global_buffs.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(Avatar, TicksTwiceInFiveFramesAndCountsIdsAfresh) {
  // A tick falls due every two and a half frames, rounded up: 2.5, 5, 7.5 and 10 become the frames
  // 3, 5, 8 and 10. The second round must give the same ids as the first, so the soldier counters
  // belong to the simulation and not to the whole program.
  for (int simulation = 0; simulation < 2; ++simulation) {
    CLogicAvatar avatar;
    std::vector<int> frames;
    for (CTickerManager& clock = avatar.GetTickMgr(); clock.GetTotalTime() < 10;) {
      clock.TickWithTime();
      // A frame is noted when the passed time has grown beyond the number of ticks noted so far.
      if (clock.GetPassedTime() > static_cast<int>(frames.size())) frames.push_back(clock.GetTotalTime());
    }
    EXPECT_THAT(frames, ElementsAre(3, 5, 8, 10));
    EXPECT_EQ(avatar.GetVillage().GenAtkSoldierId(), 16385);
    EXPECT_EQ(avatar.GetVillage().GenDefSoldierId(), -16383);
  }
}

// A command that would count its runs for as long as it is queued.
struct EndlessCommand : CCommand {
  explicit EndlessCommand(int* runs) : CCommand(1), runs(runs) {}
  Result Excute() override {
    ++*runs;
    return EXC_CONTINUE;
  }
  bool Check() override { return true; }
  // The counter belongs to the test, so it can still be read once the command is gone.
  int* runs;
};

TEST(Avatar, ReportsNothingWhenReleasedAndToleratesLateRemovals) {
  TestField field;
  CLogicBuilding& house = field.house({10, 10});
  CLogicCharacter& troop = field.drop(meleeRow(), {5, 5});
  ASSERT_TRUE(field.avatar.GetTickMgr().HasTicker(field.recorder()));
  CCommandManager& commands = field.avatar.GetCommandMgr();
  int runs = 0;
  commands.RegisterCommand(1, [&runs](int, auto&) { return std::make_unique<EndlessCommand>(&runs); });
  ASSERT_TRUE(commands.PushCommand(1));
  commands.Tick();
  field.avatar.Release();
  // No queued command outlives the simulation.
  commands.Tick();
  EXPECT_EQ(runs, 1);
  // The recorder stays on the clock, which goes with the simulation; ticking it over an empty village reports nothing.
  const CTickerManager& clock = field.avatar.GetTickMgr();
  EXPECT_TRUE(clock.HasTicker(field.recorder()));
  EXPECT_FALSE(clock.HasTicker(field.village()) || clock.HasTicker(field.avatar.GetSkillManager()) ||
               clock.HasTicker(field.avatar.GetGameObjectManager()));
  field.ticks(12);
  house.ReleaseBlock();
  field.village().RemoveObject(house);
  EXPECT_EQ(troop.GetSubGridPosition(), (Point{10, 10}));
  // This is the order of reports over the whole test: the release, the 12 ticks and the late
  // removal add nothing to the single entry.
  EXPECT_EQ(field.reports.order, "i");
}

TEST(Village, BuildingsBlockTheirMiddleAndWallsWeigh) {
  TestField field;
  CLogicVillage& village = field.village();
  CLogicBuilding& house = field.house({10, 20});
  // At two cells to a tile the house of 3 by 3 tiles covers the cells 20 to 25 by 40 to 45. Only
  // its middle, 21 to 24 by 41 to 44, stops a walker. The rim of one cell stays open, so there is
  // a way between two houses that touch.
  for (int y = 39; y < 47; ++y) {
    for (int x = 19; x < 27; ++x) EXPECT_EQ(village.IsBlock(x, y, MOVEBLOCK), x >= 21 && x <= 24 && y >= 41 && y <= 44);
  }
  EXPECT_EQ(village.GenBuildingPointById(101).tile, (Point{12.5, 21.5}));

  house.SetGridPosition({11, 20});
  // A move has to free the old place as well as take the new one. The house now covers the tiles
  // 11 to 13, which leaves tile 10 free, and cell 22 has become part of its open rim.
  EXPECT_FALSE(village.IsBlock(10, 20, BUILDBLOCK) || village.IsBlock(22, 41, MOVEBLOCK));
  kill(house);
  // A fallen house lets walkers through but keeps its tiles closed to building.
  EXPECT_TRUE(village.IsBlock(13, 22, BUILDBLOCK));
  EXPECT_FALSE(village.IsBlock(24, 42, MOVEBLOCK) || village.IsBlock(13, 22, FLYBLOCK));

  CLogicBuilding& wall = field.wall({7, 9}, 300, 5);
  // Both ends of the diagonal of tile {7, 9} are asked, since the weight lies on all its cells. It
  // has to go when the wall falls, or a path would still be charged for the gap.
  EXPECT_EQ(village.GetWeight(14, 18), 150);
  EXPECT_EQ(village.GetWeight(15, 19), 150);
  kill(wall);
  EXPECT_EQ(village.GetWeight(15, 19), 0);

  // A place off the map counts as blocked, and it has no list of objects, not even an empty one.
  // The last cell is 87 and the last tile 43.
  EXPECT_TRUE(village.IsBlock(-1, 0, MOVEBLOCK) && village.IsBlock(44, 0, BUILDBLOCK));
  EXPECT_FALSE(village.IsBlock(87, 87, MOVEBLOCK));
  EXPECT_FALSE(village.QueryGridGameObjects({44, 0}));
  EXPECT_NO_THROW(field.house({43, -1}));
}

// Home is a mode of its own, a visit answers no to every test, and only a raid or a replay is at war.
TEST(Village, AnswersItsModeAndWhetherItIsAtWar) {
  struct Case {
    VillageMode mode;
    bool home, battlefield, war, replay;
  };
  for (const Case& c :
       {Case{VILLAGEMODE_HOME, true, false, false, false}, Case{VILLAGEMODE_VISIT, false, false, false, false},
        Case{VILLAGEMODE_BATTLE, false, true, true, false}, Case{VILLAGEMODE_REPLAY, false, false, true, true}}) {
    CLogicAvatar avatar(nullptr, c.mode);
    const CLogicVillage& village = avatar.GetVillage();
    EXPECT_EQ(village.GetVillageMode(), c.mode);
    // A replay is at war without being a battlefield, so code meant for a live raid alone cannot
    // go by IsOnWar.
    EXPECT_EQ((std::array{village.IsOnOwnHome(), village.IsBattlefield(), village.IsOnWar(), village.IsReplay()}),
              (std::array{c.home, c.battlefield, c.war, c.replay}))
        << c.mode;
  }
}

// Blocks and weights set through the village are what its searches see; a place off the grid is an index error by
// the grid of its flag, cells for MOVEBLOCK and tiles for the others.
TEST(Village, KeepsItsOwnBlocksAndSearchesThroughThem) {
  TestField field;
  CLogicVillage& village = field.village();
  struct Place {
    int x, y, flag;
    bool outside;
  };
  // The map has 88 cells but 44 tiles to a side, so the same number can be inside by one flag and
  // outside by another: 87 is the last cell, 43 the last tile.
  for (const Place& p : {Place{-1, 0, MOVEBLOCK, true}, Place{0, -1, BUILDBLOCK, true}, Place{87, 87, MOVEBLOCK, false},
                         Place{88, 0, MOVEBLOCK, true}, Place{43, 43, BUILDBLOCK, false},
                         Place{44, 0, BUILDBLOCK, true}, Place{0, 44, FLYBLOCK, true}}) {
    EXPECT_EQ(village.IndexError(p.x, p.y, p.flag), p.outside) << p.x << "," << p.y << " flag " << p.flag;
  }

  village.AddBlock(5, 5, FLYBLOCK);
  village.AddBlock(5, 5, BUILDBLOCK);
  village.RemoveBlock(5, 5, FLYBLOCK);
  EXPECT_TRUE(village.IsBlock(5, 5, BUILDBLOCK));
  // Removing one flag leaves the other on the tile. Asked about both together, a tile that holds
  // just one of them answers no.
  EXPECT_FALSE(village.IsBlock(5, 5, FLYBLOCK) || village.IsBlock(5, 5, BUILDBLOCK | FLYBLOCK));
  village.AddBlock(9, 9, MOVEBLOCK);
  EXPECT_TRUE(village.IsBlock(9, 9, MOVEBLOCK));
  village.RemoveBlock(9, 9, MOVEBLOCK);
  EXPECT_FALSE(village.IsBlock(9, 9, MOVEBLOCK));

  // A wall across the whole map, laid cell by cell, is cheaper to cross than to walk round.
  for (int y = 0; y < village.GetPathFinderGridHeight(); ++y) {
    for (int x : {40, 41}) village.SetWeight(x, y, 110);
  }
  EXPECT_EQ(village.GetWeight(41, 87), 110);
  const std::optional<WayToTarget> way = village.FindNearTarget({30, 41}, {50, 41}, PF_ASTARNEARBY, true);
  ASSERT_TRUE(way);
  // Twenty cells lead from x = 30 to x = 50, and each of the two wall cells adds 11 for its weight
  // of 110: 20 + 2 * 11 = 42.
  EXPECT_EQ(way->steps, 20 + 22);
  EXPECT_TRUE(way->crossesWall);
  village.SetWeight(40, 41, 0);
  village.SetWeight(41, 41, 0);
  EXPECT_FALSE(village.FindNearTarget({30, 41}, {50, 41}, PF_ASTARNEARBY, true)->crossesWall);
}

// Something without hit points, as a decoration, is on its tile's list only when every object is asked for.
TEST(Village, ListsWhatHasNoHitPointsOnlyWhenAllObjectsAreAsked) {
  TestField field;
  CLogicBuilding& house = field.house({10, 10});
  CLogicBuilding& ornament = field.house({20, 20}, 0, BUILDING_TYPE_DECOS);
  // The tile has a list, which is empty; that differs from a place off the map, where there is no
  // list to dereference.
  EXPECT_THAT(*field.village().QueryGridGameObjects({20, 20}), ElementsAre());
  EXPECT_THAT(*field.village().QueryGridGameObjects({20, 20}, true), ElementsAre(&ornament));
  EXPECT_THAT(*field.village().QueryGridGameObjects({10, 10}, true), ElementsAre(&house));
}

TEST(Village, AreasLeakAtCornersAndOutlastTheirWalls) {
  TestField field;
  CLogicVillage& village = field.village();
  // The ring of 5 by 5 tiles lacks its corner {10, 10}. Both tiles next to that corner along the
  // ring are walls, so inside and outside meet there only diagonally, and that is enough to make
  // them one area.
  field.walls({11, 10}, {14, 10});
  field.walls({10, 14}, {14, 14});
  field.walls({10, 11}, {10, 13});
  field.walls({14, 11}, {14, 13});
  village.SplitArea();
  EXPECT_EQ(village.GetAreaByPos({12, 12}), village.GetAreaByPos({0, 0}));

  CLogicBuilding& corner = field.wall({10, 10});
  village.SplitArea();
  kill(corner);
  // Felling the corner after SplitArea leaves the areas as they were. Inside are 3 * 3 = 9 tiles,
  // outside 1936 - 25 = 1911, and the tile of the fallen wall still belongs to no area.
  EXPECT_EQ(village.GetAreaByPos({12, 12})->count, 9);
  EXPECT_EQ(village.GetAreaByPos({0, 0})->count, 44 * 44 - 25);
  EXPECT_EQ(village.GetAreaByPos({10, 10}), nullptr);
}

TEST(Village, ARemovalIsReportedOnce) {
  TestField field;
  CLogicBuilding& hall = field.house({10, 10}, 100, BUILDING_TYPE_TOWN_HALL);
  CLogicBuilding& house = field.house({20, 10});
  field.house({30, 10});
  field.drop(dummyRow(), {1, 1});
  kill(hall);
  // Both calls come after the death: the second removal must not be reported again, and the change
  // of state must not bring the hall back to life.
  field.village().RemoveObject(hall);
  hall.SetState(OS_IDLE);

  EXPECT_TRUE(isDead(hall));
  EXPECT_THAT(field.recorder().tallies().summary().destroyedBuildings, ElementsAre(101));
  // In the report 101 stood for the hall. With the hall gone the same number leads to the house,
  // so a point has to be looked up afresh and not remembered across a fall.
  EXPECT_EQ(field.village().GenBuildingPointById(101).building, &house);
  EXPECT_EQ(field.avatar.GetGameObjectManager().GetObjectById(1), &hall) << "found until the next pass";
}

TEST(Village, TheFirstAttackerSendsTheDefendingHeroesToWar) {
  TestField field;
  field.house({10, 10});
  CLogicHero& guard = field.hero(meleeRow(), {20.1239, 20}, false);
  field.defender(dummyRow(), {30, 30});
  EXPECT_FALSE(guard.IsOnWar());
  field.drop(dummyRow(), {1, 1});
  field.drop(dummyRow(), {1, 1});

  EXPECT_TRUE(guard.IsOnWar());
  // Two attackers arrive, yet one action is logged, because the hero goes to war once. The
  // position is logged with two decimals: 20.1239 becomes 20.12.
  EXPECT_THAT(field.logged(C2S_SEND_HERO), ElementsAre(testing::Field(&replayAction::x, 20.12)));
}

// What the village tells goes to the listener of the moment, and nowhere while there is none.
TEST(Village, TellsOnlyTheListenerThatIsSet) {
  struct Heard final : CLogicVillageListener {
    void OnPosSkill(int skillId, Point tile, const SkillData&) override { spells.emplace_back(skillId, tile); }
    void OnCreateGraphiObj(CLogicCharacter& unit, Point, bool) override { made.push_back(unit.GetId()); }
    std::vector<std::pair<int, Point>> spells;
    std::vector<int> made;
  } heard;
  // Declared after the listener, the field is destroyed before it, so the village does not outlive
  // the object whose address it was given.
  TestField field;
  CLogicVillage& village = field.village();
  CLogicCharacter& troop = field.drop(dummyRow(), {1, 1});
  const SkillData skill{.m_nSkillId = 7};

  EXPECT_EQ(village.GetListener(), nullptr);
  village.PosSkill(7, {3.5, 4}, skill);
  village.SetListener(&heard);
  EXPECT_EQ(village.GetListener(), &heard);
  village.PosSkill(7, {3.5, 4}, skill);
  village.CreateGraphiObj(troop, {1, 1}, true);
  village.SetListener(nullptr);
  village.CreateGraphiObj(troop, {1, 1}, true);

  EXPECT_THAT(heard.spells, ElementsAre(std::pair{7, Point{3.5, 4}}));
  EXPECT_THAT(heard.made, ElementsAre(troop.GetId()));
}

// Once removed, an object that is put somewhere else is not filed there again: its removal has been done and will
// not be done twice, so whatever the grid held of it then would stay for the rest of the battle.
TEST(Village, WhatWasRemovedIsNotFoundWhereItIsPutLater) {
  TestField field;
  CLogicVillage& village = field.village();
  field.house({30, 30});  // Keeps the raid from ending.
  CLogicCharacter& troop = field.drop(dummyRow(), {5, 5});
  CLogicBuilding& house = field.house({10, 10});
  kill(troop);
  village.RemoveObject(house);

  troop.SetGridPosition({6, 5});
  house.SetGridPosition({20, 10});
  EXPECT_THAT(*village.QueryGridGameObjects({6, 5}, true), ElementsAre());
  EXPECT_THAT(*village.QueryGridGameObjects({20, 10}, true), ElementsAre());
  // For a house at tile {20, 10} the cells 41 to 44 by 21 to 24 would be blocked, so cell {42, 22}
  // would show it if the move had been entered.
  EXPECT_FALSE(village.IsBlock(20, 10, BUILDBLOCK) || village.IsBlock(42, 22, MOVEBLOCK));
  EXPECT_EQ(troop.GetRefId(), CLogicGameObject::kNoRefId);
}

// What has no hit points is walked with the village's own side, after it, and counts for nothing when it goes.
TEST(Village, ObjectsWithoutHitPointsComeAfterTheFriendsAndAFallenWallIsNoShare) {
  TestField field;
  CLogicVillage& village = field.village();
  const auto visited = [&](CampSelector camp) {
    std::vector<int> ids;
    village.ForEach(camp, [&](CLogicGameObject& object) { ids.push_back(object.GetId()); });
    return ids;
  };
  field.house({10, 10});
  CLogicBuilding& ornament = field.house({20, 20}, 0, BUILDING_TYPE_DECOS);
  field.house({30, 10});
  CLogicBuilding& wall = field.wall({40, 40});
  EXPECT_EQ(village.GetBuildingsOf(BUILDING_TYPE_ARMY).size(), 2);
  EXPECT_THAT(visited(FRIEND), ElementsAre(1, 3, 4, 2));
  EXPECT_THAT(visited(ENEMY), ElementsAre());

  const int troop = field.drop(dummyRow(), {1, 1}).GetId();
  // The attacker is walked after the village's own side, and the ornament, with id 2, comes last
  // of all although it was made before most of the others.
  EXPECT_THAT(visited(ALL), ElementsAre(1, 3, 4, troop, 2));
  EXPECT_THAT(visited(FRIEND_HIDE), ElementsAre(2));

  kill(wall);
  village.RemoveObject(ornament);
  // The wall, with id 4, is reported as 104 but adds nothing to the share of damage; the ornament
  // does not appear at all.
  EXPECT_THAT(field.recorder().tallies().summary().destroyedBuildings, ElementsAre(104));
  EXPECT_EQ(field.recorder().StatisticDamageProgress().share, 0);
  EXPECT_THAT(visited(FRIEND), ElementsAre(1, 3));
}

// A step within its tile leaves the village as it was.
TEST(Village, AMoveWithinATileChangesNothing) {
  TestField field;
  CLogicCharacter& troop = field.drop(dummyRow(), {5.2, 5.2});
  const int reference = troop.GetRefId();
  // 11.9 cells are 5.95 tiles, still tile 5, so the reference stays. 12 cells are tile 6, and the
  // troop is taken off one list and entered in the other under a new reference.
  troop.SetSubGridPosition({11.9, 11.9});
  EXPECT_EQ(troop.GetRefId(), reference);
  troop.SetSubGridPosition({12, 11.9});
  EXPECT_NE(troop.GetRefId(), reference);
  EXPECT_THAT(*field.village().QueryGridGameObjects({6, 5}), ElementsAre(&troop));
  EXPECT_THAT(*field.village().QueryGridGameObjects({5, 5}), ElementsAre());
}

TEST(Camp, AttacksTheOtherSideAndHealsItsOwnWithinReach) {
  const CLogicUnitCamp groundFriend{.m_bGroundTarget = true};
  const CLogicUnitCamp flyingFriend{.m_bFlying = true, .m_bAirTarget = true};
  const CLogicUnitCamp groundFoe{.m_bEnemy = true, .m_bAirTarget = true, .m_bGroundTarget = true};
  const CLogicUnitCamp reachesNothing{};
  // An attack needs a target on the other side, healing one on the same side, and both need a
  // reach that fits whether the target flies or stands on the ground. With neither reach set a
  // unit cannot even heal its own kind.
  const struct {
    const CLogicUnitCamp& actor;
    const CLogicUnitCamp& target;
    CampAction action;
    bool suits;
  } cases[] = {{groundFriend, groundFoe, CA_ATTACK, true},     {groundFriend, groundFriend, CA_ATTACK, false},
               {groundFriend, flyingFriend, CA_HEALTH, false}, {groundFriend, groundFriend, CA_HEALTH, true},
               {groundFoe, flyingFriend, CA_ATTACK, true},     {groundFoe, groundFriend, CA_HEALTH, false},
               {reachesNothing, groundFoe, CA_ATTACK, false},  {reachesNothing, reachesNothing, CA_HEALTH, false},
               {flyingFriend, groundFoe, CA_ATTACK, false}};
  for (const auto& each : cases) {
    EXPECT_EQ(CLogicUnitCamp::IsCampSuitForAction(each.actor, each.target, each.action), each.suits);
  }
  EXPECT_THROW(CLogicUnitCamp::IsCampSuitForAction(groundFriend, groundFoe, CampAction{3}), ScriptError);
}

TEST(Groups, TakeSixFromNearbyAndPreferTheHighestTarget) {
  TestField field;
  CLogicGroupManager& groups = field.avatar.GetGroupMgr();
  CLogicBuilding& low = field.house({20, 20});
  CLogicBuilding& high = field.house({30, 20});
  CLogicCharacter& member = field.drop(dummyRow(), {5, 5});
  CLogicGroup& onHigh = groups.CreateGroup(1, high, {10, 10}, false);
  CLogicGroup& onLow = groups.CreateGroup(1, low, {10, 10}, false);
  EXPECT_EQ(groups.FindGroup(1, {10, 10}, false), nullptr) << "an empty group";
  // The member joins both groups and still counts in the first one, which the sum of six below
  // relies on.
  onHigh.AddMember(member);
  onLow.AddMember(member);

  // Both groups suit, and the one aimed at the later house is preferred. The place has to be less
  // than 2 tiles away: 1.9 is found, 2 is not.
  EXPECT_EQ(groups.FindGroup(1, {11.9, 10}, false), &onHigh);
  EXPECT_EQ(groups.FindGroup(1, {12, 10}, false), nullptr);
  EXPECT_EQ(groups.FindGroup(2, {10, 10}, false), nullptr);
  EXPECT_EQ(groups.FindGroup(1, {10, 10}, true), nullptr);
  // One member and five fallen make six. The dead keep their places, so the group stays full and
  // the search turns to the other one.
  for (int i = 0; i < 5; ++i) {
    CLogicCharacter& fallen = field.drop(dummyRow(), {5, 5});
    onHigh.AddMember(fallen);
    kill(fallen);
  }
  EXPECT_EQ(groups.FindGroup(1, {10, 10}, false), &onLow);
  kill(low);
  EXPECT_EQ(groups.FindGroup(1, {10, 10}, false), nullptr);
  EXPECT_EQ(member.GetGroup(), nullptr);
}

TEST(Buffs, RoundHitPointsUpBothWays) {
  // Rounding up each time can leave a unit with more than it had: 33 * 1.1 = 36.3 becomes 37, and
  // 37 / 1.1 = 33.6 becomes 34. In floating point 100 * 1.1 lies just above 110, which gives 111
  // and not 110.
  const struct {
    double hp, value, raised, lowered;
  } cases[] = {{50, 0.2, 60, 50}, {33, 0.1, 37, 34}, {100, 0.1, 111, 101}};
  for (const auto& each : cases) {
    TestField field;
    CLogicCharacter& unit = field.drop(dummyRow(100), {5, 5});
    unit.SetHp(each.hp);
    const int buff = field.avatar.GetLogicGlobalBuffManager().CreateBuff(STAR_EFFECT_HEALTH_POINT, ENEMY, each.value);
    EXPECT_EQ(unit.GetHp(), each.raised);
    field.avatar.GetLogicGlobalBuffManager().RemoveBuff(buff);
    EXPECT_EQ(unit.GetHp(), each.lowered);
  }
}

TEST(Buffs, LeaveATrapWithoutHitPoints) {
  TestField field;
  CLogicBuilding& trap = field.build(houseRow(BUILDING_TYPE_TRAPS), {.is_damage_self = true}, {10, 10});
  field.avatar.GetLogicGlobalBuffManager().CreateBuff(STAR_EFFECT_HEALTH_POINT, FRIEND, 0.2);
  // Having no hit points decides how the village lists an object, so a buff must not lift a trap
  // above zero.
  EXPECT_EQ(trap.GetHp(), 0);
}

TEST(Buffs, ReachTheirSideAndKindAlsoLaterAndDamageStaysWithTheDead) {
  TestField field;
  CLogicGlobalBuffManager& buffs = field.avatar.GetLogicGlobalBuffManager();
  // The buff is made before any unit is there and has to reach the troop that comes later. The
  // hero is on the same side but of another kind, and the defender is on the other side, so both
  // stay at 100.
  const int buff = buffs.CreateBuff(STAR_EFFECT_DAMAGE_VALUE, ENEMY, 0.5, EQUIP_STAR_TYPE_ARMY);
  CLogicCharacter& troop = field.drop(meleeRow(), {5, 5});
  EXPECT_EQ(field.hero(meleeRow(), {5, 5}, true).GetDamage()->GetValue(), 100);
  EXPECT_EQ(field.defender(meleeRow(), {5, 5}).GetDamage()->GetValue(), 100);
  kill(troop);
  // Death does not take the buff away: 100 * 1.5 = 150 still holds. Removing the buff has to reach
  // the dead troop too and bring it back to 100.
  EXPECT_EQ(troop.GetDamage()->GetValue(), 150);
  buffs.RemoveBuff(buff);
  EXPECT_EQ(troop.GetDamage()->GetValue(), 100);

  // A star's equip kind limits its buff to one kind of object; a wish's buff has none and reaches them all.
  const CLogicBuilding& house = field.house({20, 20});
  const CLogicHero& hero = field.hero(meleeRow(), {5, 5}, true);
  const struct {
    std::optional<int> equipType;
    bool reachesHouse, reachesTroop, reachesHero;
  } cases[] = {{std::nullopt, true, true, true},
               {EQUIP_STAR_TYPE_BUILDING, true, false, false},
               {EQUIP_STAR_TYPE_ARMY, false, true, false},
               {EQUIP_STAR_TYPE_HERO, false, false, true}};
  for (const auto& each : cases) {
    const CLogicGlobalBuff limited(&CLogicGameObject::GetDefense,
                                   {.side = ALL, .value = 0.1, .equipType = each.equipType});
    EXPECT_EQ(limited.GetEquipType(), each.equipType);
    EXPECT_EQ(limited.GetTargetType(), ALL);
    EXPECT_EQ(limited.reaches(house), each.reachesHouse);
    EXPECT_EQ(limited.reaches(troop), each.reachesTroop);
    EXPECT_EQ(limited.reaches(hero), each.reachesHero);
  }

  EXPECT_THROW(buffs.CreateBuff(6, ALL, 0.1), ScriptError);
  // A buff without a limit is asked for by leaving the kind out; EQUIP_STAR_TYPE_NONE is not
  // another way to say so and is refused.
  EXPECT_THROW(buffs.CreateBuff(STAR_EFFECT_MOVE_SPEED, ALL, 0.1, EQUIP_STAR_TYPE_NONE), ScriptError);
}

// A buff of an unknown equip kind is refused whether or not anything stands in the village yet, and what comes later
// is placed as if it had never been asked for.
TEST(Buffs, ARefusedBuffLeavesNothingBehind) {
  for (const bool villageIsEmpty : {true, false}) {
    TestField field;
    if (!villageIsEmpty) field.drop(meleeRow(), {5, 5});
    CLogicGlobalBuffManager& buffs = field.avatar.GetLogicGlobalBuffManager();
    for (const int equipType : {int{EQUIP_STAR_TYPE_NONE}, 4}) {
      EXPECT_THROW(buffs.CreateBuff(STAR_EFFECT_DAMAGE_VALUE, ALL, 0.5, equipType), ScriptError) << equipType;
    }
    CLogicCharacter* troop = nullptr;
    EXPECT_NO_THROW(troop = &field.drop(meleeRow(), {6, 6})) << villageIsEmpty;
    // A failed EXPECT_NO_THROW does not end the test, and the pointer would then still be null.
    if (troop) {
      EXPECT_EQ(troop->GetDamage()->GetValue(), 100) << villageIsEmpty;
    }
  }
}

TEST(Buffs, CountTheirIdsOnFromTheBattleBefore) {
  int last = 0;
  for (int battle = 0; battle < 2; ++battle) {
    TestField field;
    CLogicGlobalBuffManager& buffs = field.avatar.GetLogicGlobalBuffManager();
    const int first = buffs.CreateBuff(STAR_EFFECT_DAMAGE_VALUE, ENEMY, 0.1);
    // Each battle has a manager of its own, yet the ids run on, so an id kept from the battle
    // before does not name a buff of this one.
    EXPECT_GT(first, last);
    last = buffs.CreateBuff(STAR_EFFECT_MOVE_SPEED, ENEMY, 0.1);
    EXPECT_EQ(last, first + 1);
  }
}

TEST(Buffs, AWishServesWhoeverMadeIt) {
  // The wish is looked up by its effect, so the test does not depend on a certain id. The check
  // for an empty list has to come before effect[0], and the ASSERT below ends the test before the
  // iterator is read if no row fits.
  const auto wish = std::ranges::find_if(config::wish_config(), [](const WishRow& row) {
    return !row.effect.empty() && row.effect[0].nType == STAR_EFFECT_DAMAGE_VALUE && row.effect[0].nDstType == 1 &&
           row.effect[0].nValue > 0;
  });
  ASSERT_NE(wish, config::wish_config().end());
  for (const bool isAttacker : {false, true}) {
    TestField field;
    field.village().AddWish(wish->id, isAttacker);
    // The flag given to AddWish picks the side: the attacker's wish raises the damage of dropped
    // troops alone, the other one that of the defenders alone.
    EXPECT_EQ(field.drop(meleeRow(), {5, 5}).GetDamage()->GetValue() > 100, isAttacker);
    EXPECT_EQ(field.defender(meleeRow(), {5, 5}).GetDamage()->GetValue() > 100, !isAttacker);
  }
}

}  // namespace
}  // namespace stockade
