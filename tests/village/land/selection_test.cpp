/*
 * Plays the player's hands on the map, tapping, dragging, buying and upgrading, and checks that
 * picture, tile map, logic grid and messages to the server agree. A tap goes through touchAt,
 * which selects or deselects; a drag moves the picture of the selected object, and deselecting it
 * settles the move or takes it back. Wall rows go through wallRow(), which widens the selection
 * from one tapped wall. The tests often tap the empty tile (3, 40) to deselect, and the take calls
 * read what was sent.
 */
#include <gmock/gmock.h>

#include "config/tables/shop.h"
#include "config/text.h"
#include "foundation/random.h"
#include "logic/objects/building.h"
#include "logic/village.h"
#include "protocol/village/building_packets.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/village/test_village.h"
#include "village/land/placement.h"
#include "village/presentation/building/game_building.h"
#include "village/view_model/army_buildings.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

// The town hall is put first and has id 1, so the buildings of a test are numbered from 2 in the
// order they are put. Several tests rely on those ids.
class Hands : public testing::Test, public TestVillage {
 protected:
  // These 900 are all the gold a test starts with.
  Hands() { put(TOWNHALL_TYPE, 2, {30, 30}).gold_stored = 900; }

  Selection& selection() { return land().selection(); }
  // Adds half a tile to hit the middle, since a corner lies on the border of its neighbours.
  // Returns what is selected after the tap, or null.
  obj_t* tapTile(GridCell tile) { return selection().touchAt(touchAt(toPoint(tile) + Point{0.5, 0.5})); }
  std::vector<SetPositionRequest> takeMoves() { return takeSent<SetPositionRequest>(); }

  // The last piece of each wall's picture name: 1 alone, 2 joined towards y - 1, 3 towards x - 1, 4 both.
  std::string jointsAt(std::initializer_list<GridCell> tiles) {
    std::string joints;
    for (const GridCell tile : tiles) {
      const obj_t* wall = land().pather().getObjOnTile(tile);
      // An empty tile gets a name that yields '-' below, so gaps show up in the string. The tiles
      // asked for must hold walls or nothing.
      const std::string name = wall ? wall->buildingView().sprite().frame()->name : "side-";
      // Takes the one character that follows "side" in the picture's name.
      joints += name[name.find("side") + 4];
    }
    return joints;
  }

  void putWalls(std::initializer_list<GridCell> tiles) {
    for (const GridCell tile : tiles) put(WALL_TYPE, 1, tile);
  }
  // The row must not be selected already: a second tap on a selected object deselects it and gives
  // null, which is dereferenced here. Callers deselect between two rows.
  void selectRowAt(GridCell tile) { land().wallRow().setRowSelectedWalls(*tapTile(tile)); }
};

TEST_F(Hands, TapsSelectDeselectAndCollect) {
  const int cannon = put(CANNON_TYPE, 1, {10, 10}).id;
  const int barracks = put(BARRACKS_TYPE, 1, {20, 10}).id;
  put(GOLDMINE_TYPE, 1, {10, 20}).producted_resource = 50;
  showHome();

  EXPECT_EQ(tapTile({11, 11}), &obj(cannon));
  EXPECT_EQ(tapTile({21, 11}), &obj(barracks));
  EXPECT_FALSE(obj(cannon).buildingView().isSelected());
  // A second tap on the selected building lets it go.
  EXPECT_EQ(tapTile({21, 11}), nullptr);
  EXPECT_EQ(tapTile({3, 40}), nullptr);
  // The picture stands higher than its footprint.
  EXPECT_EQ(tapTile({29, 29}), land().objects().getTownHall());
  EXPECT_THAT(takeSentIds(), IsEmpty());

  // A mine with something to collect pays out instead of being selected, and 900 + 50 makes 950.
  EXPECT_EQ(tapTile({11, 21}), nullptr);
  EXPECT_EQ(global::g_mainPlayer.GetResource(COST_GOLD).stored, 950);
}

// The bubble floats over what stands behind its building, and a tap on it is a tap on the building that speaks.
TEST_F(Hands, ATapOnABubbleSelectsItsOwnBuilding) {
  const int camp = put(ARMYCAMP_TYPE, 1, {20, 20}).id;
  // Walls all around, wherever the bubble floats.
  const auto isFree = [](int x, int y) { return !(x >= 20 && x < 25 && y >= 20 && y < 25) && !(x >= 29 && y >= 29); };
  // Fills the square from 12 to 33, leaving out the camp's tiles 20 to 24 and the corner from 29
  // on, where the town hall stands.
  for (int x = 12; x < 34; ++x) {
    for (int y = 12; y < 34; ++y) {
      if (isFree(x, y)) put(WALL_TYPE, 1, {x, y});
    }
  }
  showHome();
  obj(camp).buildingView().addFullTips("Full");
  frames(1);
  const Node* shown = obj(camp).buildingView().bubbleNode();
  ASSERT_TRUE(shown);
  const Point bubble = shown->worldBounds().center();
  ASSERT_TRUE(obj(camp).buildingView().bubbleCovers(bubble));
  // Unless another object stands under the bubble, the tap below would reach the camp by its tile
  // and prove nothing about the bubble.
  const obj_t* beneath = land().pather().getObjOnTile(cellAt(land().tileAt(bubble)));
  ASSERT_TRUE(beneath && beneath != &obj(camp)) << "something else stands under the bubble";
  EXPECT_EQ(selection().touchAt(bubble), &obj(camp));
}

TEST_F(Hands, AVisitorNeitherFindsTrapsNorMovesAnything) {
  put(MINE_TYPE, 1, {10, 10});
  showVisit();
  EXPECT_EQ(tapTile({10, 10}), nullptr);
  // The town hall can still be selected on a visit, so it is the drag itself that is refused.
  ASSERT_TRUE(tapTile({31, 31}));
  EXPECT_FALSE(selection().beginDragAt(touchAt({31, 31})));
}

TEST_F(Hands, ADragSnapsByTileAndOneMoveSendsOneRequest) {
  const int id = put(CANNON_TYPE, 1, {10, 10}).id;
  showHome();
  obj_t& cannon = *tapTile({11, 11});
  // A drag must start on the selected object; this touch is on open ground.
  EXPECT_FALSE(selection().beginDragAt(touchAt({20, 20})));
  ASSERT_TRUE(selection().beginDragAt(touchAt({11, 11})));
  // This step of 0.6 tiles moves nothing. The next 0.6 makes 1.2 from the start and the cannon
  // goes one tile, although neither step is a whole tile, so the remainder must be kept between
  // calls.
  selection().touchMoveBuilding(touchAt({11.6, 11.2}), touchAt({11, 11}));
  EXPECT_EQ(cannon.buildingView().position(), kMapGrid.cornerOf({10, 10}));
  selection().touchMoveBuilding(touchAt({12.2, 11.2}), touchAt({11.6, 11.2}));
  EXPECT_EQ(cannon.buildingView().position(), kMapGrid.cornerOf({11, 10}));
  EXPECT_FALSE(cannon.buildingView().isCollision());
  // While dragged, the cannon moves in the picture alone; its origin stays until the move is
  // settled.
  EXPECT_EQ(cannon.origin(), (GridCell{10, 10}));

  selection().touchAtAfterMoved();
  tapTile({3, 40});
  EXPECT_THAT(takeMoves(), ElementsAre(FieldsAre(BUILDING_TYPE_DEFENSE, id, 11, 10)));
  EXPECT_EQ(cannon.building().GetLogicObject()->GetGridPosition(), (GridCell{11, 10}));
  // The cannon is 3 by 3, so from (11, 10) it reaches (13, 12). The column it left must be free
  // again.
  EXPECT_EQ(land().pather().getObjOnTile({10, 10}), nullptr);
  EXPECT_EQ(land().pather().getObjOnTile({13, 12}), &cannon);
  EXPECT_TRUE(land().guard().isShowGuard());
}

TEST_F(Hands, ABlockedDropSendsNothingAndReturnsOnTheNextTap) {
  put(CANNON_TYPE, 1, {25, 30});
  showHome();
  const std::size_t patches = land().grassNode().children().size();
  obj_t& cannon = *tapTile({26, 31});
  // From x = 25 the cannon comes to cover 29 to 31 and overlaps the town hall, which begins at 30.
  // The picture still follows the finger there and is marked as colliding.
  dragSelected({4, 0});
  EXPECT_TRUE(cannon.buildingView().isCollision());
  EXPECT_EQ(cannon.buildingView().position(), kMapGrid.cornerOf({29, 30}));
  // Where both overlap, a touch finds the selected building before the one that owns the tile.
  EXPECT_EQ(selection().getTouchObj(touchAt({31, 31})), &cannon);

  tapTile({3, 40});
  EXPECT_EQ(cannon.buildingView().position(), kMapGrid.cornerOf({25, 30}));
  EXPECT_EQ(land().pather().getObjOnTile({30, 30}), land().objects().getTownHall());
  // A moved building's grass patch must go back with it; a lost or doubled patch would change the
  // count.
  EXPECT_EQ(land().grassNode().children().size(), patches);
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

TEST_F(Hands, BuildingsKeepTwoTilesFromTheEdgeAndNewOnesFindRoom) {
  put(WALL_TYPE, 1, {22, 22});
  showHome();
  constexpr int kWidth = MAP_WIDTH_IN_GRASS;
  // A building 3 wide at kWidth - 5 covers up to kWidth - 3 and leaves two tiles free, the same
  // margin as starting at 2. One tile further either way is blocked, on both axes.
  for (const auto& [x, blocked] : {std::pair{2, false}, {1, true}, {kWidth - 5, false}, {kWidth - 4, true}}) {
    EXPECT_EQ(isCollisoin(land().pather(), {x, 2}, 3, 3), blocked) << x;
    EXPECT_EQ(isCollisoin(land().pather(), {2, x}, 3, 3), blocked) << x;
  }
  lookAt({22.5, 22.5});
  // The view's middle cell holds the wall, so the 3 by 3 building gets the next cell. For 41 by 41
  // there is no room, and the answer is the middle cell itself, taken or not; a caller must still
  // check for collision.
  EXPECT_EQ(getDeployPoint(land(), 3, 3), (GridCell{22, 23}));
  EXPECT_EQ(getDeployPoint(land(), 41, 41), (GridCell{22, 22}));
  // A touch beyond the map is clamped to its border on each axis.
  EXPECT_EQ(land().convertTouchToTilePos(touchAt({-7, 90})), (Point{0, MAP_HEIGHT_IN_GRASS}));
}

// A barracks whose purchase or construction is called off goes from the map while the map stays, and from the pages of
// the training screens with it.
TEST_F(Hands, ABarracksCalledOffLeavesTheTrainingPages) {
  const int first = put(BARRACKS_TYPE, 1, {5, 5}).id;
  put(HUTOFBUILDER_TYPE, 1, {20, 5});
  showHome();
  // Here the purchase is called off before it is settled; the second barracks below is called off
  // after its construction has begun.
  buy(BARRACKS_TYPE, 1, {10, 10});
  selection().cancelBuyBuilding();
  EXPECT_THAT(army_buildings::soldiersBuildingId, ElementsAre(first));

  // The shop must offer this row, since the result is used without a check.
  const auto offer = std::ranges::find(config::shop(), buildingRowId(BARRACKS_TYPE, 1), &ShopRow::building_id);
  obj_t& second = buy(BARRACKS_TYPE, 1, {12, 20}, offer->id);
  ASSERT_TRUE(second.building().startConstruction());
  frames(2);
  second.building().cancelUpgrade();
  frames(2);
  EXPECT_THAT(army_buildings::soldiersBuildingId, ElementsAre(first));
  EXPECT_THAT(army_buildings::armyBuildingId, ElementsAre(ArmyBuilding{BARRACKS_TYPE, first, STATE_NORMAL}));
}

TEST_F(Hands, APurchaseTakesGroundOnlyWhereItIsSettled) {
  put(HUTOFBUILDER_TYPE, 1, {5, 5});
  showHome();
  const int firstId = buy(CANNON_TYPE, 1, {10, 10}).id();
  // While a purchase is open, a tap on another building selects nothing.
  EXPECT_EQ(tapTile({31, 31}), nullptr);
  selection().cancelBuyBuilding();
  EXPECT_EQ(land().objects().targetBuildingCount(), 2);

  const auto& offers = config::shop();
  const auto offer = std::ranges::find(offers, buildingRowId(CANNON_TYPE, 1), &ShopRow::building_id);
  obj_t& cannon = buy(CANNON_TYPE, 1, {30, 30}, offer->id);
  // The purchase called off gave its id back, so the next one gets the same.
  EXPECT_EQ(cannon.id(), firstId);
  // It was first shown on top of the town hall and cannot be settled there; the drag takes it to
  // (20, 30).
  EXPECT_FALSE(selection().settleBuyBuilding());
  dragSelected({-10, 0});
  ASSERT_TRUE(cannon.building().startConstruction());
  frames(2);

  EXPECT_FALSE(selection().isBuying());
  EXPECT_EQ(land().pather().getObjOnTile({20, 30}), &cannon);
  // The logic grid has two cells to a tile, so (43, 63) is in tile (21, 31), the middle of the
  // cannon. Cell (63, 63) is in tile (31, 31) and must have stayed the town hall's.
  EXPECT_TRUE(land().village().IsBlock(43, 63, MOVEBLOCK));
  EXPECT_TRUE(land().village().IsBlock(63, 63, MOVEBLOCK)) << "the town hall on which it was first shown";
  EXPECT_THAT(takeMoves(), IsEmpty());
}

TEST_F(Hands, WallsJoinAndPartAgain) {
  putWalls({{10, 10}, {12, 10}, {11, 11}, {11, 9}, {11, 10}});
  showHome();
  // (10, 10) has no wall on either joining side and shows 1; (11, 10) has both and shows 4; (12,
  // 10) joins towards x - 1, 3; (11, 11) towards y - 1, 2.
  EXPECT_EQ(jointsAt({{10, 10}, {11, 10}, {12, 10}, {11, 11}}), "1432");

  obj_t& middle = *tapTile({11, 10});
  dragSelected({2, 0});
  // With the middle wall gone to (13, 10), its old neighbours must change their pictures too: (12,
  // 10) and (11, 11) both fall back to 1.
  EXPECT_EQ(jointsAt({{11, 10}, {12, 10}, {13, 10}, {11, 11}}), "-131");
  land().objects().removeBuilding(*posHasWall(land(), {12, 10}));
  EXPECT_EQ(jointsAt({{12, 10}, middle.origin()}), "-1");
  EXPECT_EQ(land().objects().countOfBuildingByType(WALL_TYPE), 4);
}

TEST_F(Hands, ARowMovesAsOneInEveryDirection) {
  // Through (11, 10) run four walls along x, 10 to 13, and four along y, 8 to 11.
  putWalls({{10, 10}, {11, 10}, {12, 10}, {13, 10}, {11, 8}, {11, 9}, {11, 11}});
  showHome();
  selectRowAt({11, 10});
  EXPECT_EQ(land().wallRow().areaWith({11, 10}), (Rect{10, 10, 4, 1})) << "a tie goes to x";

  // One step in y puts the row's wall at (11, 10) on the one at (11, 11). One blocked wall sends
  // the whole row back, also the wall at (13, 10), whose own way was clear.
  dragSelected({0, 1});
  tapTile({3, 40});
  EXPECT_THAT(takeMoves(), IsEmpty());
  EXPECT_EQ(obj(5).buildingView().position(), kMapGrid.cornerOf({13, 10}));

  GridCell first{10, 10};
  // The last two moves are shorter than the row, so walls land on tiles the row itself is leaving;
  // these must not count as blocked.
  for (const GridCell by : {GridCell{0, 5}, {-1, 0}, {2, 0}}) {
    selectRowAt({first.x + 1, first.y});
    dragSelected(by);
    tapTile({3, 40});
    first = {first.x + by.x, first.y + by.y};
    EXPECT_EQ(takeMoves().size(), 4u);
    const auto [x, y] = first;
    EXPECT_EQ(jointsAt({{x - 1, y}, {x, y}, {x + 1, y}, {x + 2, y}, {x + 3, y}, {x + 4, y}}), "-1333-");
  }
}

// Only a move along the row's own axis toward its lower side sends the lower walls first; any other, the upper ones.
TEST_F(Hands, ARowSendsItsLeadingWallFirst) {
  putWalls({{10, 10}, {11, 10}, {12, 10}, {20, 20}, {20, 21}, {20, 22}});
  showHome();
  const std::vector<int> lowerFirst{2, 3, 4}, upperFirst{4, 3, 2}, columnLowerFirst{5, 6, 7}, columnUpperFirst{7, 6, 5};
  struct Case {
    GridCell middle;
    GridCell by;
    // Refers to the vectors above, which must outlive the cases.
    const std::vector<int>& order;
  };
  // The cases run on one map, so each middle is where the last move left it: (11, 10) by (-1, 3)
  // gives (10, 13). In the second case wall 2 steps onto free ground, and wall 3 then onto the
  // tile 2 has left.
  for (const auto& [middle, by, order] : {Case{{11, 10}, {-1, 3}, upperFirst},
                                          {{10, 13}, {-1, 0}, lowerFirst},
                                          {{9, 13}, {0, -2}, upperFirst},
                                          {{9, 11}, {2, 0}, upperFirst},
                                          {{20, 21}, {-1, 0}, columnUpperFirst},
                                          {{19, 21}, {0, -1}, columnLowerFirst},
                                          {{19, 20}, {-2, 3}, columnUpperFirst}}) {
    selectRowAt(middle);
    dragSelected(by);
    tapTile({3, 40});
    std::vector<int> sent;
    for (const SetPositionRequest& move : takeMoves()) sent.push_back(move.id);
    EXPECT_EQ(sent, order) << middle.x << "," << middle.y << " by " << by.x << "," << by.y;
  }
}

// The grey of a selected row falls by 8 a frame to 135, holds there for the frame after, and rises again.
TEST_F(Hands, ASelectedRowPulsesAndHoldsAtEachEnd) {
  putWalls({{10, 10}, {11, 10}, {12, 10}});
  showHome();
  selectRowAt({11, 10});
  std::vector<int> greys;
  for (int frame = 0; frame < 33; ++frame) {
    frames(1);
    greys.push_back(obj(2).buildingView().sprite().color().r);
  }
  // After 13 frames, at index 12, the grey is 255 - 13 * 8 = 151. It reaches 135 at index 14 and
  // holds it at 15.
  EXPECT_THAT(std::vector(greys.begin() + 12, greys.begin() + 18), ElementsAre(151, 143, 135, 135, 143, 151));
  EXPECT_THAT(std::vector(greys.begin() + 28, greys.end()), ElementsAre(239, 247, 255, 255, 247));
  // The walls of a row must pulse together, so the last one has the colour of the first.
  EXPECT_EQ(obj(4).buildingView().sprite().color(), obj(2).buildingView().sprite().color());
}

TEST_F(Hands, RandomHandlingKeepsEveryLevelInStep) {
  for (int i = 0; i < 8; ++i) putWalls({{10 + i, 12}, {13, 13 + i}});
  for (int i = 0; i < 4; ++i) put(i % 2 ? CANNON_TYPE : ARCHER_TOWER_TYPE, 1, {8 + 4 * i, 8});
  showHome();
  const std::size_t patches = land().grassNode().children().size();
  land().StopNewAI();
  // A fixed seed makes every run take the same steps, so a failing step number can be found again.
  Random dice(5);
  for (int step = 0; step < 1500; ++step) {
    // With nothing selected the step must be a touch, since the others need a selected object.
    const int choice = selection().selectedObj() ? dice.between(0, 4) : 0;
    if (choice == 0) {
      // Starts from 2 to leave the town hall alone, and relies on there being no gaps in the ids.
      selection().touchAtObj(&obj(dice.between(2, global::homeData.maxBuildingId)));
    } else if (choice == 1) {
      land().wallRow().setRowSelectedWalls(*selection().selectedObj());
    } else {
      dragSelected({dice.between(-2, 2), dice.between(-2, 2)});
    }
    if (step % 10 != 0) continue;

    // During a drag the picture and the origin may differ, so the levels are compared once the
    // selection has been let go.
    selection().cancelTouchBuilding();
    ASSERT_EQ(land().grassNode().children().size(), patches) << step;
    for (const auto& [id, building] : land().objects().buildings()) {
      const auto [x, y] = building->origin();
      ASSERT_EQ(land().pather().getObjOnTile({x, y}), building) << step;
      ASSERT_FALSE(isCollisoin(land().pather(), {x, y}, building->configData->width, 1, building)) << step;
      ASSERT_EQ(building->buildingView().position(), kMapGrid.cornerOf({x, y})) << step;
      ASSERT_EQ(building->building().GetLogicObject()->GetGridPosition(), (GridCell{x, y})) << step;
      if (!building->is(WALL_TYPE)) continue;
      // One for a wall alone, one more for a neighbour at y - 1 and two more for one at x - 1,
      // which makes 4 for both.
      const int side = 1 + !!posHasWall(land(), {x, y - 1}) + 2 * !!posHasWall(land(), {x - 1, y});
      ASSERT_EQ(jointsAt({{x, y}}), std::to_string(side)) << step;
      ASSERT_GT(land().village().GetWeight(2 * x, 2 * y), 0) << step;
    }
  }
}

TEST_F(Hands, ARowUpgradesWhatTheTownHallAllows) {
  putWalls({{10, 10}, {10, 11}, {10, 12}});
  put(WALL_TYPE, 2, {10, 13});
  put(HUTOFBUILDER_TYPE, 1, {5, 5});
  showHome();
  const int each = *config::getBuildingConfig(WALL_TYPE, 2).build_cost.gold;
  selectRowAt({10, 11});
  // The fourth wall of the row is already at level 2, the highest this town hall allows, so three
  // are paid for.
  EXPECT_EQ(land().wallRow().getWholeRowUpgradeCost(), (Cost{COST_GOLD, 3 * each}));

  // Leaves 300 gold.
  global::g_mainPlayer.addGold(-600);
  land().wallRow().doRowSelectedWallsUpgrade();
  EXPECT_THAT(takeSentIds(), IsEmpty()) << "none is upgraded while the whole row is too dear";

  global::g_mainPlayer.addGold(600);
  land().wallRow().doRowSelectedWallsUpgrade();
  EXPECT_EQ(takeSent<UpgradeRequest>().size(), 3u);
  EXPECT_EQ(global::g_mainPlayer.GetResource(COST_GOLD).stored, 900 - 3 * each);

  // All four walls are at the town hall's limit now, so the player gets a tip instead of an
  // upgrade.
  land().wallRow().doRowSelectedWallsUpgrade();
  EXPECT_THAT(takeTips(), ElementsAre(text("achieve_highest_level_upgrade_town_hall")));
}

}  // namespace
}  // namespace stockade
