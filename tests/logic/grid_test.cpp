/*
 * Checks the grid that finds objects by tile and routes walkers over cells, where each tile is two
 * cells wide and two high. Blocks cannot be entered, while walls have a weight and may be gone
 * through at a price. The first tests use small layouts whose answers can be worked out by hand.
 * The later ones draw random maps from fixed seeds and compare the search with something simpler:
 * a plain Dijkstra search, a layer laid out afresh, or a second grid that is asked for full ways
 * only.
 */
#include <gmock/gmock.h>

#include <limits>
#include <set>

#include "logic/grid/cpp_path.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Both corners are included and count in cells, so a whole tile runs from an even cell to the odd
// one after it. Without a weight the cells become blocks; a weight of 0 takes a wall away again.
void fill(GridMap& grid, GridCell low, GridCell high, std::optional<int> weight = {}) {
  for (int y = low.y; y <= high.y; ++y) {
    for (int x = low.x; x <= high.x; ++x) weight ? grid.SetWeight({x, y}, *weight) : grid.AddBlock({x, y}, MOVEBLOCK);
  }
}

// GetLine uses a path up, so this walks a copy and the caller can ask the same path again.
std::vector<CppLine> legsOf(GridPath path) {
  std::vector<CppLine> legs;
  while (const auto leg = path.GetLine()) legs.push_back(*leg);
  return legs;
}

// Raises an error when there is no path, so it suits only questions that must have an answer;
// tests that expect none call CreatePath themselves.
GridPath pathOn(GridMap& grid, Point from, Point to, bool useWeights = true) {
  return grid.CreatePath(from, to, PF_ASTARNEARBY, MOVEBLOCK, useWeights).value();
}

TEST(Grid, ListsObjectsByPlaceAndIdHoweverTheyCame) {
  TestField field;
  CLogicGameObject* first = &field.drop(dummyRow(), {9, 9});
  CLogicGameObject* second = &field.drop(dummyRow(), {5.5, 5.5});
  CLogicGameObject* above = &field.drop(dummyRow(), {6, 4});
  CLogicGameObject* house = &field.house({4, 5});
  CLogicGameObject* offMap = &field.drop(dummyRow(), {44, 44});
  // Moved after the others were placed, into the same tile as the second, so an order that
  // followed arrival in the tile would put it last.
  first->SetGridPosition({5, 5});
  const GridMap& grid = field.village().GetGridMap();

  // Rows come first, then columns, then ids: y 4 is before y 5, x 4 before x 5, and the two in
  // tile (5, 5) follow by id. The box takes whole tiles, so its upper edge of 5 still includes the
  // unit at 5.5.
  EXPECT_THAT(grid.QueryGameObjects({-1e9, -3, 6, 5}, OT_ALL), ElementsAre(above, house, first, second));
  EXPECT_THAT(grid.QueryGameObjects({5.9, 5.9, 5.9, 5.9}, OT_OTHER), ElementsAre(first, second));
  EXPECT_THAT(grid.QueryGameObjects(TileBox::around({5, 5}, 50), OT_BUILDING), ElementsAre(house));
  // The map's tiles end at 43, yet an object beyond them can still be found.
  EXPECT_THAT(grid.QueryGameObjects(TileBox::around({44, 44}, 1), OT_OTHER), ElementsAre(offMap));
  EXPECT_THAT(grid.QueryGameObjects({-9, -9, 60, -0.5}, OT_ALL), IsEmpty());

  std::vector<CLogicGameObject*> handed;
  // The visitor ends the search by returning true, so the two objects after the house are not
  // handed over.
  EXPECT_TRUE(grid.FindGameObject({-1e9, -3, 6, 5}, OT_ALL, [&](CLogicGameObject* object) {
    handed.push_back(object);
    return object == house;
  }));
  EXPECT_THAT(handed, ElementsAre(above, house));
  EXPECT_FALSE(grid.FindGameObject({-9, -9, 60, -0.5}, OT_ALL, [](CLogicGameObject*) { return true; }));
}

TEST(Grid, GoesRoundAShortWallAndThroughALongOne) {
  GridMap grid(44, 44);
  // Going round leads 5 rows up and 5 down by diagonals. Each costs 14 instead of 10, so the
  // detour adds 40, against 220 for two wall cells of 110.
  fill(grid, {40, 36}, {41, 45}, 110);
  EXPECT_FALSE(pathOn(grid, {30, 41}, {50, 41}).HasWall());

  // Now the wall fills all 88 rows and there is no way round. The path halts in the middle of the
  // last open cell, at x 39.5, and the leg onto the wall is marked with its weight.
  fill(grid, {40, 0}, {41, 87}, 110);
  const GridPath through = pathOn(grid, {30.5, 41.5}, {50.5, 41.5});
  EXPECT_EQ(through.GetFirstWallPos(), (GridCell{20, 20}));
  EXPECT_EQ(legsOf(through)[0], CppLine({30.5, 41.5}, {39.5, 41.5}));
  EXPECT_EQ(legsOf(through)[1].GetUpvalue(), 110);
  // Twenty cells across, and the wall counted in steps: two cells of 110 at 10 a step make 22.
  EXPECT_EQ(grid.FindNearTarget({30, 41}, {50, 41}, PF_ASTARNEARBY, true)->steps, 20 + 22);
  EXPECT_EQ(grid.BreakerFindNearTarget({30, 41}, {50, 41}, PF_ASTARNEARBY, true), (GridCell{20, 20}));

  // Whoever jumps would halt at a marked leg.
  EXPECT_THAT(legsOf(pathOn(grid, {30, 41}, {50, 41}, false)), ElementsAre(CppLine({30, 41}, {50, 41})));

  // Opens one tile of the wall 7 rows up. The detour adds 14 diagonals at 4 each, or 56, which is
  // less than 220. The question after it is the same as before, so a remembered answer would show.
  fill(grid, {40, 48}, {41, 49}, 0);
  EXPECT_FALSE(pathOn(grid, {30.5, 41.5}, {50.5, 41.5}).HasWall()) << "an answer outlived the breach";
}

TEST(Grid, EndsNearAGoalThatItCannotReach) {
  GridMap grid(44, 44);
  fill(grid, {20, 20}, {23, 23});
  EXPECT_EQ(legsOf(pathOn(grid, {40.5, 21.5}, {22, 22})).back().GetEnd(), (Point{24.5, 21.5}));
  EXPECT_EQ(legsOf(pathOn(grid, {21.5, 2.5}, {22, 22})).back().GetEnd(), (Point{21.5, 19.5}));
  // A strict search gives no path when the goal is blocked, and a straight line gives none when a
  // block lies on it.
  EXPECT_FALSE(grid.CreatePath({2, 2}, {22, 22}, PF_ASTAR, MOVEBLOCK, true));
  EXPECT_FALSE(grid.CreatePath({2, 2}, {30, 30}, PF_LINE, MOVEBLOCK, true));

  // The goal cell is open now but still shut in by its neighbours, so the search has to stop
  // outside because it cannot get there, not because the goal is blocked.
  grid.RemoveBlock({22, 22}, MOVEBLOCK);
  EXPECT_EQ(legsOf(pathOn(grid, {22.5, 40.5}, {22.5, 22.5})).back().GetEnd(), (Point{22.5, 24.5}));
}

TEST(Grid, LetsAWalkerOutOfABlockOffAWallAndBackOntoTheMap) {
  GridMap grid(44, 44);
  fill(grid, {20, 20}, {25, 25});
  fill(grid, {40, 0}, {41, 87}, 110);
  // The starts are inside a block, on a wall, and one row past the last, which is 87. The wall
  // under the second start is not counted as one in its way.
  for (const Point start : {Point{22.5, 22.5}, {41.5, 30.5}, {5, 88}}) {
    const GridPath path = pathOn(grid, start, {10, 30});
    EXPECT_EQ(legsOf(path).back().GetEnd(), (Point{10, 30}));
    EXPECT_FALSE(path.HasWall());
  }
}

// A walker inside a block is routed from its own end, and the wall in its way is still the near side of a thick one.
TEST(Grid, AWalkerLetOutOfABlockMeetsTheNearSideOfAThickWall) {
  GridMap grid(44, 44);
  fill(grid, {20, 20}, {25, 25});
  fill(grid, {40, 0}, {43, 87}, 110);
  // The wall covers tiles 20 and 21, so an answer of 21 would be its far side. Row 22 of the cells
  // is row 11 of the tiles.
  EXPECT_EQ(grid.BreakerFindNearTarget({22.5, 22.5}, {50.5, 22.5}, PF_ASTARNEARBY, true), (GridCell{20, 11}));
  EXPECT_EQ(grid.BreakerFindNearTarget({30.5, 22.5}, {50.5, 22.5}, PF_ASTARNEARBY, true), (GridCell{20, 11}));
}

TEST(Grid, AJoinerKeepsThePlaceWhereAPathHaltsBeforeItsWall) {
  GridMap grid(44, 44);
  fill(grid, {40, 0}, {41, 87}, 110);
  GridPath atWall = pathOn(grid, {39.5, 41.5}, {50.5, 41.5});
  // The path already began at the halt before the wall. That place has to stay as the end of a
  // first leg, or the joiner would go straight from (38, 41) onto the wall.
  atWall.SetStart(grid, {38, 41});
  EXPECT_EQ(legsOf(atWall)[0], CppLine({38, 41}, {39.5, 41.5}));

  GridPath open = pathOn(grid, {10, 10}, {30, 10});
  open.SetStart(grid, {11, 11});
  EXPECT_THAT(legsOf(open), ElementsAre(CppLine({11, 11}, {30, 10})));
}

TEST(Grid, AWrappedPathAnswersForItsNativePathAndMustHaveOne) {
  GridMap grid(44, 44);
  fill(grid, {40, 0}, {41, 87}, 110);
  CppPath path(grid.CreatePath({30.5, 41.5}, {50.5, 41.5}, PF_ASTARNEARBY, MOVEBLOCK, true));
  EXPECT_TRUE(path.HasWall());
  EXPECT_EQ(path.GetFirstWallPos(), (GridCell{20, 20}));

  CppPath clone = path.Clone();
  // The clone was taken before this and must keep the old start, 30.5, so the two may share
  // nothing that moves.
  path.SetStart(grid, {29, 41});
  EXPECT_EQ(path.GetLine(), CppLine({29, 41}, {39.5, 41.5}));
  EXPECT_EQ(clone.GetLine(), CppLine({30.5, 41.5}, {39.5, 41.5})) << "the clone went its own way";

  // A missing path is refused when it is wrapped, not when it is first asked for a line.
  EXPECT_THROW(CppPath(std::nullopt), ScriptError);
}

TEST(Grid, APathOfPointsIsWalkedAsTheGridsOwn) {
  CPath points;
  // Points are added from the goal back to the start, and the legs below come out in walking
  // order.
  for (const Point point : {Point{10, 10}, {4, 6}, {0, 0}}) points.AddPoint(point);
  // Given in cells and answered in tiles, rounded down: 7 becomes 3 and 12 becomes 6.
  points.SetFirstWallSubPos({7, 12});
  GridPath path = GridPath::of(points);
  EXPECT_EQ(path.GetFirstWallPos(), (GridCell{3, 6}));
  EXPECT_EQ(path.GetLine(), CppLine({0, 0}, {4, 6}));
  EXPECT_EQ(path.GetLine(), CppLine({4, 6}, {10, 10}));
  EXPECT_FALSE(path.GetLine());
  EXPECT_FALSE(GridPath::of(CPath{}).HasWall());
}

TEST(Grid, LegsJoinUpAndKeepClearOfBlocksAndUnmarkedWalls) {
  Random random(7);
  GridMap grid(20, 20);
  for (int i = 0; i < 110; ++i) {
    const GridCell low{2 * random.between(0, 19), 2 * random.between(0, 19)};
    fill(grid, low, {low.x + 1, low.y + 1}, i % 3 == 0 ? std::nullopt : std::optional(120));
  }
  // Tries until it hits a cell that is neither block nor wall. At most 110 of the 400 tiles are
  // filled, so it ends soon.
  const auto openPoint = [&] {
    for (;;) {
      const Point point{40 * random.real(), 40 * random.real()};
      if (!grid.IsBlock(cellAt(point), MOVEBLOCK) && grid.GetWeight(cellAt(point)) == 0) return point;
    }
  };
  for (int i = 0; i < 300; ++i) {
    Point position = openPoint();
    const Point goal = openPoint();
    for (const CppLine& leg : legsOf(pathOn(grid, position, goal))) {
      // Compares the end of the last leg with the start of this one and moves on in the same step.
      ASSERT_EQ(std::exchange(position, leg.GetEnd()), leg.GetStart());
      ASSERT_EQ(leg.GetUpvalue(), grid.GetWeight(cellAt(leg.GetEnd())));
      // A leg marked with a weight ends on a wall and needs no clear line; an unmarked one must
      // have it.
      ASSERT_TRUE(leg.GetUpvalue() > 0 || grid.CanLineTo(leg.GetStart(), leg.GetEnd()));
    }
    ASSERT_EQ(position, goal);
  }
}

// The cheapest cost of a way from one open cell to another, by Dijkstra's plain search over every cell.
std::optional<int> cheapestCost(const CellLayer& layer, GridCell from, GridCell to) {
  constexpr int kSize = 24;
  std::vector<int> cost(kSize * kSize, std::numeric_limits<int>::max());
  std::set<std::pair<int, int>> open{{0, from.y * kSize + from.x}};
  cost[open.begin()->second] = 0;
  // A diagonal step is refused if either cell beside it is a block or a wall, though the step may
  // itself end on a wall.
  const auto avoided = [&](GridCell cell) { return layer.isBlocked(cell) || layer.weight(cell) > 0; };
  while (!open.empty()) {
    const auto [here, index] = *open.begin();
    open.erase(open.begin());
    const GridCell cell{index % kSize, index / kSize};
    // Each step costs at least 10, so a cell taken as the cheapest open one can no longer get
    // cheaper.
    if (cell == to) return here;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const GridCell next{cell.x + dx, cell.y + dy};
        // The only guard before the cost table is indexed, so it relies on cells off the layer
        // counting as blocked.
        if ((dx == 0 && dy == 0) || layer.isBlocked(next)) continue;
        if (dx != 0 && dy != 0 && (avoided({cell.x + dx, cell.y}) || avoided({cell.x, cell.y + dy}))) continue;
        // Weight is charged on entering a cell: a diagonal onto a wall of 13 costs 14 + 13 = 27.
        // The weight of the start is not charged.
        const int through = here + (dx != 0 && dy != 0 ? 14 : 10) + layer.weight(next);
        if (int& known = cost[next.y * kSize + next.x]; through < known) {
          // The set is ordered by cost, so an entry has to be taken out under its old cost and put
          // back under the new one. For a cell not met before there is nothing to take out.
          open.erase({known, next.y * kSize + next.x});
          known = through;
          open.insert({through, next.y * kSize + next.x});
        }
      }
    }
  }
  return std::nullopt;
}

// However the walls weigh, odd or even, the search answers the cheapest cost.
TEST(Grid, FindsTheCheapestWayWhateverTheWallsWeigh) {
  for (const bool oddWeights : {false, true}) {
    Random random(oddWeights ? 5 : 3);
    CellLayer layer(24, 24);
    for (int i = 0; i < 150; ++i) {
      const GridCell cell{random.between(0, 23), random.between(0, 23)};
      if (i % 4 == 0) {
        layer.setBlocked(cell, true);
      } else {
        // Even weights run from 10 to 30 and odd ones from 11 to 31. Steps cost 10 or 14, so only
        // odd weights can make a total odd.
        layer.setWeight(cell, 2 * random.between(5, 15) + (oddWeights ? 1 : 0));
      }
    }
    RouteFinder finder(layer);
    int compared = 0;
    for (int i = 0; i < 1000; ++i) {
      const GridCell from{random.between(0, 23), random.between(0, 23)};
      const GridCell to{random.between(0, 23), random.between(0, 23)};
      // Clearing the lowest bit gives the tile's first cell, so 7 becomes 6. A start whose tile
      // holds any wall is left out of the comparison.
      const GridCell corner = {from.x & ~1, from.y & ~1};
      const bool wallInTile = layer.weight(corner) + layer.weight({corner.x + 1, corner.y}) +
                                  layer.weight({corner.x, corner.y + 1}) + layer.weight({corner.x + 1, corner.y + 1}) >
                              0;
      if (layer.isBlocked(from) || layer.isBlocked(to) || wallInTile) continue;
      const std::optional<int> cheapest = cheapestCost(layer, from, to);
      if (!cheapest) continue;
      ++compared;
      const Point middle{to.x + 0.5, to.y + 0.5};
      ASSERT_EQ(finder.find({from.x + 0.5, from.y + 0.5}, middle, {}).cost, *cheapest) << oddWeights << " " << i;
    }
    // Guards against a map on which nearly every pair is skipped and the test proves little.
    EXPECT_GT(compared, 300);
  }
}

TEST(Grid, NoLineSqueezesBetweenTwoCorners) {
  GridMap grid(4, 4);
  grid.SetWeight({2, 1}, 110);
  grid.AddBlock({1, 2}, MOVEBLOCK);
  // The line passes exactly through the point where the wall cell (2, 1) and the block (1, 2)
  // touch, so both kinds bar a corner.
  EXPECT_FALSE(grid.CanLineTo({0.5, 0.5}, {3.5, 3.5}));
  EXPECT_TRUE(grid.CanLineTo({0.5, 0.5}, {7.5, 0.9}));
  // Four tiles make cells 0 to 7, so x 8 is already off the map.
  EXPECT_FALSE(grid.CanLineTo({0.5, 0.5}, {8, 0.5}));
}

TEST(Grid, KnowsWhichCellsJoinUpAsBlocksComeAndGo) {
  CellLayer layer(10, 10);
  // A closed ring of blocks around the cells from 4 to 6 each way.
  for (int i = 3; i <= 7; ++i) {
    for (const GridCell cell : {GridCell{i, 3}, GridCell{i, 7}, GridCell{3, i}, GridCell{7, i}}) {
      layer.setBlocked(cell, true);
    }
  }
  layer.setBlocked({1, 0}, true);
  layer.setBlocked({0, 1}, true);
  layer.setWeight({5, 5}, 110);

  EXPECT_TRUE(layer.joins({4, 4}, {5, 5})) << "a wall is no bar";
  EXPECT_FALSE(layer.joins({5, 5}, {9, 9}));
  EXPECT_FALSE(layer.joins({0, 0}, {1, 1})) << "nobody squeezes between two corners";
  EXPECT_FALSE(layer.joins({3, 5}, {3, 5})) << "a block joins nothing";

  layer.setBlocked({3, 5}, false);
  EXPECT_TRUE(layer.joins({5, 5}, {9, 9}));
  // Closing the gap must part the two areas again, so joining has to be undone as well as done.
  layer.setBlocked({3, 5}, true);
  EXPECT_FALSE(layer.joins({5, 5}, {9, 9}));
}

// What a cell lets a walker step onto is kept as its neighbours change, so a layer that changed after it was searched
// answers every question as one laid out afresh in the same state.
TEST(Grid, RoutesFollowTheCellsAsTheyChange) {
  constexpr int kSize = 20;
  Random random(17);
  CellLayer changed(kSize, kSize);
  RouteFinder finder(changed);
  struct Change {
    GridCell cell;
    bool blocked;
    int weight;
  };
  std::vector<Change> changes;
  const auto ask = [](RouteFinder& routes, GridCell from, GridCell to, bool wallsWeigh) {
    const CellRoute& route =
        routes.find({from.x + 0.5, from.y + 0.5}, {to.x + 0.5, to.y + 0.5}, {.wallsWeigh = wallsWeigh});
    return std::pair(route.cells, route.cost);
  };
  const auto randomCell = [&] { return GridCell{random.between(0, kSize - 1), random.between(0, kSize - 1)}; };

  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 12; ++i) {
      const Change change{randomCell(), random.between(0, 3) == 0, random.between(0, 2) == 0 ? 0 : 120};
      changed.setBlocked(change.cell, change.blocked);
      changed.setWeight(change.cell, change.weight);
      changes.push_back(change);
    }
    CellLayer fresh(kSize, kSize);
    // Replayed in the order they were made, since a cell may be changed more than once and the
    // last change counts.
    for (const Change& change : changes) {
      fresh.setBlocked(change.cell, change.blocked);
      fresh.setWeight(change.cell, change.weight);
    }
    RouteFinder freshFinder(fresh);
    for (int i = 0; i < 20; ++i) {
      const GridCell from = randomCell();
      const GridCell to = randomCell();
      const bool wallsWeigh = i % 3 != 0;
      ASSERT_EQ(ask(finder, from, to, wallsWeigh), ask(freshFinder, from, to, wallsWeigh)) << round << " " << i;
    }
  }
}

// The count may only be cut short where the full way is no shorter, and a walker whom the goal cannot reach still gets
// the way to where it comes nearest, however cheap. A way cut short is not kept for later questions either.
TEST(Grid, CutsShortOnlyTheWaysThatCannotWin) {
  Random random(11);
  GridMap reference(20, 20);
  GridMap grid(20, 20);
  const auto fillBoth = [&](GridCell low, GridCell high, std::optional<int> weight = {}) {
    fill(reference, low, high, weight);
    fill(grid, low, high, weight);
  };
  // A yard that nobody outside can enter, with a walker in it.
  fillBoth({2, 2}, {9, 2});
  fillBoth({2, 9}, {9, 9});
  fillBoth({2, 3}, {2, 8});
  fillBoth({9, 3}, {9, 8});
  // The goal is 25 cells away each way, but the walker can only go to the nearest spot in its
  // yard. A limit judged by the distance to the goal would wrongly cut off this short way.
  const int fromYard = reference.FindNearTarget({5, 5}, {30, 30}, PF_ASTARNEARBY, true)->steps;
  EXPECT_EQ(grid.WalkingSteps({5, 5}, {30, 30}, true, fromYard + 1), fromYard);

  for (int i = 0; i < 90; ++i) {
    // Columns start at 12, which keeps the random tiles clear of the yard that ends at 9.
    const GridCell low{2 * random.between(6, 19), 2 * random.between(0, 19)};
    fillBoth(low, {low.x + 1, low.y + 1}, i % 3 == 0 ? std::nullopt : std::optional(120));
  }
  for (int i = 0; i < 400; ++i) {
    const Point from{40 * random.real(), 40 * random.real()};
    const Point to{40 * random.real(), 40 * random.real()};
    const bool useWeights = i % 4 != 0;
    const int fewerThan = random.between(0, 60);
    const int steps = grid.WalkingSteps(from, to, useWeights, fewerThan);
    const int full = reference.FindNearTarget(from, to, PF_ASTARNEARBY, useWeights)->steps;
    // Asks the grid that has just counted under a limit for the full way, so a shortened count
    // kept from that would show here.
    ASSERT_EQ(grid.FindNearTarget(from, to, PF_ASTARNEARBY, useWeights)->steps, full) << i;
    if (full < fewerThan) {
      ASSERT_EQ(steps, full) << i;
    } else {
      // Past the limit the exact number is not promised, only that it is not below the limit.
      ASSERT_GE(steps, fewerThan) << i;
    }
  }
}

}  // namespace
}  // namespace stockade
