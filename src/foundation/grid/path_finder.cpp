/*
 * Finds a way between two points on a grid of half tiles. CreatePath traces the request and leaves
 * the choice to search, which tries a straight line, replaces a blocked goal if the type permits,
 * and then picks one of two cell searches. Both drive a Search object, which owns the open list
 * and a mark for each cell: expand takes the next cell, the caller prices its neighbours, and
 * offer records them with their parent. The finished path is read back through those parents.
 * Areas and their walls are looked up by whole tile, so cells are halved first.
 */
#include "foundation/grid/path_finder.h"

#include <array>
#include <cmath>
#include <deque>
#include <functional>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/sorted.h"
#include "foundation/time/clock.h"

namespace stockade {
namespace {

struct Cell {
  int x = 0;
  int y = 0;

  Cell operator+(Cell other) const { return {x + other.x, y + other.y}; }
  Cell operator-(Cell other) const { return {x - other.x, y - other.y}; }
  bool operator==(const Cell&) const = default;

  Point point() const { return {static_cast<double>(x), static_cast<double>(y)}; }
  // The half tile (5, 4) belongs to the tile (2, 2). Division rounds towards 0, so -1 would become
  // tile 0: test that a cell is on the grid first.
  Cell tile() const { return {x / 2, y / 2}; }
  int manhattan() const { return std::abs(x) + std::abs(y); }
};

// The order matters in AStartArea_: of two walls that would do in one expansion, the earlier
// neighbour becomes the breach.
constexpr std::array<Cell, 8> kNeighbours{{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
constexpr std::array<Cell, 4> kCellsOfTile{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
constexpr int kStraightCost = 10;
// About 10 times the square root of 2, so that whole numbers can stand for step lengths.
constexpr int kDiagonalCost = 14;
constexpr int kBaseWeight = 5;

// The trace of a search, written only while its scene is at war; its times are of the monotonic clock.
class Trace {
 public:
  Trace(const CBaseScene& scene, std::string_view what) : on_(scene.IsOnWar()), what_(what) {
    if (on_) started_ = gameClock().steadySeconds();
  }

  // Lets a caller skip work such as dump, which walks the whole grid.
  explicit operator bool() const { return on_; }

  template <typename... Args>
  void line(fmt::format_string<const Args&...> format, const Args&... args) const {
    if (on_) cclog(format, args...);
  }

  // The closing line, with the steps that a search took and the time spent.
  void end(bool found, std::optional<int> steps = {}) const {
    line("CPathFinder:{} {}{}, {:.3f} s", what_, found ? "found a path" : "found no path",
         steps ? fmt::format(" after {} steps", *steps) : "", gameClock().steadySeconds() - started_);
  }

 private:
  bool on_;
  std::string_view what_;
  double started_ = 0;
};

bool onGrid(const CBaseScene& scene, Point point) {
  // The upper bounds are exclusive: on a grid 10 wide, x = 9.5 is on it and x = 10 is not.
  return point.x >= 0 && point.y >= 0 && point.x < scene.GetPathFinderGridWidth() &&
         point.y < scene.GetPathFinderGridHeight();
}

Cell cellOf(const CBaseScene& scene, Point point) {
  // Tested before the cast, as the cell becomes an index into the marks. With negatives ruled out,
  // dropping the fraction rounds down: (3.7, 2.2) gives (3, 2).
  require(onGrid(scene, point), "({}, {}) is outside the path grid", point.x, point.y);
  return {static_cast<int>(point.x), static_cast<int>(point.y)};
}

// The first cell on the line that passes `test`; `from` itself is not tested.
std::optional<Cell> findOnLine(Cell from, Cell to, auto test) {
  const Cell span = to - from;
  Cell major{(span.x > 0) - (span.x < 0), 0};
  Cell minor{0, (span.y > 0) - (span.y < 0)};
  int length = std::abs(span.x);
  int rise = std::abs(span.y);
  // The longer axis leads, so each step moves one cell along it and at most one across.
  if (rise > length) {
    std::swap(major, minor);
    std::swap(length, rise);
  }

  // Whole-number line stepping: `error` tells when the line has drifted far enough for a step
  // across. From (0, 0) to (4, 2) it starts at 2 * 2 - 4 = 0, and the cells tested are (1, 0), (2,
  // 1), (3, 1) and (4, 2). `to` is tested last; when both ends are one cell, nothing is tested.
  int error = 2 * rise - length;
  for (int step = 0; step < length; ++step) {
    for (; error > 0; error -= 2 * length) from = from + minor;
    from = from + major;
    error += 2 * rise;
    if (test(from)) return from;
  }
  return std::nullopt;
}

// The open list and the marks of one search.
class Search {
 public:
  Search(const CBaseScene& scene, Point begin, Point goal, int blockFlag)
      : scene_(scene),
        exactBegin_(begin),
        begin_(cellOf(scene, begin)),
        goal_(cellOf(scene, goal)),
        blockFlag_(blockFlag),
        marks_(static_cast<std::size_t>(scene.GetPathFinderGridWidth()) * scene.GetPathFinderGridHeight()) {
    // The begin is its own parent and costs 0; this entry is what the first expand takes.
    offer(begin_, begin_, 0, 0);
  }

  Cell toGoal(Cell cell) const { return goal_ - cell; }
  double costOf(Cell cell) { return mark(cell).cost; }
  // Being offered is enough; the goal need not have been expanded.
  bool reachedGoal() { return mark(goal_).open; }
  bool exhausted() const { return open_.empty(); }
  void close(Cell cell) { mark(cell).closed = true; }

  // Closes the most promising cell and calls `visit(best, neighbour)` for each neighbour that can be entered.
  void expand(auto visit) {
    // Copied out before the pop, as `visit` inserts into the same list. The list must not be
    // empty.
    const Cell best = open_.front().cell;
    open_.pop_front();
    // Closes the cell and, in the same step, detects an older entry of a cell that is closed
    // already.
    if (std::exchange(mark(best).closed, true)) return;
    for (const Cell step : kNeighbours) {
      const Cell next = best + step;
      // The grid test comes first, so the scene is not asked about cells outside it.
      if (enterable(next) && !scene_.IsBlock(next.x, next.y, blockFlag_)) visit(best, next);
    }
  }

  // An improved cell is listed again; its older entry is passed over, being closed by then.
  void offer(Cell cell, Cell parent, double cost, double priority) {
    // An equal cost does not replace the entry, so the first parent stays.
    if (!enterable(cell) || (mark(cell).open && mark(cell).cost <= cost)) return;
    mark(cell) = {.open = true, .cost = cost, .parent = parent};
    bininsert(open_, Entry{priority, cell}, [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
  }

  // The goal, one point for each turn on the way back from `end`, and the begin.
  CPath pathFrom(Cell end) {
    CPath path;
    // The path is built from its end, so the goal goes in first, even when `end` is a breach in a
    // wall. If `end` is the begin, the loop does not run and the path has no legs.
    path.AddPoint(goal_.point());
    std::optional<Cell> direction;
    for (Cell cell = end; cell != begin_; cell = mark(cell).parent) {
      // The walk goes backwards and each wall overwrites the one before, which leaves the wall met
      // first in travel.
      if (scene_.GetWeight(cell.x, cell.y) > 0) path.SetFirstWallSubPos(cell.point());
      const Cell next = mark(cell).parent;
      if (next == begin_) {
        // The caller's own point, fraction included, and not the corner of its cell.
        path.AddPoint(exactBegin_);
      } else if (direction && direction != next - cell) {
        path.AddPoint(next.point());
      }
      direction = next - cell;
    }
    return path;
  }

  // The grid as rows of characters, then the first open entry and the whole open list: '1' closed to walking, 'B'
  // the begin, 'G' the goal, 'x' a closed cell, 'o' an open one, '0' one not reached yet.
  void dump(const Trace& trace) {
    const int width = scene_.GetPathFinderGridWidth();
    for (int y = 0; y < scene_.GetPathFinderGridHeight(); ++y) {
      std::string row(static_cast<std::size_t>(width), '0');
      for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = symbolOf({x, y});
      trace.line("{}", row);
    }
    if (open_.empty()) return trace.line("open: none");
    trace.line("first open: ({}, {}) {}", open_.front().cell.x, open_.front().cell.y, open_.front().priority);
    std::string list;
    for (const Entry& entry : open_) list += fmt::format(" ({}, {}) {}", entry.cell.x, entry.cell.y, entry.priority);
    trace.line("open list:{}", list);
  }

  // The two searches tell of no way in lines that differ by a space.
  std::optional<CPath> pathToGoal(bool weights, bool byAreas) {
    if (reachedGoal()) return pathFrom(goal_);
    cclog("CPathFinder:CreatePath3: {}, {}, {}, {},{}{}", begin_.x, begin_.y, goal_.x, goal_.y, byAreas ? " " : "",
          weights);
    return std::nullopt;
  }

 private:
  struct Mark {
    // Stays set once the cell is closed, which is why symbolOf asks for `closed` first.
    bool open = false;
    bool closed = false;
    double cost = 0;
    Cell parent;
  };
  struct Entry {
    double priority;
    Cell cell;
  };

  // Row by row; the cell must be on the grid.
  Mark& mark(Cell cell) { return marks_[cell.y * scene_.GetPathFinderGridWidth() + cell.x]; }
  char symbolOf(Cell cell) {
    if (cell == begin_) return 'B';
    if (cell == goal_) return 'G';
    if (scene_.IsBlock(cell.x, cell.y, MOVEBLOCK)) return '1';
    if (mark(cell).closed) return 'x';
    return mark(cell).open ? 'o' : '0';
  }
  bool enterable(Cell cell) { return onGrid(scene_, cell.point()) && !mark(cell).closed; }

  const CBaseScene& scene_;
  Point exactBegin_;
  Cell begin_;
  Cell goal_;
  int blockFlag_;
  std::vector<Mark> marks_;
  std::deque<Entry> open_;
};

}  // namespace

std::optional<CPath> CPathFinder::CreatePath(Point begin, Point goal, FindType findType, int blockFlag,
                                             bool weights) const {
  const Trace trace(scene_, "CreatePath");
  trace.line("CPathFinder:CreatePath from ({}, {}) to ({}, {}), type {}, flag {}, weights {}", begin.x, begin.y, goal.x,
             goal.y, static_cast<int>(findType), blockFlag, weights);
  auto path = search(begin, goal, findType, blockFlag, weights);
  trace.end(path.has_value());
  return path;
}

std::optional<CPath> CPathFinder::search(Point begin, Point goal, FindType findType, int blockFlag,
                                         bool weights) const {
  const Cell from = cellOf(scene_, begin);
  Cell to = cellOf(scene_, goal);
  const auto blocked = [&](Cell cell) { return scene_.IsBlock(cell.x, cell.y, blockFlag); };
  // Throws for a blocked goal unless the type permits a replacement.
  require(findType == PF_ASTARNEARBY || !blocked(to), "the goal of the path is blocked");

  const auto fromArea = areas_.GetAreaByPos(from.tile().x, from.tile().y);
  const auto toArea = areas_.GetAreaByPos(to.tile().x, to.tile().y);
  const auto stopsLine = [&](Cell cell) {
    // Flying is stopped by nothing on the line. With weights, a weight above 1 stops it as well as
    // a blocked cell.
    return blockFlag != FLYBLOCK && (blocked(cell) || (weights && scene_.GetWeight(cell.x, cell.y) > 1));
  };
  // With weights, two ends in one area go straight to the cell search. `fromArea` is tested by
  // itself because two absent areas would compare equal.
  if (!(weights && fromArea && fromArea == toArea) && !findOnLine(from, to, stopsLine)) {
    CPath line;
    // Goal first, as CPath is built backwards. The path ends on the cell's corner: a goal of (7.6,
    // 3.2) becomes (7, 3).
    line.AddPoint(to.point());
    line.AddPoint(begin);
    return line;
  }
  require(findType != PF_LINE, "there is no straight way to the goal");

  if (blocked(to)) {
    // Walks from the goal towards the start and takes the first free cell. Getting back to the
    // start means that nothing nearer the goal was free; the digit in the log tells that case (2)
    // from finding no free cell (1).
    const auto nearby = findOnLine(to, from, std::not_fn(blocked));
    if (!nearby || nearby == from) {
      cclog("CPathFinder:CreatePath{}: {}, {}, {}, {}, {}, {}, {}", nearby ? 2 : 1, from.x, from.y, to.x, to.y,
            static_cast<int>(findType), blockFlag, weights);
      return std::nullopt;
    }
    to = *nearby;
  }

  const auto crossing = areas_.FromAreaToArea(fromArea, toArea);
  // A forced straight crossing ignores the walls' weights, which also rules out the search by
  // areas.
  const bool weighWalls = weights && !crossing.forceStraight;
  if (weighWalls && !crossing.areas.empty()) return AStartArea_(begin, to.point(), blockFlag, crossing.areas);
  return AStartNormal_(begin, to.point(), blockFlag, weighWalls).path;
}

CPathFinder::Outcome CPathFinder::AStartNormal_(Point begin, Point goal, int blockFlag, bool weights,
                                                std::optional<int> stepLimit) const {
  const Trace trace(scene_, "AStartNormal_");
  Search search(scene_, begin, goal, blockFlag);
  int steps = 0;
  do {
    ++steps;
    // Tested before the step is made: with a limit of 3 the fourth round gives up and reports 4
    // steps.
    if (stepLimit && steps > *stepLimit) {
      trace.end(false, steps);
      return {std::nullopt, steps};
    }
    if (trace) search.dump(trace);
    search.expand([&](Cell best, Cell next) {
      const Cell left = search.toGoal(next);
      const double squared = left.x * left.x + left.y * left.y;
      const double wall = weights ? scene_.GetWeight(next.x, next.y) : 0;
      // The cost is made of the distance left and the wall, not of the way travelled. For a cell
      // (3, 4) from the goal, `squared` is 25: without weights the cost is 25 and the priority 10
      // * 7 + 25 = 95; with weights and no wall, 25 + 5 * 25 = 150 and 220; with a wall of weight
      // 2, 25 + 7 * 25 = 200 and 225.
      const double cost = weights ? squared + (kBaseWeight + wall) * squared : squared;
      if (wall <= 0) return search.offer(next, best, cost, kStraightCost * left.manhattan() + cost);
      // A wall is entered as a whole tile: doubling the tile of (5, 4) gives (4, 4), and the parts
      // add (5, 4), (4, 5) and (5, 5). offer refuses those that are closed.
      for (const Cell part : kCellsOfTile) search.offer(next.tile() + next.tile() + part, best, cost, squared + cost);
    });
  } while (!search.reachedGoal() && !search.exhausted());
  auto path = search.pathToGoal(weights, false);
  trace.end(path.has_value(), steps);
  return {std::move(path), steps};
}

std::optional<CPath> CPathFinder::AStartArea_(Point begin, Point goal, int blockFlag,
                                              const std::vector<int>& areas) const {
  // The first two areas are read below: the one being left and the one to break into.
  require(areas.size() >= 2, "a crossing needs two areas");
  const Trace trace(scene_, "AStartArea_");
  Search search(scene_, begin, goal, blockFlag);
  std::optional<Cell> breach;
  int steps = 0;
  while (!breach && !search.reachedGoal() && !search.exhausted()) {
    ++steps;
    search.expand([&](Cell best, Cell next) {
      // expand goes on through the other neighbours after a breach is found; this keeps the first.
      if (breach) return;
      // Here the cost adds up along the way. A diagonal step changes both coordinates, so its
      // manhattan length is 2. From the begin, a diagonal step to a cell (3, 4) from the goal
      // costs 14 and has the priority 10 * 7 + 14 = 84.
      const double cost = search.costOf(best) + ((next - best).manhattan() == 2 ? kDiagonalCost : kStraightCost);
      const double priority = kStraightCost * search.toGoal(next).manhattan() + cost;
      const Cell tile = next.tile();
      // A tile with an area is ground to walk on; what follows treats a tile without one as a
      // wall.
      if (areas_.GetAreaByPos(tile.x, tile.y)) return search.offer(next, best, cost, priority);

      const auto bordered = areas_.areasAtWall(areas[0], tile.x, tile.y);
      require(bordered, "the wall at ({}, {}) is not one of its area's", tile.x, tile.y);
      if (bordered->contains(areas[1])) {
        // Must come before the close below: offer refuses closed cells, and pathFrom needs the
        // parent that it records.
        search.offer(next, best, cost, priority);
        breach = next;
      }
      // A wall that does not border the second area is closed too, so it is not looked at again.
      search.close(next);
    });
  }
  // A breach ends the search short of the goal, so the path is read back from the wall.
  auto path = breach ? std::optional(search.pathFrom(*breach)) : search.pathToGoal(true, true);
  trace.end(path.has_value(), steps);
  return path;
}

// Row by row down the grid's own height, which need not be its width: a square walk would read past the grid.
void CPathFinder::PrintBlock() const {
  for (int y = 0; y < scene_.GetPathFinderGridHeight(); ++y) {
    std::string row;
    for (int x = 0; x < scene_.GetPathFinderGridWidth(); ++x) row += scene_.IsBlock(x, y, MOVEBLOCK) ? '1' : '0';
    cclog("{}", row);
  }
}

}  // namespace stockade
