/*
 * Checks the older map helpers on a small fixed village: path search and wall weights, searches by
 * distance, the draggable views, the skill layer and the replay organiser. The fixture shows the
 * map and stops its AI, then tests drop attackers on it and ask the helpers about them. Most
 * queries read the tile map behind land().pather(), where both buildings and dropped units are
 * filed by tile. Tiles, half-tile path cells and pixels all occur here, so the unit of each number
 * matters.
 */
#include <gmock/gmock.h>

#include "tests/support/village/test_village.h"
#include "village/factory/obj_factory.h"
#include "village/older/map_queries.h"
#include "village/older/path_search.h"
#include "village/older/replay_data_orgnizer.h"
#include "village/older/skill_layer.h"
#include "village/older/touchable_views.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

// A town hall at (20, 20), a trap at (5, 30), a lone wall at (30, 5), and a line of walls along x = 10.
class OlderMap : public testing::Test, public TestVillage {
 protected:
  // These ids follow from the order of the put calls in the constructor and must change with it.
  // The line of walls is kFirstWall to kFirstWall + 2, for y = 9 to 11.
  static constexpr int kHall = 1, kTrap = 2, kLoneWall = 3, kFirstWall = 4;

  OlderMap() {
    put(TOWNHALL_TYPE, 1, {20, 20});
    put(MINE_TYPE, 1, {5, 30});
    put(WALL_TYPE, 1, {30, 5});
    for (int y = 9; y <= 11; ++y) put(WALL_TYPE, 10, {10, y});
    showHome().StopNewAI();
  }

  // Makes a level 1 attacker and places it through a touch, which also enters it among the
  // attacking soldiers that the searches look through.
  obj_t& drop(int unitType, Point tile) {
    obj_t& unit = obj_factory::createSoldierAtBattle(land(), config::getArmyConfig(unitType, 1));
    land().objects().addSoldierAtTouch(unit, touchAt(tile));
    return unit;
  }

  // Looks at the tiles of the waypoints alone; a wall passed between two waypoints would go
  // unnoticed.
  bool crossesWall(const WayPath& path) {
    return std::ranges::any_of(path, [&](const Waypoint& point) { return posHasWall(land(), cellAt(point.location)); });
  }
};

TEST_F(OlderMap, PathsGoRoundBuildingsAndWeighWalls) {
  const PathSearch search(land().pather());
  // Path cells are half a tile wide. The path counts both ends: 11, 12 and 13.
  EXPECT_EQ(search.findPathGridsPath({10, 11}, {10, 13})->size(), 3u);
  // Cell (43, 43) is in tile (21, 21), inside the town hall, and the next goal lies off the map.
  // Neither has a path.
  EXPECT_FALSE(search.findPathGridsPath({10, 11}, {43, 43}));
  EXPECT_FALSE(search.findPathGridsPath({10, 11}, {-1, 11}));
  const std::vector around = search.findPathGridsPath({38, 43}, {50, 43}).value();
  for (const GridCell cell : around) EXPECT_EQ(land().pather().getPathGridValue(cell), nullptr);

  obj_t& walker = drop(ARMY_BARBARIAN, {8.5, 10.5});
  // With this many hit points, breaking a wall costs more than the way round the line. The walker
  // stands on one side of x = 10 and its goal is on the other.
  obj(kFirstWall + 1).hp = obj(kFirstWall).hp = obj(kFirstWall + 2).hp = 1e7;
  const WayPath path = search.findTilePath({12.3, 10.4}, walker).value();
  EXPECT_FALSE(crossesWall(path));
  EXPECT_EQ(path.front().location, walker.getTilePos());
  EXPECT_EQ(path.back().location, (Point{12.3, 10.4}));
  EXPECT_DOUBLE_EQ(path[3].duration, (path[3].location - path[2].location).length() / walker.armyConfig->speed);
  // Each step onto open ground costs 1, also a diagonal one; the first two waypoints are where the walker stands.
  EXPECT_EQ(getTotalMoveCost(path), static_cast<double>(path.size() - 2));
  // A path to the walker's own place still has two waypoints.
  EXPECT_EQ(search.findPointPath(walker.getTilePos(), walker)->size(), 2u);
  EXPECT_TRUE(isBuildingBlock(obj(kFirstWall), walker));

  // With 1 hit point left, the way through becomes the cheaper one. The wall's weight still shows
  // in the total, which is higher than one for each step.
  obj(kFirstWall + 1).hp = obj(kFirstWall).hp = obj(kFirstWall + 2).hp = 1;
  const WayPath through = search.findTilePath({12.3, 10.4}, walker).value();
  ASSERT_TRUE(crossesWall(through));
  EXPECT_GT(getTotalMoveCost(through), static_cast<double>(through.size() - 2));

  walker.canJump = true;
  EXPECT_TRUE(crossesWall(search.findTilePath({12.3, 10.4}, walker).value()));
  // The same wall that blocked the walker above no longer does once it can jump.
  EXPECT_FALSE(isBuildingBlock(obj(kFirstWall), walker));
}

// A wall costs its hit points over the walker's damage in one whole attack cycle, wind-up and rest, in seconds, times a
// patience drawn from 80 to 160; the cost is then in steps of the walker's speed.
TEST_F(OlderMap, AWallWeighsItsHitPointsAgainstTheWalkersWholeAttackCycle) {
  const obj_t& walker = drop(ARMY_BARBARIAN, {8.5, 10.5});
  obj_t& wall = obj(kFirstWall);
  wall.hp = 2390;
  const ArmyRow& row = *walker.armyConfig;
  // With no wind-up, the test could not tell the whole attack cycle from the rest alone.
  ASSERT_GT(row.sing_speed, 0);
  const double perSecond = row.damage / ((row.sing_speed + row.attack_speed) / 1000);
  // Patience divides the wall's share of the cost, so more patience means a lighter wall: 160
  // gives the lower bound and 80 the upper.
  const auto weightFor = [&](int patience) {
    return (wall.hp / (patience * perSecond) + row.speed + wall.configData->wall_weight_factor) / row.speed;
  };
  double lightest = 1e9, heaviest = 0;
  for (int i = 0; i < 300; ++i) {
    const double weight = calcWallWeight(wall, walker);
    lightest = std::min(lightest, weight);
    heaviest = std::max(heaviest, weight);
  }
  EXPECT_GE(lightest, weightFor(160) - 1e-9);
  EXPECT_LE(heaviest, weightFor(80) + 1e-9);
  // At least one of the 300 draws must have a patience above 110, and at least one below 130.
  EXPECT_LT(lightest, weightFor(110));
  EXPECT_GT(heaviest, weightFor(130));
}

TEST_F(OlderMap, APathToABuildingEndsAtItsBlock) {
  const PathSearch search(land().pather());
  const obj_t& unit = drop(ARMY_BARBARIAN, {15.5, 22.5});
  // The town hall's first column of cells runs from x = 20 to 20.5, and the path stops in the
  // middle of it, at 20.25.
  EXPECT_DOUBLE_EQ(search.findTilePathToBuilding(obj(kHall), unit)->back().location.x, 20.25);
  // A trap covers one tile, and the path goes to its centre. This search answers in pixels, hence
  // the conversion.
  EXPECT_EQ(search.findPointPathToBuilding(obj(kTrap), unit)->back().location, kMapGrid.tileToPixelCoords({5.5, 30.5}));
  // A unit already standing in the building gets an empty path, which is not the same as no path.
  EXPECT_THAT(search.findTilePathToBuilding(obj(kHall), drop(ARMY_BARBARIAN, {22, 22})).value(), IsEmpty());
}

TEST_F(OlderMap, FindsWhatIsNear) {
  pather_t& pather = land().pather();
  obj_t& near = drop(ARMY_ARCHER, {18.5, 21.5});
  obj_t& far = drop(ARMY_ARCHER, {5.5, 28.5});
  // The distance runs to x = 20.5, half a tile inside the town hall's edge: 2 tiles, squared.
  EXPECT_DOUBLE_EQ(distanceSquareFromPointToObj({18.5, 21}, obj(kHall)), 4);
  // A point within the building is at distance 0.
  EXPECT_DOUBLE_EQ(distanceSquareFromPointToBuilding({22, 23.5}, obj(kHall)), 0);
  EXPECT_DOUBLE_EQ(distanceToBuilding(obj(kHall), near), distanceToObj(obj(kHall), near));
  EXPECT_THAT(getAtkSoldiersInCircle(pather, {18, 21}, 3), ElementsAre(Pair(near.id(), &near)));
  // The dropped units are attackers, so the search among defenders finds none.
  EXPECT_THAT(getDefSoldiersInCircle(pather, {18, 21}, 3), IsEmpty());
  EXPECT_THAT(getObjsInCircle(land(), {18, 21}, 3, land().objects().atkSoldiers()), ElementsAre(&near));
  EXPECT_THAT(getObjsInCircle(land(), {18, 21}, 3, land().objects().buildings()), ElementsAre(&obj(kHall)));
  EXPECT_THAT(getBuildingsInCircle(pather, {18, 21}, 2.4), IsEmpty());
  // With radius 0 the town hall is found from its origin (20, 20), yet not from (21.5, 21.5) in
  // the midst of its ground.
  EXPECT_EQ(getBuildingsInCircle(pather, {20, 20}, 0).size(), 1u);
  EXPECT_THAT(getBuildingsInCircle(pather, {21.5, 21.5}, 0), IsEmpty());
  EXPECT_EQ(sortObjsFromNearToFar(land().objects().buildings(), near).front(), &obj(kHall));
  EXPECT_EQ(sortObjsFromNearToFar(land().objects().buildings(), far).front(), &obj(kTrap));
  // The wall at (30, 5) touches no other, while the first wall of the line has a neighbour.
  EXPECT_TRUE(isFragmentWall(pather, obj(kLoneWall)));
  EXPECT_FALSE(isFragmentWall(pather, obj(kFirstWall)));

  // Neither tile fits a unit that stands on (18, 21): no attacker is on (1, 1), and (5, 28) holds
  // the other one.
  EXPECT_THROW(pather.updateAtkSoldierTilePos(GridCell{1, 1}, near), ScriptError);
  EXPECT_THROW(pather.updateAtkSoldierTilePos(GridCell{5, 28}, near), ScriptError);
  pather.removeAtkSoldier(far);
  // Once the far unit is gone and empty columns are dropped, the one left is the near unit's.
  deleteEmptyX(pather.atkSoldiersMap_);
  EXPECT_EQ(pather.atkSoldiersMap_.size(), 1u);
}

TEST(FloorMap, HoldsTheFloorOnEveryTileOfTheMapAndNothingOffIt) {
  const AreaMap<BuildingSubType> floor = createFloorMap();
  int floorTiles = 0;
  // Runs one tile past the map on every side, so a lookup off the map must answer with something
  // other than the floor.
  for (int x = -1; x <= MAP_WIDTH_IN_GRASS; ++x) {
    for (int y = -1; y <= MAP_HEIGHT_IN_GRASS; ++y) {
      const bool onMap = x >= 0 && y >= 0 && x < MAP_WIDTH_IN_GRASS && y < MAP_HEIGHT_IN_GRASS;
      EXPECT_EQ(floor.at({x, y}) == FLOOR_TYPE, onMap) << x << "," << y;
      floorTiles += floor.at({x, y}) == FLOOR_TYPE;
    }
  }
  EXPECT_EQ(floorTiles, MAP_WIDTH_IN_GRASS * MAP_HEIGHT_IN_GRASS);
}

TEST_F(OlderMap, AHeroViewIsDraggedAndAnswered) {
  // The view lands in the middle of what is shown, so with 2 by 2 tiles its corner comes to (18,
  // 18).
  lookAt({18.5, 18.5});
  const auto view = make<CGameHeroView>(make<Sprite>("hero_station_1/wait/layer1_0_0001.png"),
                                        ViewTouchDelegate{.TouchMovedOnChild = [&](CGameBaseView& moved, Point touch) {
                                          TouchMovedOnChild(land(), static_cast<CGameHeroView&>(moved), touch);
                                        }});
  addChildToCurrentVisibleRegion(land(), view, 2, 2);
  std::optional<int> answer;
  view->AddBuyOrNotButton([&](CGameHeroView::ButtonTag tag) { answer = tag; });
  // The buttons may be added once; a second request throws.
  EXPECT_THROW(view->AddBuyOrNotButton({}), ScriptError);

  // This drag begins beside the view and must not move it. The next begins on it and goes 3 tiles
  // along both axes, from (18, 18) to (21, 21), onto the town hall.
  drag(touchAt({25, 18}), touchAt({21.5, 21.5}));
  EXPECT_EQ(view->position(), kMapGrid.cornerOf({18, 18}));
  drag(touchAt({18.5, 18.5}), touchAt({21.5, 21.5}));
  EXPECT_EQ(view->position(), kMapGrid.cornerOf({21, 21}));
  EXPECT_TRUE(view->IsCollision());
  // The button reports its tag even while the view collides, so whoever handles the answer has to
  // check the place.
  tap("dagou.png");
  EXPECT_EQ(answer, CGameHeroView::ButtonTag_YES);

  EXPECT_EQ(getPreUncertainOjsNode(land()), view.get());
  // With true the view is taken off the map, so this call and the one after it find nothing.
  EXPECT_EQ(getPreUncertainOjsNode(land(), true), nullptr);
  EXPECT_EQ(getPreUncertainOjsNode(land()), nullptr);
}

// On a map zoomed out to a half the view keeps the box of its picture at full size, laid from its lower left corner.
TEST_F(OlderMap, AViewIsTakenHoldOfWithinItsUnzoomedBox) {
  lookAt({18.5, 18.5}, 0.5);
  int began = 0, moved = 0;
  const auto view =
      make<CGameBaseView>(make<Sprite>("hero_station_1/wait/layer1_0_0001.png"),
                          ViewTouchDelegate{.TouchBeganOnChild = [&](CGameBaseView&, Point) { ++began; },
                                            .TouchMovedOnChild = [&](CGameBaseView&, Point) { ++moved; }});
  addChildToCurrentVisibleRegion(land(), view, 2, 2);
  const Rect shown = view->GetSprite()->worldBounds();
  // At half zoom the box is twice the shown picture, so 1.5 times its size is outside the picture
  // but inside the box. The 2.5 times below is outside both.
  const Point beyondThePicture = shown.origin() + Point{1.5 * shown.width, 1.5 * shown.height};
  ASSERT_FALSE(view->GetSprite()->contains(beyondThePicture));
  drag(beyondThePicture, beyondThePicture + Point{40, 0});
  EXPECT_EQ(began, 1);
  EXPECT_GT(moved, 0);

  // Only moved starts again from 0; began keeps the 1 from the first drag and must stay there.
  moved = 0;
  for (const Point outside :
       {shown.origin() + Point{2.5 * shown.width, shown.height / 2}, shown.origin() - Point{1, 1}}) {
    drag(outside, outside + Point{40, 0});
  }
  EXPECT_EQ(began, 1);
  EXPECT_EQ(moved, 0);

  const auto silent = make<CGameBaseView>(make<Sprite>("hero_station_1/wait/layer1_0_0001.png"));
  land().objsNode().add(silent, view->position());
  // A view without a delegate still takes the touch.
  EXPECT_TRUE(silent->TouchBegan(shown.center()));
}

TEST_F(OlderMap, ASkillsBulletFliesAndHides) {
  SkillLayer& skills = land().GetSkillBatchNode();
  EXPECT_EQ(skills.parent(), &land().skyNode());
  // The animations are made before the first skill is played.
  SkillLayer::createSkillAnimations();
  for (const int skillId : {2, 3}) skills.playSkill(skillId, {1, 1}, {5, 2});
  play(1.6);
  // Two skills were played, yet after 1.6 seconds one child is left. It stays at the target,
  // hidden and not removed.
  ASSERT_EQ(skills.children().size(), 1u);
  EXPECT_EQ(skills.children()[0]->position(), kMapGrid.cornerOf({5, 2}));
  EXPECT_FALSE(skills.children()[0]->visible());
}

TEST_F(OlderMap, TheOrganiserRecordsAndConverts) {
  replay_data_orgnizer_t organiser;
  obj_t& unit = drop(ARMY_ARCHER, {5, 5});
  // These values test the conversion: times 1e7 the first is a whole number, while the second has
  // a fraction that rounding must drop, so it comes back as exactly 1.
  unit.tile = {-0.25, 1.000000005};
  // Nothing can be recorded before startRecord.
  EXPECT_THROW(organiser.show(unit), ScriptError);
  organiser.startRecord(land());
  // An end before any soldier is sent leaves no action, so six calls give the five actions counted
  // below.
  organiser.battleEnded(true);
  organiser.sendSoldier(unit);
  organiser.changedTarget(unit, obj(kHall), {{{15.5, 20.5}}});
  organiser.damage(unit, {{kHall, {2, 3}}});
  organiser.show(unit);
  organiser.battleEnded(true);

  std::vector actions = organiser.actionsData();
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_EQ(actions[0].armyID, unit.armyConfig->id);
  EXPECT_FALSE(actions[0].isDonate);
  EXPECT_EQ(actions[4].type, C2S_BATTLE_END);
  EXPECT_TRUE(std::ranges::all_of(actions, [](const replayAction& action) { return action.time == 0; }));
  // Copied before the conversions, to check that the way to the server's form and back changes
  // nothing in it.
  const replayAction shown = actions[3];
  replay_data_orgnizer_t::changeActionsC2S(actions);
  // Positions and effects travel as numbers scaled by 1e7; both directions change the actions in
  // place.
  EXPECT_EQ(actions[1].path[0], (Point{15.5e7, 20.5e7}));
  EXPECT_EQ(actions[2].targetsEffect[kHall].y, 3e7);
  replay_data_orgnizer_t::changeActionsS2C(actions);
  EXPECT_EQ((Point{actions[0].x, actions[0].y}), (Point{-0.25, 1}));
  EXPECT_EQ(actions[3], shown);

  std::vector<replay_data_orgnizer_t::MovedUnit> moved;
  // A unit is listed when first seen and again when it has moved, so the repeated 1 adds nothing.
  for (const double x : {1, 1, 2}) {
    unit.tile.x = x;
    organiser.updateMoveUnitList(land().objects().atkSoldiers(), moved);
  }
  EXPECT_EQ(moved.size(), 2u);
}

}  // namespace
}  // namespace stockade
