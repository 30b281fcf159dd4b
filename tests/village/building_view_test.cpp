#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/serializable.h"
#include "foundation/time/time_tools.h"
#include "platform/storage/key_value_store.h"
#include "server/world/sample_raid.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "tests/support/village/test_village.h"
#include "village/view_model/army_buildings.h"
#include "village/view_model/health_bar.h"
#include "village/view_model/sign_room.h"
#include "village/view_model/vm_resource_buildings.h"
#include "widgets/bases/clan_bubble.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/scenes.h"
#include "widgets/pictures/progress.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

class BuildingView : public ::testing::Test, public TestVillage {
 protected:
  // Shows the home with one more building, in the middle of the board.
  vm_building_t& show(int subType, int level = 1) {
    const int id = put(subType, level, {21, 21}).id;
    showHome();
    return obj(id).buildingView();
  }
  static std::string frameOf(const vm_building_t& view, int layer = 1) { return view.layer(layer)->frame()->name; }
  static int goldRoom(int subType) { return *config::getBuildingConfig(subType, 1).max_stored.gold; }
};

TEST_F(BuildingView, EveryLevelHasASpriteThatSurvivesAllItsStates) {
  land_t& land = showHome();
  for (const BuildingRow& row : config::buildings()) {
    SCOPED_TRACE(row.id);
    EXPECT_GT(getBuildingSprite(row)->drawnBounds().width, 0);
    const auto view = makeBuildingView(std::make_shared<objData>(objData{.id = 1, .buildingId = row.id}),
                                       land.infoNode(), land.floorNode());
    view->setSelected(true);
    view->setStatusConstruction(10, 5);
    view->setStatusUpgrade(10, 5);
    view->setStatusNormal();
    if (row.army_id != 0) view->die();
  }
  EXPECT_THAT(land.infoNode().children(), IsEmpty());
  EXPECT_FALSE(getBuildingSprite("cannon", ""));
}

// A view takes a use of its building's sheet for each set of frames, one of the ground's and one of its own sheet, and
// one of the rail's while its works show, and gives each back: the old set's at a new level, the rail's as the works
// end, and the rest when it goes; a panel's picture gives its own back when it goes.
TEST_F(BuildingView, GivesBackTheSheetsThatItTakes) {
  land_t& land = showHome();
  const BuildingRow& row = config::getBuildingConfig(CANNON_TYPE, 1);
  const BuildingRow& next = *config::nextLevelOf(row);
  ASSERT_EQ(next.res_path, row.res_path);
  const std::string sheet = g_res_prefix + "ui/building/" + row.res_path + ".plist";
  const std::array sheets{sheet, g_res_prefix + "ground/grass_shadow.plist",
                          g_res_prefix + "otherImage/otherImage.plist", g_res_prefix + "ui/building/rail.plist"};
  using Uses = std::array<int, sheets.size()>;
  const auto held = [&] {
    Uses uses{};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      uses[i] = resmng::plistCount(sheets[i]) - resmng::plistReturns(sheets[i]);
    }
    return uses;
  };
  const Uses before = held();
  const auto more = [&](Uses added) {
    for (std::size_t i = 0; i < added.size(); ++i) added[i] += before[i];
    return added;
  };

  const auto view = makeBuildingView(std::make_shared<objData>(objData{.id = 1, .buildingId = row.id}), land.infoNode(),
                                     land.floorNode());
  EXPECT_EQ(held(), more({1, 1, 1, 0}));
  const int returned = resmng::plistReturns(sheet);
  view->refreshToNextLevel(next);
  EXPECT_EQ(held(), more({1, 1, 1, 0}));
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
  for (int works = 0; works < 2; ++works) {
    view->setStatusUpgrade(10, 5);
    EXPECT_EQ(held(), more({1, 1, 1, 1}));
    view->setStatusNormal();
    EXPECT_EQ(held(), more({1, 1, 1, 0}));
  }
  view->setStatusConstruction(10, 5);
  view->RemoveFromParentAndCleanup();
  EXPECT_EQ(held(), before);

  Node& panel = land.infoNode().add(getBuildingSprite(row));
  EXPECT_EQ(held(), more({1, 0, 0, 0}));
  panel.remove();
  EXPECT_EQ(held(), before);

  // Each ruin holds a use of the ruins' sheet while it lies: the remains that wait for their repair until it is paid,
  // the rubble of a building under repair until it stands again, and a raid's ruin on the floor until the map goes.
  const std::string ruins = g_res_prefix + "ui/building/battle_dead.plist";
  const int ruinsBefore = resmng::plistCount(ruins) - resmng::plistReturns(ruins);
  const auto ruinsHeld = [&] { return resmng::plistCount(ruins) - resmng::plistReturns(ruins) - ruinsBefore; };
  objData& raided = put(CANNON_TYPE, 1, {30, 30});
  raided.is_building = STATE_DESTROYED;
  showHome();
  vm_building_t& spent = obj(raided.id).buildingView();
  EXPECT_EQ(ruinsHeld(), 1);
  spent.removeRecoverState();
  EXPECT_EQ(ruinsHeld(), 0);
  spent.setBroken(true);
  spent.setBroken(true);
  EXPECT_EQ(ruinsHeld(), 1);
  spent.setBroken(false);
  EXPECT_EQ(ruinsHeld(), 0);
  spent.setBroken(true);
  spent.die();
  play(1);
  spent.RemoveFromParentAndCleanup();
  EXPECT_EQ(ruinsHeld(), 1);
  leave();
  EXPECT_EQ(ruinsHeld(), 0);
}

TEST_F(BuildingView, SelectionBringsLabelsArrowsAndRingsAndHoldsTheBubbleBack) {
  vm_building_t& mortar = show(MORTAR_TYPE);
  mortar.addFullTips("Hello");
  mortar.setSelected(true);
  mortar.addFullTips("Later");
  play(0.7);
  EXPECT_THAT(texts(), ElementsAre(mortar.config().name, "Level: 1"));
  EXPECT_TRUE(shows("arrows_1.png"));
  EXPECT_NEAR(find("attackrange.png")->scaleX(), config::army_config().at(mortar.config().army_id).attack_range / 5,
              1e-6);
  EXPECT_NE(mortar.sprite().color(), COLOR_WHITE);

  mortar.setStatusUpgrade(10, 10);
  EXPECT_FALSE(shows("attackrange.png"));
  mortar.setStatusNormal();
  EXPECT_TRUE(shows("attackrange.png"));

  mortar.addFullTips("Later");
  mortar.setSelected(false);
  play(0.7);
  EXPECT_THAT(texts(), ElementsAre("Later"));
  EXPECT_FALSE(shows("arrows_1.png") || shows("attackrange.png"));
  EXPECT_EQ(mortar.sprite().color(), COLOR_WHITE);
}

// A level is named for all that has one, a single level included; what lies on the map and the huts have none.
TEST_F(BuildingView, AChosenBuildingNamesItsLevelUnlessItHasNone) {
  const struct {
    int subType;
    int level;
    std::vector<std::string> level_label;
  } cases[] = {
      {MORTAR_TYPE, 2, {"Level: 2"}}, {MINE_TYPE, 1, {"Level: 1"}},
      {WINDMILL, 1, {"Level: 1"}},    {ALLIANCE_CASTLE_TYPE, 0, {"Level: 0"}},
      {STONE1_TYPE, 1, {}},           {TRUNK5_TYPE, 1, {}},
      {TOMBSTONE_TYPE, 1, {}},        {HUTOFBUILDER_TYPE, 1, {}},
  };
  std::vector<int> ids;
  for (int i = 0; const auto& each : cases) {
    ids.push_back(put(each.subType, each.level, {13 + 4 * (i % 4), 17 + 5 * (i / 4)}).id);
    ++i;
  }
  showHome();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].subType);
    vm_building_t& view = obj(ids[i]).buildingView();
    view.setSelected(true);
    std::vector<std::string> expected{view.config().name};
    expected.insert(expected.end(), cases[i].level_label.begin(), cases[i].level_label.end());
    EXPECT_EQ(texts(), expected);
    view.setSelected(false);
  }
}

TEST_F(BuildingView, InAVisitedVillageNothingCanBeMovedOrListed) {
  const int barracks = put(BARRACKS_TYPE, 1, {21, 21}).id;
  const int trap = put(MINE_TYPE, 1, {18, 18}).id;
  showHome();
  obj(barracks).buildingView().setStatusConstruction(5, 5);
  EXPECT_THAT(army_buildings::armyBuildingId, ElementsAre(ArmyBuilding{BARRACKS_TYPE, barracks, STATE_CONSTRUCTION}));
  EXPECT_TRUE(obj(trap).buildingView().IsIntersect(touchAt({18.5, 18.5})));
  showHome();
  EXPECT_THAT(army_buildings::soldiersBuildingId, ElementsAre(barracks));

  showVisit();
  obj(barracks).buildingView().setSelected(true);
  obj(barracks).buildingView().setStatusUpgrade(5, 5);
  EXPECT_FALSE(shows("arrows_0.png"));
  EXPECT_FALSE(obj(barracks).buildingView().progressBar());
  EXPECT_FALSE(obj(trap).buildingView().IsIntersect(touchAt({18.5, 18.5})));
  EXPECT_THAT(army_buildings::armyBuildingId, IsEmpty());
}

// A raid asked for from a friend's list while visiting keeps the visit's leave to help until the home comes back:
// the defender's works show their rail, never their time.
TEST_F(BuildingView, OnlyAFriendWhoMayBeHelpedShowsTheTimeOfTheirWorks) {
  const int cannon = put(CANNON_TYPE, 1, {21, 21}).id;
  global::g_canHelpFriend = true;
  showVisit();
  obj(cannon).buildingView().setStatusUpgrade(3600, 900);
  ASSERT_TRUE(obj(cannon).buildingView().progressBar());
  EXPECT_EQ(obj(cannon).buildingView().progressBar()->fraction(), 0.75);

  battleData raid;
  raid.buildingsData = server::battleRecordsOf(
      {{&config::getBuildingConfig(TOWNHALL_TYPE, 5), 20, 20}, {&config::getBuildingConfig(CANNON_TYPE, 1), 10, 10}});
  raid.buildingsData.back()->is_building = STATE_UPGRADING;
  raid.buildingsData.back()->left_build_time = 900;
  showBattle(raid);
  ASSERT_TRUE(global::g_canHelpFriend);
  vm_building_t& defended = land().objects().getBuildingsByType(CANNON_TYPE).at(0)->buildingView();
  defended.setStatusUpgrade(3600, 900);
  EXPECT_EQ(defended.status(), STATE_UPGRADING);
  EXPECT_TRUE(shows("rail_2_2.png"));
  EXPECT_FALSE(defended.progressBar());
}

TEST_F(BuildingView, TheScaffoldHidesTheBuildingUntilItIsDone) {
  vm_building_t& mill = show(WINDMILL);
  const std::string finished = frameOf(mill);
  mill.setStatusConstruction(3600, 900);
  mill.setStatusConstruction(10, 10);
  play(3);
  EXPECT_EQ(frameOf(mill), "support_2_2.png");
  EXPECT_FALSE(mill.layer(2)->visible());
  EXPECT_TRUE(shows("rail_2_2.png"));
  EXPECT_EQ(mill.progressBar()->fraction(), 0.75);
  EXPECT_EQ(mill.progressLabel()->text(), tools::convertSecToStr(900));

  mill.setStatusNormal();
  play(2.1);
  EXPECT_EQ(frameOf(mill), finished);
  EXPECT_TRUE(mill.layer(2)->visible() && mill.layer(2)->actionCount() == 1);
  EXPECT_FALSE(mill.progressBar() || shows("rail_2_2.png"));
}

TEST_F(BuildingView, ProductionKeepsItsBarAndRepairsHoldBackAllButTheirOwn) {
  vm_building_t& view = show(CANNON_TYPE);
  view.StartProduce();
  view.setTimePercentAndSprite(40, "9s", "home_icon_2/gold.png");
  view.setStatusUpgrade(100, 100);
  EXPECT_EQ(view.progressLabel()->text(), "9s");
  EXPECT_TRUE(shows("home_icon_2/gold.png"));
  view.StopProduce();
  view.setStatusNormal();
  EXPECT_FALSE(view.progressBar() || shows("home_icon_2/gold.png"));

  global::g_repairBuildingData.push_back({.id = 1});
  view.addFullTips("Full");
  EXPECT_FALSE(view.createProgressAndTime(10, 1) || view.setTimePercent(1, 10) || view.setTimeAndPercent(1, 0.5));
  EXPECT_THAT(texts(), IsEmpty());
  // A repair's fill makes no bar of its own: the repair makes it, and fills it.
  EXPECT_FALSE(view.setTimePercent(1, 10, true) || view.progressBar());
  EXPECT_TRUE(view.createProgressAndTime(10, 1, true));
  EXPECT_TRUE(view.setTimeAndPercent(5, 0.5));
  EXPECT_FALSE(view.setTimePercent(4, 10));
  EXPECT_TRUE(view.setTimePercent(4, 10, true));
  EXPECT_DOUBLE_EQ(view.progressBar()->fraction(), 0.4);
}

// A bubble fades in over 0.3 s from the opacity that it has: one coming up takes 0.3 s from the last call, and one in
// sight stays whole when its text changes or it is shown again.
TEST_F(BuildingView, ABubbleFadesInFromWhereItStands) {
  vm_building_t& mortar = show(MORTAR_TYPE);
  mortar.addFullTips("Full");
  const Node& bubble = *mortar.bubbleNode();
  play(0.15);
  const int halfway = bubble.opacity();
  ASSERT_GT(halfway, 0);
  ASSERT_LT(halfway, 255);
  mortar.showFullTips();
  play(0.2);
  EXPECT_GT(bubble.opacity(), halfway);
  EXPECT_LT(bubble.opacity(), 255);
  play(0.2);
  EXPECT_EQ(bubble.opacity(), 255);

  const std::function<void()> showsAgain[] = {[&] { mortar.addFullTips("Idle"); }, [&] { mortar.showFullTips(); }};
  for (const auto& again : showsAgain) {
    again();
    frames(1);
    EXPECT_EQ(bubble.opacity(), 255);
  }
  EXPECT_EQ(mortar.bubbleNode(), &bubble);
  EXPECT_EQ(mortar.bubbleText(), "Idle");
}

TEST_F(BuildingView, BarsFitTheirBuildingShowTheirShareAndKeepClearOfTheHud) {
  const int wallId = put(WALL_TYPE, 1, {10, 10}).id;
  const int cannonId = put(CANNON_TYPE, 1, {21, 21}).id;
  land_t& land = showHome();
  vm_building_t& wall = obj(wallId).buildingView();
  vm_building_t& cannon = obj(cannonId).buildingView();
  for (vm_building_t* view : {&wall, &cannon}) ASSERT_TRUE(view->createProgressAndTime(45, 0));
  EXPECT_LT(wall.progressBar()->width(), cannon.progressBar()->width());
  EXPECT_EQ(wall.progressBar()->fill().worldBounds().width, 0);
  EXPECT_THAT(cannon.progressLabel()->text(), EndsWith("45s"));
  wall.setTimePercent(1, 1000);
  EXPECT_DOUBLE_EQ(wall.progressBar()->fraction(), 0.001);

  // A hidden fill shows again as the bar is filled; the trough stays hidden.
  const ProgressBar& bar = *wall.progressBar();
  const Node& trough = *bar.children().front();
  wall.setHideProgress(true, false);
  EXPECT_EQ(bar.fill().opacity(), 0);
  EXPECT_TRUE(trough.visible());
  wall.setHideProgress(false, true);
  EXPECT_FALSE(trough.visible());
  wall.setTimePercent(500, 1000);
  EXPECT_EQ(bar.fill().opacity(), 255);
  EXPECT_FALSE(trough.visible());

  // Scrolled so that the name of the selected cannon would stand under the counters at the top of the board.
  cannon.setSelected(true);
  play(0.1);
  const auto highest = [&] {
    double top = 0;
    for (const Node* sign : cannon.shownSigns()) top = std::max(top, sign->worldBounds().top());
    return top;
  };
  ASSERT_EQ(cannon.shownSigns().size(), 3u);
  const Node& map = *land.infoNode().parent();
  const double scale = map.toWorld({0, 1}).y - map.toWorld({0, 0}).y;
  const double rise = kArtBoard.height - 20 - highest();
  land.infoNode().setPosition(land.infoNode().position() + Point{0, rise / scale});
  cannon.resetTipsPosition();
  for (const Node* sign : cannon.shownSigns()) {
    EXPECT_LE(sign->worldBounds().top(), hudBottomAt(sign->worldBounds().center().x) + 0.5);
  }

  // Under a button of the HUD the name, the level and the bar go, and come back once it has moved out.
  {
    struct CoveringHud : HomeHud {
      bool covers(const Rect&) const override { return true; }
      Subscription registration = Listeners<HomeHud>::add(*this);
    } hud;
    play(0.1);
    EXPECT_THAT(cannon.shownSigns(), IsEmpty());
  }
  play(0.1);
  EXPECT_EQ(cannon.shownSigns().size(), 3u);
}

// What stands over the top of the map as the counters do, such as the fireworks' rocket, keeps a building's signs
// below its foot while it shows.
TEST_F(BuildingView, SignsComeDownBelowWhatStandsOverTheMap) {
  const int cannonId = put(CANNON_TYPE, 1, {21, 21}).id;
  showHome();
  vm_building_t& cannon = obj(cannonId).buildingView();
  ASSERT_TRUE(cannon.createProgressAndTime(45, 0));
  cannon.setSelected(true);
  play(0.1);
  const auto highest = [&] {
    double top = 0;
    for (const Node* sign : cannon.shownSigns()) top = std::max(top, sign->worldBounds().top());
    return top;
  };
  const Rect bar = cannon.progressBar()->worldBounds();
  const double resting = highest();
  // Over the bar and the name above it, from the middle of the bar up.
  Node& rocket = nowSceneObj().add<Node>(Size{bar.width, 120});
  rocket.setPosition({bar.x, bar.center().y});
  markOverMap(rocket);
  cannon.resetTipsPosition();
  EXPECT_LE(highest(), bar.center().y + 0.5);
  rocket.setVisible(false);
  cannon.resetTipsPosition();
  EXPECT_DOUBLE_EQ(highest(), resting);
  rocket.remove();
}

TEST_F(BuildingView, GunsWallsAndWorkshopsShowTheRightPicture) {
  const int wall = put(WALL_TYPE, 1, {10, 10}).id;
  const int laboratory = put(LABORATORY_TYPE, 1, {14, 14}).id;
  vm_building_t& cannon = show(CANNON_TYPE);
  for (const auto& [degrees, frame] : {std::pair{0, 5}, {5, 6}, {295, 35}, {305, 36}, {315, 1}, {355, 5}}) {
    cannon.refreshGun(degrees);
    cannon.attack({});
    EXPECT_THAT(frameOf(cannon, 2), EndsWith(fmt::format("_{:04}.png", frame))) << degrees;
  }

  vm_building_t& piece = obj(wall).buildingView();
  piece.setSide(false, true);
  piece.addSide(true, false);
  EXPECT_THAT(frameOf(piece), EndsWith("side4_0_0001.png"));
  piece.removeSide(true, false);
  obj(wall).refreshBuildingToNextLevel();
  EXPECT_EQ(frameOf(piece), obj(wall).configData->res + "/wait/layer1_side2_0_0001.png");

  vm_building_t& workshop = obj(laboratory).buildingView();
  play(2.1);
  EXPECT_EQ(workshop.layer(2)->actionCount(), 0);
  workshop.setAniStatus(ANI_STATS_WORK);
  EXPECT_EQ(workshop.layer(2)->actionCount(), 1);
  workshop.setAniStatus(ANI_STATS_NORMAL);
  EXPECT_EQ(workshop.layer(2)->actionCount(), 0);
}

// No row of ours limits its guards to war or to peace, so the rule is tried on a copy of the archer tower's.
TEST_F(BuildingView, GuardsStandOnlyWhereTheirRowLetsThem) {
  const BuildingRow& tower = config::getBuildingConfig(ARCHER_TOWER_TYPE, 1);
  const BuildingRow& guarded = config::getBuildingConfig(ARCHER_TOWER_TYPE, tower.max_level);
  ASSERT_TRUE(guarded.defender);
  const auto guardsWith = [&](vm_building_t& view, int limit) {
    BuildingRow row = guarded;
    row.defender->limit_env = limit;
    view.refreshToNextLevel(row);
    return view.guards().size();
  };
  const std::size_t all = static_cast<std::size_t>(guarded.defender->count);

  vm_building_t& atHome = show(ARCHER_TOWER_TYPE, tower.max_level);
  EXPECT_EQ(guardsWith(atHome, 0), all);
  EXPECT_EQ(guardsWith(atHome, 1), 0u);
  EXPECT_EQ(guardsWith(atHome, 2), all);

  battleData raid;
  raid.buildingsData =
      server::battleRecordsOf({{&config::getBuildingConfig(TOWNHALL_TYPE, 5), 20, 20}, {&guarded, 10, 10}});
  showBattle(raid);
  vm_building_t& inWar = land().objects().getBuildingsByType(ARCHER_TOWER_TYPE).at(0)->buildingView();
  EXPECT_EQ(guardsWith(inWar, 0), all);
  EXPECT_EQ(guardsWith(inWar, 1), all);
  EXPECT_EQ(guardsWith(inWar, 2), 0u);
}

// The laboratory's working layer stands in for a layer that moves as the building fights. Each of four attacks three
// seconds apart says whether the layer moves just after it, and the last word whether it still moves three seconds on.
TEST_F(BuildingView, AttacksMoveTheControlledLayerAsOftenAsItsRowSays) {
  constexpr bool kMoves = true, kStill = false;
  vm_building_t& view = show(LABORATORY_TYPE);
  const auto attacksMoving = [&](int stats, std::optional<int> time, bool keepAttacking) {
    BuildingRow row = view.config();
    row.control_ani->stats = stats;
    row.control_ani->time = time;
    view.refreshToNextLevel(row);
    play(2.1);
    const auto moves = [&] { return view.layer(row.control_ani->layer)->actionCount() > 0; };
    std::vector<bool> moved;
    for (int attack = 0; attack < 4; ++attack) {
      view.attack({}, keepAttacking);
      moved.push_back(moves());
      play(3);
    }
    moved.push_back(moves());
    return moved;
  };
  // Three plays of the layer, one an attack, and then it stands.
  EXPECT_THAT(attacksMoving(ANI_STATS_WAR, 3, false), ElementsAre(kMoves, kMoves, kMoves, kStill, kStill));
  // A row that moves its layer only at work moves nothing in a fight.
  EXPECT_THAT(attacksMoving(ANI_STATS_WORK, {}, false), ElementsAre(kStill, kStill, kStill, kStill, kStill));
  // Without a count, every attack plays it once, and it stands after the last.
  EXPECT_THAT(attacksMoving(ANI_STATS_WAR, {}, false), ElementsAre(kMoves, kMoves, kMoves, kMoves, kStill));
  // Attacking on keeps it moving.
  EXPECT_THAT(attacksMoving(ANI_STATS_WAR, {}, true), ElementsAre(kMoves, kMoves, kMoves, kMoves, kMoves));
}

// No row of ours hides its working layer at rest, so the rule is tried on a copy of the laboratory's.
TEST_F(BuildingView, AWorkingLayerThatHidesAtRestStaysHiddenThroughARedraw) {
  vm_building_t& view = show(LABORATORY_TYPE);
  BuildingRow row = view.config();
  row.control_ani->hide = ANI_STATS_NORMAL;
  view.refreshToNextLevel(row);
  view.setAniStatus(ANI_STATS_NORMAL);
  Sprite& working = *view.layer(row.control_ani->layer);
  const FrameRef still = working.frame();
  EXPECT_FALSE(working.visible());

  view.setAniStatus(ANI_STATS_WORK);
  EXPECT_TRUE(working.visible());
  EXPECT_EQ(working.actionCount(), 1);
  play(1);
  view.setAniStatus(ANI_STATS_NORMAL);
  EXPECT_FALSE(working.visible());
  EXPECT_EQ(working.actionCount(), 0);
  EXPECT_EQ(working.frame(), still);

  view.setStatusNormal(true);
  play(2.1);
  EXPECT_FALSE(view.layer(row.control_ani->layer)->visible());
}

TEST_F(BuildingView, AGunKicksBackAgainstItsShotOnlyWhereItsRowSaysSo) {
  vm_building_t& cannon = show(CANNON_TYPE);
  const int gunLayer = cannon.config().control_ani->layer;
  ASSERT_TRUE(cannon.config().control_ani->shake);
  Sprite& gun = *cannon.layer(gunLayer);
  // Ten pixels in 0.06 s, and back as fast.
  cannon.offsetGun(0);
  frames(1);
  EXPECT_NEAR(gun.x(), -10 * kFrameSeconds / 0.06, 1e-9);
  EXPECT_NEAR(gun.y(), 0, 1e-9);
  frames(5);
  EXPECT_EQ(gun.position(), Point{});
  cannon.offsetGun(90);
  frames(1);
  EXPECT_NEAR(gun.x(), 0, 1e-9);
  EXPECT_NEAR(gun.y(), -10 * kFrameSeconds / 0.06, 1e-9);
  frames(4);
  EXPECT_EQ(gun.position(), Point{});

  BuildingRow still = cannon.config();
  still.control_ani->shake = false;
  cannon.refreshToNextLevel(still);
  cannon.offsetGun(90);
  EXPECT_EQ(cannon.layer(gunLayer)->actionCount(), 0);
}

TEST_F(BuildingView, AStorageFillsByQuartersAndSaysFullOnlyWhenAllAre) {
  objData& hall = put(TOWNHALL_TYPE, 1, {10, 10});
  vm_building_t& storage = show(GOLDSTROAGE_TYPE);
  objData& record = storage.owner()->data();
  for (const auto& [percent, level] : {std::pair{24, 0}, {60, 50}, {99, 75}, {100, 100}}) {
    record.gold_stored = goldRoom(GOLDSTROAGE_TYPE) * percent / 100;
    storage.refreshCapacityShow();
    EXPECT_THAT(frameOf(storage, 2), EndsWith(fmt::format("capacity{}_0_0001.png", level)));
    EXPECT_EQ(storage.bubbleText(), "");
  }
  hall.gold_stored = goldRoom(TOWNHALL_TYPE);
  storage.refreshCapacityShow();
  EXPECT_EQ(storage.bubbleText(), text("ui_vm_building_full"));
}

TEST_F(BuildingView, TheCollectBubbleIsRedWhileTheStoresAreFullAndATapCollects) {
  objData& hall = put(TOWNHALL_TYPE, 1, {10, 10});
  hall.gold_stored = goldRoom(TOWNHALL_TYPE);
  objData& record = put(GOLDMINE_TYPE, 1, {21, 21});
  record.producted_resource = 100;
  showHome();
  auto& mine = dynamic_cast<vm_res_maker_t&>(obj(record.id).buildingView());
  play(4);
  ASSERT_TRUE(mine.collectIcon());
  EXPECT_EQ(mine.collectIcon()->color(), COLOR_RED);

  hall.gold_stored = 0;
  play(1.5);
  EXPECT_EQ(mine.collectIcon()->color(), COLOR_WHITE);
  tap("home_icon_2/bubble1.png");
  EXPECT_GE(hall.gold_stored, 100);
  EXPECT_FALSE(mine.collectIcon());
  EXPECT_TRUE(shows(std::to_string(hall.gold_stored)));
}

// A chosen building's name and level stand clear of the bubbles of the buildings in front: while one would lie on them
// it steps aside, and it comes back with the choice's end. A building's own bubble is held back by its own choice.
TEST_F(BuildingView, BubblesStepAsideFromTheCaptionOfAChosenBuildingBehind) {
  objData& hall = put(TOWNHALL_TYPE, 1, {10, 10});
  hall.gold_stored = goldRoom(TOWNHALL_TYPE);
  objData& record = put(GOLDMINE_TYPE, 1, {24, 24});
  record.producted_resource = 100;
  const int daisId = put(HERO_STATION, 1, {20, 20}).id;
  const int mortarId = put(MORTAR_TYPE, 1, {26, 20}).id;
  showHome();
  auto& mine = dynamic_cast<vm_res_maker_t&>(obj(record.id).buildingView());
  vm_building_t& mortar = obj(mortarId).buildingView();
  mortar.addFullTips("Full");
  play(4);
  ASSERT_TRUE(mine.collectIcon());
  ASSERT_TRUE(find("Full"));
  Node& full = *find("Full")->parent();

  vm_building_t& dais = obj(daisId).buildingView();
  dais.setSelected(true);
  play(0.1);
  ASSERT_FALSE(dais.shownSigns().empty());
  for (const Node* caption : dais.shownSigns()) {
    for (Node* bubble : {mine.collectIcon(), &full}) {
      bubble->setPosition(bubble->parent()->toLocal(caption->worldBounds().center()));
    }
    play(0.1);
    EXPECT_FALSE(shows("home_icon_2/bubble1.png"));
    EXPECT_FALSE(shows("Full"));
  }
  dais.setSelected(false);
  play(0.7);
  EXPECT_TRUE(shows("home_icon_2/bubble1.png"));
  EXPECT_TRUE(shows("Full"));
}

// Allowing the bubble does not bring it; being full does, and only where the player may collect.
TEST_F(BuildingView, ACollectorsBubbleComesWithTheNextShowOrWhenItIsFull) {
  const int mineId = put(GOLDMINE_TYPE, 1, {21, 21}).id;
  showHome();
  auto& mine = dynamic_cast<vm_res_maker_t&>(obj(mineId).buildingView());
  mine.setCollectIconVisible(false);
  mine.setShow();
  mine.setCollectIconVisible(true);
  EXPECT_FALSE(mine.collectIcon());
  mine.setShow();
  EXPECT_TRUE(mine.collectIcon());

  mine.setCollectIconVisible(false);
  mine.setFull();
  EXPECT_TRUE(mine.collectIcon());

  showVisit();
  auto& theirs = dynamic_cast<vm_res_maker_t&>(obj(mineId).buildingView());
  theirs.setFull();
  EXPECT_FALSE(theirs.collectIcon());
}

TEST_F(BuildingView, WhatIsRobbedDuringABurstFeedsTheNext) {
  vm_building_t& storage = show(GOLDSTROAGE_TYPE);
  const auto particlesAfter = [&](int amount) {
    storage.resourceBeRobbed(COST_GOLD, amount);
    int most = 0;
    for (int frame = 0; frame < 10; ++frame) {
      frames(1);
      const auto* burst = storage.getSpriteNode().child<ParticleEmitter>(ROB_GOLD_PARTICLE_TAG);
      if (burst) most = std::max(most, burst->particleCount());
    }
    return most;
  };
  EXPECT_EQ(particlesAfter(3), 1);
  EXPECT_EQ(particlesAfter(200), 1);
  play(4);
  EXPECT_EQ(particlesAfter(1), 40);
}

TEST_F(BuildingView, TheCastleResumesItsWaitAndThenAsksAgain) {
  global::g_mainPlayer.clanId_ = 3;
  LocalStorage::localStorageSetItem("requestDonateTime", static_cast<double>(clock.now() - 1197));
  vm_building_t& castle = show(ALLIANCE_CASTLE_TYPE);
  EXPECT_EQ(castle.requestTimeLeft(), 3);
  EXPECT_FALSE(castle.startRequest(1200, true));
  play(1.5);
  EXPECT_EQ(castle.bubbleText(), "");
  play(2);
  EXPECT_EQ(castle.bubbleText(), text("ui_obj_attr_layer_t_requestTroops"));
  EXPECT_FALSE(castle.progressBar());

  takeSent();
  EXPECT_TRUE(castle.startRequest(1200, true));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLAN_REQUEST_SUPPORT));
  global::g_mainPlayer.clanId_ = 0;
  play(1.1);
  EXPECT_FALSE(castle.isRequest() || castle.progressBar());
}

// Works hold the castle's wait with its figures; standing again, the castle resumes it from the stored time, or ends it
// when that has run out meanwhile. A level without art shows its blank alone, and neither resumes a wait nor speaks.
TEST_F(BuildingView, TheCastleHoldsItsWaitOverWorks) {
  global::g_mainPlayer.clanId_ = 3;
  LocalStorage::localStorageSetItem("requestDonateTime", static_cast<double>(clock.now() - 100));
  vm_building_t& castle = show(ALLIANCE_CASTLE_TYPE);
  ASSERT_EQ(castle.requestTimeLeft(), 1100);
  castle.setStatusUpgrade(60, 60);
  play(2.1);
  EXPECT_TRUE(castle.isRequest());
  EXPECT_EQ(castle.requestTimeLeft(), 1100);
  castle.setStatusNormal();
  EXPECT_TRUE(castle.isRequest());
  EXPECT_NEAR(castle.requestTimeLeft(), 1098, 1);

  castle.setStatusUpgrade(60, 60);
  clock.advance(1200);
  castle.setStatusNormal();
  EXPECT_FALSE(castle.isRequest() || castle.progressBar());
  EXPECT_FALSE(LocalStorage::localStorageGetNumber("requestDonateTime"));

  LocalStorage::localStorageSetItem("requestDonateTime", static_cast<double>(clock.now() - 100));
  castle.setStatusUpgrade(60, 60);
  BuildingRow bare = castle.config();
  bare.res = "";
  castle.refreshToNextLevel(bare);
  ASSERT_FALSE(castle.layer(1));
  EXPECT_FALSE(castle.isRequest() || castle.progressBar());
  EXPECT_EQ(castle.bubbleText(), "");
}

// The town hall allows one castle, so a second on the home map is a broken village.
TEST_F(BuildingView, ASecondCastleAtHomeFailsTheBubblesCheck) {
  global::g_mainPlayer.clanId_ = 3;
  show(ALLIANCE_CASTLE_TYPE);
  EXPECT_TRUE(tools::checkClanObjSpace());
  put(ALLIANCE_CASTLE_TYPE, 1, {30, 30});
  showHome();
  try {
    tools::checkClanObjSpace();
    ADD_FAILURE() << "two castles passed";
  } catch (const ScriptError& error) {
    EXPECT_STREQ(error.what(), "invalud count");
  }
}

TEST_F(BuildingView, TheCastlesWaitFollowsTheClockPastAStall) {
  global::g_mainPlayer.clanId_ = 3;
  vm_building_t& castle = show(ALLIANCE_CASTLE_TYPE);
  ASSERT_TRUE(castle.startRequest(1200, true));
  clock.advance(600);
  play(1.1);
  EXPECT_NEAR(castle.requestTimeLeft(), 1200 - 601, 1);
  clock.advance(700);
  play(1.1);
  EXPECT_FALSE(castle.isRequest() || castle.progressBar());
}

// The grass that shows while a building is moved is one block of the footprint's own grid, laid over all of it, and
// it is drawn in the colour that a collision gives the grass.
TEST_F(BuildingView, TheGrassOfAMoveIsOneBlockOverTheWholeFootprintInItsColour) {
  const struct {
    int subType;
    GridCell tile;
  } buildings[] = {{WALL_TYPE, {8, 8}}, {CANNON_TYPE, {18, 18}}, {TOWNHALL_TYPE, {28, 28}}};
  std::vector<int> ids;
  for (const auto& [subType, tile] : buildings) ids.push_back(put(subType, 1, tile).id);
  showHome();
  for (const int id : ids) {
    SCOPED_TRACE(id);
    vm_building_t& view = obj(id).buildingView();
    const BuildingRow& row = *obj(id).configData;
    const grids_t footprint{row.width, row.height};
    const Node& site = view.getSpriteNode();
    Node& grid = view.gridsNode();
    EXPECT_FALSE(grid.visible());
    EXPECT_EQ(grid.worldBounds(), site.worldBounds());
    ASSERT_EQ(grid.children().size(), 1U);
    const auto* grass = grid.child<Sprite>(65535);  // The block of tile (0, 0) on layer 1.
    ASSERT_TRUE(grass);
    EXPECT_EQ(grass->frame()->name, fmt::format("grass_{}_{}.png", footprint.width(), footprint.height()));
    EXPECT_EQ(grass->anchor(), anchor::kLeft);
    EXPECT_EQ(grass->position(), footprint.tileToPixelCoords({0, 1.0 * footprint.height()}));
    EXPECT_DOUBLE_EQ(grass->scaleX(), BUILDING_SCALE_VALUE);

    const GridCell origin = obj(id).origin();
    lookAt({origin.x + footprint.width() / 2.0, origin.y + footprint.height() / 2.0});
    view.setMoveBegin();
    view.setCollision(true);
    view.sprite().setVisible(false);
    const Point middle = site.worldBounds().center();
    const Color drawn = engine().shot().at(static_cast<int>(middle.x), static_cast<int>(kBoard.height - middle.y));
    EXPECT_GT(drawn.r, 2 * drawn.g) << "a collision reddens the grass";
    view.sprite().setVisible(true);
    view.setMoveEnd();
  }
}

TEST_F(BuildingView, BuyButtonsAnswerAndWidenTheGrip) {
  vm_building_t& view = show(CANNON_TYPE);
  std::vector<BuyAnswer> answers;
  view.createBuyOrNotButtons([&](BuyAnswer answer) { answers.push_back(answer); });
  EXPECT_THROW(view.createBuyOrNotButtons({}), ScriptError);
  tap("dagou.png");
  tap("home_icon_2/close.png");
  EXPECT_THAT(answers, ElementsAre(TAG_YES, TAG_NO));

  lookAt({21, 21}, 0.5);
  const Rect box = view.pictureBounds();
  const auto beside = [&](double gap) { return view.getSpriteNode().toWorld({box.x - gap, box.center().y}); };
  EXPECT_FALSE(view.IsIntersectSelect(beside(1), false));
  EXPECT_TRUE(view.IsIntersectSelect(beside(87), true));
  EXPECT_FALSE(view.IsIntersectSelect(beside(88), true));
}

TEST_F(BuildingView, AHitsBarStandsOnThePictureFromTheLeftOfItsHolder) {
  vm_building_t& cannon = show(CANNON_TYPE);
  cannon.setHp(100, 100);
  cannon.beHurt(25);
  const HealthBar& holder = *cannon.healthBar();
  Sprite& picture = cannon.sprite();
  ASSERT_EQ(holder.parent(), &picture);
  EXPECT_EQ(holder.size(), (Size{146, 22}));

  const double scale = picture.scaleX();
  const Rect bar = holder.bar().worldBounds();
  const Point middle = picture.toWorld({picture.size().width / 2, 0});
  const Point top = cannon.getSpriteNode().toWorld({0, cannon.pictureBounds().top()});
  EXPECT_NEAR(bar.x, middle.x - 73 * scale, 1e-6);
  EXPECT_NEAR(bar.y, top.y, 1e-6);
  EXPECT_NEAR(bar.width, 110 * scale, 1e-6);
  EXPECT_NEAR(bar.height, 12 * scale, 1e-6);
  // The fill stands an inset of 4 and one point more above the trough's lower edge.
  EXPECT_NEAR(holder.bar().fill().worldBounds().y - bar.y, 3 * scale, 1e-6);
  EXPECT_NEAR(holder.bar().fill().worldBounds().x - bar.x, 2 * scale, 1e-6);
  EXPECT_NEAR(holder.percent(), 75, 1e-9);
}

// The boxes are sized by the map scene's zoom; one that it cannot tell leaves every touch without a building.
TEST_F(BuildingView, ATouchMeetsNothingWhereTheMapCannotTellItsZoom) {
  vm_building_t& view = show(CANNON_TYPE);
  view.setSelected(true);
  const Point middle = view.getSpriteNode().toWorld(view.pictureBounds().center());
  for (const double zoom : {0.0, -1.0, std::nan("")}) {
    SCOPED_TRACE(zoom);
    above.zoom = zoom;
    EXPECT_FALSE(view.IsIntersect(middle));
    EXPECT_FALSE(view.IsIntersectSelect(middle, true));
  }
  above.zoom = 1;
  EXPECT_TRUE(view.IsIntersect(middle));
  EXPECT_TRUE(view.IsIntersectSelect(middle, false));
}

TEST_F(BuildingView, HitsShowAFadingBarAndDeathLeavesARuinButNoTrap) {
  const int trap = put(MINE_TYPE, 1, {18, 18}).id;
  vm_building_t& cannon = show(CANNON_TYPE);
  cannon.setHp(100, 100);
  cannon.beHurt(60);
  play(1);
  cannon.beHurt(-90);
  play(1.9);
  EXPECT_EQ(cannon.healthBar()->percent(), 100);
  EXPECT_EQ(cannon.healthBar()->opacity(), 255);
  play(0.7);
  EXPECT_EQ(cannon.healthBar()->opacity(), 0);
  EXPECT_EQ(cannon.sprite().position(), cannon.getSpriteNode().size().center());

  cannon.die();
  obj(trap).buildingView().die();
  EXPECT_TRUE(obj(trap).buildingView().isRemoved());
  play(0.5);
  EXPECT_THAT(land().floorNode().children(), IsEmpty());
  play(0.2);
  EXPECT_EQ(find("ruin_3_3.png")->position(), kMapGrid.tileToPixelCoords({22.5, 22.5}) + Point(0, 1));
}

// A picture made of a row and a body that the tables do not have.
struct PictureOf : BuildingPicture {
  PictureOf(const ShownBuilding& building, Node& floor) : BuildingPicture(building, floor) {}
  using BuildingPicture::showSpent;
};

// A set of frames without a first layer is written to the log whole, in the loadable form, before the view fails; the
// ruin of a building that waits for its repair is only the frame its body names, and shows nothing where that is
// missing.
TEST_F(BuildingView, ASetWithoutAFirstLayerIsLoggedWholeAndAMissingRuinIsLeftOut) {
  land_t& land = showHome();
  const BuildingRow& cannon = config::getBuildingConfig(CANNON_TYPE, 1);
  const std::optional<FrameSet> frames = getBuildingNode(cannon.res_path, cannon.res, {});
  ASSERT_TRUE(frames);
  const serializable::Value form = serializable::unserialize_2(textForm(*frames));
  EXPECT_EQ(form["layer_"][1].text(), frames->layer_.front()->name);
  EXPECT_EQ(form["logic_ani"].table().size(), frames->logic_ani.size());

  Node& site = land.infoNode().add(make<Node>(Size{100, 100}));
  ShownBuilding building{site, std::make_shared<objData>(objData{.id = 1, .buildingId = cannon.id}), cannon};
  building.row.res = "nothing_by_this_name";
  // On the map and in a panel alike.
  const std::pair<std::string_view, std::function<void()>> makers[] = {
      {"view", [&] { PictureOf failed(building, land.floorNode()); }},
      {"panel", [&] { getBuildingSprite(building.row); }},
  };
  for (const auto& [where, draw] : makers) {
    std::vector<std::string> logged;
    const LogSink before = setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    try {
      draw();
      ADD_FAILURE() << "a set without pictures was drawn in the " << where;
    } catch (const ScriptError& error) {
      EXPECT_STREQ(error.what(), "found error") << where;
    }
    setLogSink(before);
    ASSERT_FALSE(logged.empty()) << where;
    const serializable::Value empty = serializable::unserialize_2(logged.back());
    EXPECT_TRUE(empty["layer_"].isTable() && empty["layer_"].table().empty()) << where << ": " << logged.back();
  }

  ArmyRow body = config::army_config().at(cannon.army_id);
  body.destroy_effect = "nothing_by_this_name";
  building.row = cannon;
  building.body = &body;
  PictureOf spent(building, land.floorNode());
  spent.showSpent();
  ASSERT_FALSE(spent.sprite().children().empty());
  const auto* ruin = dynamic_cast<const Sprite*>(spent.sprite().children().back().get());
  ASSERT_TRUE(ruin);
  EXPECT_FALSE(ruin->frame());
  EXPECT_THAT(takeMissing(), testing::Contains("frame nothing_by_this_name.png"));
}

TEST_F(BuildingView, AUsedTrapShowsItsRemainsUntilItIsPaidFor) {
  objData& hall = put(TOWNHALL_TYPE, 1, {10, 10});
  objData& record = put(MINE_TYPE, 1, {21, 21});
  record.is_building = STATE_DESTROYED;
  showHome();
  vm_building_t& trap = obj(record.id).buildingView();
  trap.updateRecoverState();
  EXPECT_EQ(trap.sprite().opacity(), 0);
  EXPECT_TRUE(shows("ruin_trap.png"));

  hall.gold_stored = *trap.config().reover_cost.gold + 1;
  trap.updateRecoverState();
  EXPECT_EQ(trap.sprite().opacity(), 255);
  EXPECT_EQ(hall.gold_stored, 1);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_SET_AUTO_RECOVER_BUILDING));
}

TEST_F(BuildingView, ClearingTombsAlsoPaysForThoseThatFoundNoTile) {
  const objData& hall = put(TOWNHALL_TYPE, 1, {10, 10});
  put(TOMBSTONE_TYPE, 1, {20, 20}).deadUnits = 3;
  put(TOMBSTONE_TYPE, 1, {22, 22}).deadUnits = 5;
  put(TOMBSTONE_TYPE, 1, {22, 22}).deadUnits = 2;
  showHome();
  vm_building_t::showCleanTombstone();
  EXPECT_EQ(hall.gold_stored, 200);
  EXPECT_THAT(texts(), ElementsAre("100", "100"));
  EXPECT_EQ(land().objects().buildings().size(), 1u);
}

// The amount rises from the middle of the tomb's picture, which need not be the middle of its tiles.
TEST_F(BuildingView, ATombsAmountRisesFromTheMiddleOfItsPicture) {
  objData& tomb = put(TOMBSTONE_TYPE, 1, {20, 20});
  tomb.deadUnits = 3;
  land_t& shown = showHome();
  const Point middle = obj(tomb.id).buildingView().getFightPos(shown.objsNode());
  vm_building_t::showCleanTombstone();
  const Node* amount = find("60");
  ASSERT_TRUE(amount);
  const Point at = shown.objsNode().toLocal(amount->toWorld(amount->size().center()));
  EXPECT_NEAR(at.x, middle.x, 0.01);
  EXPECT_NEAR(at.y, middle.y, 0.01);
}

}  // namespace
}  // namespace stockade
