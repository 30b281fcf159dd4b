/*
 * Tests how paths are stored, measured and found on a drawn grid, and the diamond geometry of its
 * cells. A finder asks a scene for blocks and weights and a SceneAreas for areas, and gives back a
 * path whose legs are taken one at a time. Several tests compare whole log texts, so the wording
 * and order of the log lines are part of what is fixed here.
 */
#include <gmock/gmock.h>

#include "foundation/diagnostics/script_error.h"
#include "foundation/grid/cell_geometry.h"
#include "foundation/grid/line.h"
#include "foundation/grid/path_finder.h"
#include "foundation/time/clock.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::ElementsAre;

// Taking a leg uses it up, so the path comes by value and the caller's own keeps its legs.
std::vector<CppLine> legsOf(CPath path) {
  std::vector<CppLine> legs;
  while (const auto leg = path.GetLine()) legs.push_back(*leg);
  return legs;
}

TEST(Path, GivesFacingsJustPastTheirBoundaries) {
  EXPECT_EQ(GetEulerAngleByDir({1, 0}, true), 0);
  // Compared exactly, down to the last digits: the facing lies a hair past 180, so code that picks
  // a side by comparing with the boundary always picks the same one.
  EXPECT_EQ(GetEulerAngleByDir({-1, 0}, true), 180.00000000000534);
  EXPECT_EQ(GetEulerAngleByDir({0, 1}, true), 90.00000000000267);
  // The flag sets which way y counts: the same direction faces 90 with it and 270 without.
  EXPECT_EQ(GetEulerAngleByDir({0, 1}, false), 269.9999999999973);
  EXPECT_EQ(GetEulerAngleByDir({0, -1}, true), 269.9999999999973);
  EXPECT_EQ(GetEulerAngleByDir({1, 0}, false), 0);
  EXPECT_EQ(CppLine({2, 2}, {2, 2}).GetDir(), (Point{1, 0}));
  // The leg is 10 long, so 5 along it is halfway, at (3, 4).
  EXPECT_EQ(CppLine({0, 0}, {6, 8}).At(5), (Point{3, 4}));
}

TEST(Path, HandsOutTheLegsFromTheStartThatWasAddedLast) {
  CPath path;
  // Points go in from the goal back to the start, and legs come out the other way round.
  for (const Point point : {Point{10, 10}, {4, 6}, {0, 0}}) path.AddPoint(point);
  EXPECT_FALSE(path.HasWall());
  path.SetFirstWallSubPos({7, 12});
  EXPECT_TRUE(path.HasWall());
  // The wall is set in sub-cells, two to a tile each way, and read back in whole tiles: (7, 12)
  // gives (3, 6), with 3.5 rounded down.
  EXPECT_EQ(path.GetFirstWallPos(), (Point{3, 6}));
  EXPECT_THAT(legsOf(path), ElementsAre(CppLine({0, 0}, {4, 6}), CppLine({4, 6}, {10, 10})));

  CPath single;
  single.AddPoint({3, 3});
  // One point makes no leg, and asking for a wall that was not set is a script error, not an empty
  // answer.
  EXPECT_FALSE(single.GetLine());
  EXPECT_THROW(single.GetFirstWallPos(), ScriptError);
}

TEST(Path, APointAddedAfterALegWasTakenLeadsToThePointAddedLast) {
  CPath path;
  for (const Point point : {Point{10, 10}, {4, 6}, {0, 0}}) path.AddPoint(point);
  EXPECT_EQ(path.GetLine(), CppLine({0, 0}, {4, 6}));
  path.AddPoint({-2, -2});
  const CapturedLog log;
  path.Print();
  EXPECT_TRUE(log.lines.empty());
  // The leg already taken is not given again, so the new point leads to (0, 0) and the next leg
  // starts at (4, 6), leaving a gap between the two.
  EXPECT_THAT(legsOf(path), ElementsAre(CppLine({-2, -2}, {0, 0}), CppLine({4, 6}, {10, 10})));
}

TEST(Line, KeepsItsLengthUntilTheStartMovesAndLogsEachAnswerBesideTheNativeOne) {
  const CapturedLog log;
  CLine line({0, 0}, {3, 4});
  EXPECT_EQ(line.GetLen(), 5);
  EXPECT_EQ(line.GetDir(), (Point{0.6, 0.8}));
  EXPECT_EQ(line.At(2.5), (Point{1.5, 2}));
  // Each getter logs two lines, the native leg's answer and then its own, and returns its own.
  EXPECT_THAT(log.lines, ElementsAre("CLine:GetLen native 5", "CLine:GetLen own 5", "CLine:GetDir native 0.6, 0.8",
                                     "CLine:GetDir own 0.6, 0.8", "CLine:At native 1.5, 2", "CLine:At own 1.5, 2"));

  // The native leg keeps the start that it was made with, and the two answers part.
  line.SetStart({3, 0});
  // From (3, 0) to (3, 4) the length is 4, while the native leg still measures 5 from (0, 0).
  EXPECT_EQ(line.GetLen(), 4);
  EXPECT_EQ(line.GetStart(), (Point{3, 0}));
  EXPECT_THAT(std::vector(log.lines.end() - 4, log.lines.end()),
              ElementsAre("CLine:GetLen native 5", "CLine:GetLen own 4", "CLine:GetStart native 0, 0",
                          "CLine:GetStart own 3, 0"));

  // A clone's native leg is made with the new start.
  const CLine copy = line.Clone();
  EXPECT_EQ(copy.GetStart(), (Point{3, 0}));
  EXPECT_EQ(copy.GetEnd(), (Point{3, 4}));
  EXPECT_THAT(std::vector(log.lines.end() - 4, log.lines.end()),
              ElementsAre("CLine:GetStart native 3, 0", "CLine:GetStart own 3, 0", "CLine:GetEnd native 3, 4",
                          "CLine:GetEnd own 3, 4"));
}

// Of no length, a leg points along x and has its start for every point along it, where a division by 0 would answer
// no point at all.
TEST(Line, OfNoLengthAnswersItsStart) {
  const CapturedLog log;
  const CLine line({2, 2}, {2, 2});
  EXPECT_EQ(line.GetDir(), (Point{1, 0}));
  EXPECT_EQ(line.At(1), (Point{2, 2}));
  EXPECT_EQ(CppLine({2, 2}, {2, 2}).At(1), (Point{2, 2}));
}

// '#' is blocked and 'W' a wall. With a wall, what lies left of it is area 1 and what lies right of it area 2.
struct DrawnScene : CBaseScene, SceneAreas {
  // Each character is one sub-cell, read as rows[y][x], and two by two of them make a tile. The
  // rows must be equally long, as the first gives the width.
  explicit DrawnScene(std::vector<std::string> rows) : rows(std::move(rows)) {}

  // A wall weighs on the way but does not block it.
  double GetWeight(int x, int y) const override { return rows[y][x] == 'W' ? 20 : 0; }
  int GetPathFinderGridWidth() const override { return static_cast<int>(rows[0].size()); }
  int GetPathFinderGridHeight() const override { return static_cast<int>(rows.size()); }
  // Blocks count for MOVEBLOCK alone, so a path asked for with FLYBLOCK passes over them.
  bool IsBlock(int x, int y, int flag) const override { return flag == MOVEBLOCK && rows[y][x] == '#'; }
  bool IsOnWar() const override { return atWar; }

  std::optional<int> GetAreaByPos(int tileX, int) const override {
    // The wall's column comes from the first row, which must hold a 'W'. In "....WW...." it is
    // found at 4, so tile column 2 is the wall and belongs to no area.
    const auto wall = static_cast<int>(rows[0].find('W') / 2);
    return tileX == wall ? std::nullopt : std::optional(tileX < wall ? 1 : 2);
  }
  // Both areas must be present, since they are read without a check.
  Crossing FromAreaToArea(std::optional<int> from, std::optional<int> to) const override { return {{*from, *to}}; }
  // Only the last row of tiles has a wall that leads on.
  std::optional<std::set<int>> areasAtWall(int, int, int tileY) const override {
    return tileY == GetPathFinderGridHeight() / 2 - 1 ? std::set{1, 2} : std::set{1};
  }

  std::vector<std::string> rows;
  bool atWar = false;
};

const SceneAreas kNoAreas;

TEST(PathFinder, GoesStraightWhereItCanAndAroundBlocksWhereItMust) {
  const DrawnScene scene({"...#....", "...#....", "...#....", "........"});
  const CPathFinder finder(scene, kNoAreas);
  // The straight line crosses the '#' column because the flag is FLYBLOCK. The goal 7.9 is cut to
  // 7, while the start keeps its fraction.
  EXPECT_THAT(legsOf(*finder.CreatePath({0.5, 0.5}, {7.9, 0}, PF_LINE, FLYBLOCK, false)),
              ElementsAre(CppLine({0.5, 0.5}, {7, 0})));

  const auto legs = legsOf(*finder.CreatePath({0.5, 0.5}, {7, 0}, PF_ASTAR, MOVEBLOCK, false));
  // Stops the test here if there are no legs, since front() and back() need one.
  ASSERT_GT(legs.size(), 1U);
  EXPECT_EQ(legs.front().GetStart(), (Point{0.5, 0.5}));
  EXPECT_EQ(legs.back().GetEnd(), (Point{7, 0}));
  // The column is open only in the last row, so a way round it must come down to y = 2 or further.
  EXPECT_TRUE(std::ranges::any_of(legs, [](const CppLine& leg) { return leg.GetEnd().y >= 2; }));

  // The goal (3, 0) is itself blocked, so the nearby search ends beside it, at (2, 0).
  EXPECT_EQ(legsOf(*finder.CreatePath({0, 0}, {3, 0}, PF_ASTARNEARBY, MOVEBLOCK, false)).back().GetEnd(),
            (Point{2, 0}));
  // With 2 as the last argument the search gives up on a goal that was reached above.
  EXPECT_FALSE(finder.AStartNormal_({0, 0}, {7, 0}, MOVEBLOCK, false, 2).path);
}

TEST(PathFinder, ReportsWhatCannotBeReached) {
  const CapturedLog log;
  const DrawnScene scene({"..#.", "..#."});
  const CPathFinder finder(scene, kNoAreas);
  // The start already is the nearest free cell to the blocked goal, so there is no way to go and
  // no path.
  EXPECT_FALSE(finder.CreatePath({1, 0}, {2, 0}, PF_ASTARNEARBY, MOVEBLOCK, false));
  // The blocked column runs through both rows and cuts the goal off. That is logged and answered
  // with no path, unlike the wrong requests below, which throw.
  EXPECT_FALSE(finder.CreatePath({0, 0}, {3, 0}, PF_ASTAR, MOVEBLOCK, false));
  finder.PrintBlock();
  // The plus turns the flag into a plain number for the format. PrintBlock adds a line for each
  // row, with 1 for a blocked cell.
  EXPECT_THAT(log.lines, ElementsAre(fmt::format("CPathFinder:CreatePath2: 1, 0, 2, 0, 3, {}, false", +MOVEBLOCK),
                                     "CPathFinder:CreatePath3: 0, 0, 3, 0,false", "0010", "0010"));

  // The grid is 4 wide, so x = 4 lies just outside it.
  EXPECT_THROW(finder.CreatePath({0, 0}, {4, 0}, PF_ASTAR, MOVEBLOCK, false), ScriptError);
  // A blocked goal is an error for PF_ASTAR, where PF_ASTARNEARBY looks for a cell beside it.
  EXPECT_THROW(finder.CreatePath({0, 0}, {2, 0}, PF_ASTAR, MOVEBLOCK, false), ScriptError);
  EXPECT_THROW(finder.CreatePath({0, 0}, {3, 0}, PF_LINE, MOVEBLOCK, false), ScriptError);
}

TEST(PathFinder, MarksTheFirstWallOnTheWay) {
  const DrawnScene scene(std::vector<std::string>(6, "....WW...."));
  const auto weighted = CPathFinder(scene, kNoAreas).CreatePath({0, 0}, {9, 0}, PF_ASTAR, MOVEBLOCK, true);
  // Without areas the way runs straight along the top, and its first wall is sub-cell 4 of row 0,
  // tile (2, 0).
  EXPECT_EQ(weighted->GetFirstWallPos(), (Point{2, 0}));

  const auto byAreas = CPathFinder(scene, scene).CreatePath({0, 0}, {9, 0}, PF_ASTAR, MOVEBLOCK, true);
  // With areas the way must cross where the wall leads from area 1 to area 2. Six rows make three
  // rows of tiles, and only the last, tile row 2, does so.
  EXPECT_EQ(byAreas->GetFirstWallPos(), (Point{2, 2}));
  EXPECT_EQ(legsOf(*byAreas).back().GetEnd(), (Point{9, 0}));
}

TEST(PathFinder, TracesEveryStepAtWarAndFindsTheSameWay) {
  DrawnScene scene({"...", ".#.", "..."});
  const CPathFinder finder(scene, kNoAreas);
  // Found before the war starts, as the measure for the traced search.
  const auto peaceful = legsOf(*finder.CreatePath({0, 1}, {2, 1}, PF_ASTAR, MOVEBLOCK, false));

  // The virtual clock stands still, so the times in the log are exactly 0.000.
  const VirtualClock clock;
  const CapturedLog log;
  scene.atWar = true;
  EXPECT_EQ(legsOf(*finder.CreatePath({0, 1}, {2, 1}, PF_ASTAR, MOVEBLOCK, false)), peaceful);
  // In the drawn grids B is the start, G the goal, 1 a block and o an open cell. (1, 0) and (1, 2)
  // tie at 22, so the trace also fixes which of two equals is taken first.
  EXPECT_THAT(log.lines, ElementsAre("CPathFinder:CreatePath from (0, 1) to (2, 1), type 2, flag 1, weights false",
                                     "000", "B1G", "000", "first open: (0, 1) 0", "open list: (0, 1) 0",  //
                                     "oo0", "B1G", "oo0", "first open: (1, 0) 22",
                                     "open list: (1, 0) 22 (1, 2) 22 (0, 0) 35 (0, 2) 35",
                                     "CPathFinder:AStartNormal_ found a path after 2 steps, 0.000 s",
                                     "CPathFinder:CreatePath found a path, 0.000 s"));
}

TEST(CellGeometry, TellsInsideFromTouching) {
  using namespace tools;
  const Diamond cell = getBottomRect({0, 0}, 56);
  // Corners run left, top, right, bottom: half of 56 is 28 across, and three quarters of that, 21,
  // up and down.
  EXPECT_EQ(cell, (Diamond{{-28, 0}, {0, 21}, {28, 0}, {0, -21}}));
  EXPECT_EQ(isPointInCell({5, 5}, cell), CellPlace::Inside);
  // At x = 14 the side passes through y = 10.5. A point at 10.7 still counts as on it here, while
  // the Ex variant puts it outside.
  EXPECT_EQ(isPointInCell({14, 10.7}, cell), CellPlace::OnSide);
  EXPECT_EQ(isPointInCellEx({14, 10.7}, cell), CellPlace::Outside);
  EXPECT_TRUE(isPointInNode({0, 0}, 56, {14, 10.5}));

  EXPECT_TRUE(isTwoCellsIntersect(cell, cell));
  EXPECT_TRUE(isTwoCellsIntersect(getBottomRect({0, 0}, 8), cell));
  // The neighbour half a cell over and up shares a whole side with this cell, and touching is not
  // intersecting.
  EXPECT_FALSE(isTwoCellsIntersect(cell, getBottomRect({28, 21}, 56)));

  EXPECT_EQ(getSuitableCoord({60, 5}, {56, 42}), (Point{56, 0}));
  // Cell centres lie at multiples of 56 by 42 and also half a cell between them. (80, 5) falls
  // outside the diamond around (56, 0) and inside the one around (84, 21).
  EXPECT_EQ(getSuitableCoord({80, 5}, {56, 42}), (Point{84, 21}));
  EXPECT_EQ(getSuitableCoord({105, 30}, {56, 42}), (Point{112, 42}));
}

}  // namespace
}  // namespace stockade
