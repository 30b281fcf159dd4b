/*
 * Checks a battle map from placement to end: where troops may land, how the guard area is drawn,
 * what a fallen object leaves behind, how a battle ends, and the shakes, banners, log lines and
 * aims along the way. Each test builds its map through the fixture, acts on the logic or the
 * control, and reads the result, after letting time or frames pass where the effect needs them.
 * Calls and shakes gather in a recorder above the map, which is emptied between steps to keep
 * their results apart.
 */
#include <gmock/gmock.h>

#include "foundation/constants/board.h"
#include "logic/battle/battlefield.h"
#include "logic/battle/recorder.h"
#include "logic/objects/building.h"
#include "server/world/sample_raid.h"
#include "session/battle/battle_state.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/village/test_village.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_base.h"

namespace stockade {
namespace {

using testing::IsEmpty;

class BattleMap : public testing::Test, public TestVillage {
 protected:
  // Ids count from 1, which is the town hall's.
  land_t& show(std::vector<std::tuple<BuildingSubType, int, int>> buildings, BattleMode mode = BATTLE_MODE_PVP) {
    std::vector<server::PlacedBuilding> village{{&config::getBuildingConfig(TOWNHALL_TYPE, 1), 30, 30}};
    for (const auto& [subType, x, y] : buildings) village.push_back({&config::getBuildingConfig(subType, 1), x, y});
    battleData battle;
    battle.battleMode = mode;
    battle.buildingsData = server::battleRecordsOf(village);
    battle.army[ARMY_BARBARIAN] = {ARMY_BARBARIAN, 1, 5};
    return showBattle(battle);
  }

  // Sets the state on the logic object and leaves the map to follow, so no fight has to be played.
  void destroy(obj_t& obj) { obj.gameObj().GetLogicObject()->SetState(OS_DEAD); }
};

TEST_F(BattleMap, TroopsKeepOutOfTheGuardAreaAndSpellsDoNot) {
  GuardArea& guard = show({{CANNON_TYPE, 10, 10}, {TESLA_TOWER_TYPE, 20, 5}, {TRUNK7_TYPE, 5, 20}}).guard();
  // The cannon still guards after its fall: its 3 by 3 tiles with one around them, x and y from 9
  // to 13, are the 25 refused below. The standing tower refuses nothing, and the town hall's area,
  // from 29 on, lies beyond the scan.
  destroy(obj(2));
  int refused = 0;
  for (double x = 0.5; x < 25; ++x) {
    for (double y = 0.5; y < 25; ++y) {
      refused += !guard.isTileCanSendArmy({x, y});
      EXPECT_EQ(guard.isTileCanSendArmy({x, y}, true), truncated({x, y}));
    }
  }
  EXPECT_EQ(refused, 25);
  EXPECT_TRUE(guard.isGuardArea({9, 13.9}));
  EXPECT_FALSE(guard.isTileCanSendArmy({MAP_WIDTH_IN_GRASS, 3}, true));
  EXPECT_EQ(guard.isTileCanSendArmy({6.5, 21.5}), (GridCell{5, 21})) << "from the middle of a tree to its edge";
  EXPECT_EQ(guard.isTileCanSendArmy({6.5, 22.5}), (GridCell{6, 22}));
}

TEST_F(BattleMap, TheGuardAreaFadesOrStaysUntilItIsReset) {
  GuardArea& guard = show({{CANNON_TYPE, 0, 0}}).guard();
  const Node& layer = land().guardNode();
  guard.showGuardArea(GuardStyle::Battle, 0, false);
  play(5);
  EXPECT_EQ(layer.opacity(), 128);
  // The town hall's 4 by 4 tiles and one around them give 6 by 6: 36 fills and 24 border lines.
  // The cannon in the map's corner keeps 4 by 4: 16 fills, and 8 lines on the two sides inside the
  // map.
  EXPECT_EQ(layer.children().size(), (36 + 24) + (16 + 8u)) << "no line along the map's edge";
  // A cell's fill lies over its border lines, which it halves.
  for (std::size_t i = 1; i < layer.children().size(); ++i) {
    const Node& last = *layer.children()[i - 1];
    const Node& next = *layer.children()[i];
    // A change of position marks the end of one cell's nodes, whose last has to be the fill. The
    // very last cell has none after it and is checked below.
    if (next.position() != last.position()) {
      EXPECT_EQ(dynamic_cast<const Sprite&>(last).frame()->name, "guard_line_mask.png") << i;
    }
  }
  EXPECT_EQ(dynamic_cast<const Sprite&>(*layer.children().back()).frame()->name, "guard_line_mask.png");
  guard.resetGuardArea(1);
  play(1.1);
  EXPECT_THAT(layer.children(), IsEmpty());

  guard.showGuardArea(GuardStyle::Battle, 0.2);
  play(0.5);
  EXPECT_NEAR(layer.opacity(), 64, 5);
  play(1.7);
  EXPECT_NEAR(layer.opacity(), 64, 5);
  play(1.1);
  EXPECT_FALSE(guard.isShowGuard());

  guard.showGuardArea(GuardStyle::Battle, 0, false);
  // The caller runs the action on the layer: it waits 2 seconds, then clears the area.
  land().guardNode().run(guard.getGuardAction(2));
  play(1.9);
  EXPECT_TRUE(guard.isShowGuard()) << "the wait of the action";
  play(0.2);
  EXPECT_FALSE(guard.isShowGuard());
  EXPECT_THAT(layer.children(), IsEmpty());
}

TEST_F(BattleMap, AFallenWallKeepsItsTileAndAnyOtherBuildingGivesItUp) {
  MapObjects& objects = show({{WALL_TYPE, 10, 10}, {GOLDMINE_TYPE, 20, 20}}).objects();
  obj_t& wall = obj(2);
  obj_t& mine = obj(3);
  obj_t& unit = presentationOf(deployTroop(land().avatar(), {ARMY_BARBARIAN, 1}, {2.5, 3.5}))->obj();
  EXPECT_EQ(unit.id(), MIN_ATTACK_ID + 1);
  EXPECT_TRUE(pather_t::getObjListInTile({2, 3}, land().pather().atkSoldiersMap_));
  for (obj_t* doomed : {&wall, &mine, &unit}) destroy(*doomed);

  EXPECT_EQ(objects.objs().size(), 1u);
  EXPECT_FALSE(objects.isAtkSoldierLeft());
  EXPECT_EQ(objects.targetBuildingCount(), 1);
  EXPECT_TRUE(objects.isBuildingLeft());
  // The wall is still found by id and by tile, though objs() holds just one object by now.
  EXPECT_EQ(objects.getBuildingById(2), &wall);
  EXPECT_EQ(land().pather().getObjOnTile({10, 10}), &wall);
  EXPECT_EQ(land().pather().getPathGridValue({20, 20}), nullptr);
  EXPECT_EQ(objects.getBuildingById(3), nullptr);
  EXPECT_EQ(land().pather().getObjOnTile({21, 21}), nullptr);
  EXPECT_FALSE(mine.vm().IsReleased());

  // Collected first, because a fall can take a building out of the collection being walked, as the
  // mine's did.
  std::vector<obj_t*> targets;
  for (const auto& [id, building] : objects.buildings()) {
    if (building->isTargetBuilding()) targets.push_back(building);
  }
  for (obj_t* doomed : targets) destroy(*doomed);
  EXPECT_FALSE(objects.isBuildingLeft());
}

TEST_F(BattleMap, TheEndIsSettledOnceOrLeadsHome) {
  struct Case {
    BattleMode mode;
    bool started, dropped, timedOut, settled;
  };
  // The battle is settled when a troop was dropped, time ran out or it is in the arena; a started
  // raid without a troop just asks for the visit home.
  for (const Case& with : {Case{BATTLE_MODE_PVP, false, false, false, false},
                           {BATTLE_MODE_PVP, true, false, false, false},
                           {BATTLE_MODE_PVP, true, false, true, true},
                           {BATTLE_MODE_PVP, true, true, false, true},
                           {BATTLE_MODE_ARENA, false, false, false, true}}) {
    CGameStateControl& control = show({}, with.mode).control();
    if (with.dropped) deployTroop(control.avatar(), {ARMY_BARBARIAN, 1}, {2, 2});
    if (with.started) control.GetBattleRecorder().SetBattleStarted();
    control.StopCurrentBattle(with.timedOut, !with.timedOut);
    const int stoppedAt = control.avatar().GetTickMgr().GetTotalTime();
    // More frames must neither repeat the settlement or the request nor move the battle clock on.
    frames(3);

    EXPECT_EQ(above.takeCalls().size(), with.settled ? 1u : 0u);
    EXPECT_EQ(std::ranges::count(takeSentIds(), C2S_BUILDINGS_VISIT), with.settled ? 0 : 1);
    EXPECT_EQ(global::isReopenArenaLayer, with.mode == BATTLE_MODE_ARENA);
    EXPECT_EQ(control.avatar().GetTickMgr().GetTotalTime(), stoppedAt);
  }
}

TEST_F(BattleMap, AShakeTakesEightFramesAndStartsAfresh) {
  show({}).control().ShakeScreen();
  frames(4);
  land().control().ShakeScreen();
  above.shakes.clear();
  // A shake gives eight offsets and a ninth that puts the screen back. The second call starts from
  // the first offset: carrying on would leave five, and adding up would give more than nine.
  frames(12);
  ASSERT_EQ(above.shakes.size(), 9u);
  EXPECT_EQ(above.shakes[0], (Point{4, 3}));
  EXPECT_EQ(above.shakes[5], above.shakes[0]);
  EXPECT_EQ(above.shakes[8], Point{});
}

// A shake started as a map closes, such as the last blow of a raid, runs its course on the map that opens next.
TEST_F(BattleMap, AShakeRunsOnIntoTheNextMap) {
  show({}).control().ShakeScreen();
  frames(4);
  above.shakes.clear();
  showHome();
  frames(8);
  // Four of the nine offsets went to the battle map, so the last five remain.
  EXPECT_THAT(above.shakes,
              testing::ElementsAre(Point{0.6, -3.9}, Point{4, 3}, Point{4, -3.5}, Point{-3, 4.7}, Point{}));
}

TEST_F(BattleMap, TheFirstFallenHeroHasABannerOfItsOwnAndEveryLaterOneTheSecond) {
  CGameStateControl& control = show({}).control();
  control.OnKillDefHero();
  const Node* first = find("killhero_1_001.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->position(), kBoard.at(0.5, 0.7));
  // Lets the first banner finish, or it would still be found beside the second.
  play(3);
  for (int kill = 2; kill <= 3; ++kill) {
    control.OnKillDefHero();
    EXPECT_TRUE(shows("killhero_2_000.png")) << kill;
    EXPECT_FALSE(shows("killhero_1_001.png")) << kill;
    play(3);
  }
}

// A command that goes on once and then ends; one without an argument fails its check.
struct TwoStepCommand : CCommand {
  using CCommand::CCommand;
  Result Excute() override { return ++steps < 2 ? EXC_CONTINUE : EXC_FINISH; }
  bool Check() override {
    SetLastError("no target");
    return GetId() == 1;
  }
  int steps = 0;
};

TEST_F(BattleMap, TheControlLogsEachStageOfACommandAndEachChangeOfAResource) {
  CGameStateControl& control = show({}).control();
  // Begins after the map is shown, which keeps the map's own lines out of the exact list below.
  const CapturedLog log;
  CCommandManager commands;
  commands.AddListener(control);
  for (const int id : {1, 2}) {
    commands.RegisterCommand(id, [](int made, auto&) { return std::make_unique<TwoStepCommand>(made); });
  }
  EXPECT_FALSE(commands.PushCommand(2));
  EXPECT_TRUE(commands.PushCommand(1));
  commands.Tick();
  commands.Tick();
  control.OnResourceChange(COST_GOLD, 120, 1500);
  EXPECT_THAT(log.lines, testing::ElementsAre("command 2 failed: no target", "command 1 starts", "command 1 goes on",
                                              "command 1 done", "resource 1: 120 of 1500"));
}

TEST_F(BattleMap, OneAimMarksATileAtATime) {
  const Node& sky = show({}).skyNode();
  // Beside the skills' layer, which the sky holds from the start.
  const auto aims = [&sky] { return sky.children().size() - 1; };
  // The repeated tile adds nothing, while {5.5, 5} counts as a tile of its own, which makes two
  // aims. After 1.7 seconds both are gone and {5, 5} can be marked again.
  for (const Point tile : {Point{5, 5}, {5, 5}, {5.5, 5}}) land().ground().addAimAtTile(tile);
  EXPECT_EQ(aims(), 2u);
  play(1.7);
  land().ground().addAimAtTile({5, 5});
  EXPECT_EQ(aims(), 1u);
}

}  // namespace
}  // namespace stockade
