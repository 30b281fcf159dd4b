#include "logic/grid/route_finder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace stockade {
namespace {

constexpr int kNone = -1;
// What a search answers when it gives up at its bound.
constexpr int kGaveUp = -2;

// Makes a walker that stands inside a block leave it by the nearest side.
constexpr int kInsideBlockCost = 60;

// No building's block reaches farther than this many cells from its middle.
constexpr int kMaxGoalReach = 12;

// What a way from a cell to a destination that lies so many columns and rows away costs at the least.
constexpr int octile(int columns, int rows) {
  return kStraightStepCost * std::max(columns, rows) +
         (kDiagonalStepCost - kStraightStepCost) * std::min(columns, rows);
}

void forEachCell(GridCell low, GridCell high, auto visit) {
  for (int y = low.y; y <= high.y; ++y) {
    for (int x = low.x; x <= high.x; ++x) visit(GridCell{x, y});
  }
}

}  // namespace

CellLayer::Marks RouteFinder::Rules::avoidedMarks() const {
  return CellLayer::kOutside | (blocksClose ? CellLayer::kBlocked : 0) | (wallsWeigh ? CellLayer::kWall : 0);
}

// The wall on which the walker stands already is not in its way.
inline int RouteFinder::wallCost(GridCell cell, const Question& question) const {
  return question.rules.wallsWeigh && tileOfCell(cell) != tileOfCell(question.start) ? layer_.weight(cell) : 0;
}

int RouteFinder::estimateFrom(GridCell cell) const { return octile(gapsByColumn_[cell.x], gapsByRow_[cell.y]); }

inline void RouteFinder::open(int index, GridCell cell, int cost, int parent) {
  nodes_[index] = {openMark_, cost};
  parents_[index] = parent;
  const std::size_t total = (cost + estimateFrom(cell) - leastCost_) >> totalShift_;
  if (total >= newestByTotal_.size()) newestByTotal_.resize(2 * total + 1, kNone);
  totalsInUse_ = std::max(totalsInUse_, total + 1);
  openEntries_[openCount_] = {index, newestByTotal_[total]};
  newestByTotal_[total] = static_cast<int>(openCount_++);
}

const CellRoute* RouteFinder::find(Point from, Point goal, Rules rules, int bound) {
  const Question question{layer_.revision(), layer_.clamp(cellAt(from)), goal, rules};
  if (const auto known = std::ranges::find(latest_, question, &Answer::question); known != latest_.end()) {
    return &known->route;
  }
  // The oldest answer gives way, and its cells their room.
  Answer& answer = latest_[nextAnswer_ % latest_.size()];
  if (!solve(question, bound, answer.route)) return nullptr;
  ++nextAnswer_;
  answer.question = question;
  CellRoute& route = answer.route;
  route.reachesGoal = route.cells.back() == cellAt(goal);
  const auto wall = std::ranges::find_if(route.cells, [&](GridCell cell) { return wallCost(cell, question) > 0; });
  route.firstWall = wall == route.cells.end() ? std::nullopt : std::optional<std::size_t>(wall - route.cells.begin());
  return &route;
}

// Before it pays for a wall, a search tries every cell on its own side that might be cheaper. Raiders stand in the
// open and their targets in small yards, so it runs from the goal to the walker. Only a walker that is cut off, or
// inside a block, needs the other direction. A bound holds only for a walker whom the goal reaches: the way of any
// other ends where it comes nearest, which may be cheaper.
bool RouteFinder::solve(const Question& question, int bound, CellRoute& route) {
  const auto isClosed = [&](GridCell cell) { return question.rules.blocksClose && layer_.isBlocked(cell); };
  const GridCell start = question.start;
  const GoalBox& goalEntry = goalBoxEntry(question.goal, question.rules);
  const CellBox goalBox = goalEntry.box;

  if (!isClosed(start)) {
    const int leastCost = goalBox.estimateFrom(start);
    const bool bounded = bound != kNoBound && std::ranges::any_of(goalEntry.openings, [&](int index) {
                           return !question.rules.blocksClose || layer_.joins(cellOf_[index], start);
                         });
    // No way costs less than the estimate, so a search bounded at or below it would give up before its first step.
    if (bounded && bound <= leastCost) return false;
    beginSearch({start, start}, leastCost);
    for (const int index : goalEntry.openings) open(index, cellOf_[index], wallCost(cellOf_[index], question), kNone);
    const int reached = search<false>(question, bounded ? bound : kNoBound);
    if (reached == kGaveUp) return false;
    if (reached == layer_.indexOf(start)) {
      trace(reached, route);
      return true;
    }
  }

  beginSearch(goalBox, goalBox.estimateFrom(start));
  open(layer_.indexOf(start), start, 0, kNone);
  trace(search<true>(question), route);
  std::ranges::reverse(route.cells);
  return true;
}

CellBox RouteFinder::goalBoxAround(Point goal, Rules rules) { return goalBoxEntry(goal, rules).box; }

const RouteFinder::GoalBox& RouteFinder::goalBoxEntry(Point goal, Rules rules) {
  const auto known = std::ranges::find_if(goalBoxes_, [&](const GoalBox& known) {
    return known.layerRevision == layer_.revision() && known.goal == goal && known.blocksClose == rules.blocksClose;
  });
  if (known != goalBoxes_.end()) return *known;
  GoalBox& entry = goalBoxes_[nextGoalBox_++ % goalBoxes_.size()];
  entry.layerRevision = layer_.revision();
  entry.goal = goal;
  entry.blocksClose = rules.blocksClose;
  entry.box = measureGoalBox(goal, rules);
  entry.openings.clear();
  forEachCell(entry.box.low, entry.box.high, [&](GridCell cell) {
    if (!rules.blocksClose || !layer_.isBlocked(cell)) entry.openings.push_back(layer_.indexOf(cell));
  });
  return entry;
}

// Each square holds the one before it, which has no free cell, so only the cells that it adds are looked at.
CellBox RouteFinder::measureGoalBox(Point goal, Rules rules) const {
  const GridCell middle = layer_.clamp(cellAt(goal));
  CellBox box{middle, middle};
  std::optional<CellBox> looked;
  for (int reach = 1; rules.blocksClose && reach <= kMaxGoalReach; ++reach) {
    bool holdsFreeCell = false;
    for (int y = box.low.y; y <= box.high.y && !holdsFreeCell; ++y) {
      const bool crossesLooked = looked && y >= looked->low.y && y <= looked->high.y;
      for (int x = box.low.x; x <= box.high.x; ++x) {
        if (crossesLooked && x == looked->low.x) x = looked->high.x + 1;
        if (x <= box.high.x && !layer_.isBlocked({x, y})) holdsFreeCell = true;
      }
    }
    if (holdsFreeCell) break;
    looked = box;
    box.low = layer_.clamp(cellAt({std::ceil(goal.x - reach - 0.5), std::ceil(goal.y - reach - 0.5)}));
    box.high = layer_.clamp(cellAt({goal.x + reach - 0.5, goal.y + reach - 0.5}));
  }
  return box;
}

void RouteFinder::beginSearch(CellBox destination, int leastCost) {
  openMark_ += 2;
  if (openMark_ == 0) {
    // After four thousand million searches the marks come round again, and no old one may pass for new.
    std::ranges::fill(nodes_, Node{});
    openMark_ = 2;
  }
  // The gaps along each axis, for every column and row that a search can reach, the rim of outside cells included.
  if (destination.low == destination.high) {
    const int middle = static_cast<int>(spans_.size() / 2);
    gapsByColumn_ = spans_.data() + middle - destination.low.x;
    gapsByRow_ = spans_.data() + middle - destination.low.y;
    return beginOpenList(leastCost);
  }
  // A walker weighs its targets from one place, so the destination is often the last one.
  if (destination != gapsTo_) {
    const auto measureGaps = [](std::vector<int>& gaps, int low, int high) {
      for (int i = 0; i < static_cast<int>(gaps.size()); ++i) gaps[i] = std::max(std::max(low - i, i - high), 0);
    };
    measureGaps(columnGaps_, destination.low.x + 1, destination.high.x + 1);
    measureGaps(rowGaps_, destination.low.y + 1, destination.high.y + 1);
    gapsTo_ = destination;
  }
  gapsByColumn_ = columnGaps_.data() + 1;
  gapsByRow_ = rowGaps_.data() + 1;
  beginOpenList(leastCost);
}

void RouteFinder::beginOpenList(int leastCost) {
  leastCost_ = leastCost;
  totalShift_ = layer_.weightsEven() ? 1 : 0;
  if (totalsInUse_ > drainedTotals_) {
    std::fill(newestByTotal_.begin() + drainedTotals_, newestByTotal_.begin() + totalsInUse_, kNone);
  }
  drainedTotals_ = 0;
  totalsInUse_ = 0;
  openCount_ = 0;
}

// Answers the index of the first cell reached in the destination, or else of the one nearest to it (kNone from the
// goal box), or kGaveUp when the cheapest estimated total reaches the bound.
template <bool kFromWalker>
int RouteFinder::search(const Question& question, int bound) {
  return totalShift_ == 1 ? searchBy<kFromWalker, 1>(question, bound) : searchBy<kFromWalker, 0>(question, bound);
}

template <bool kFromWalker, int kTotalShift>
int RouteFinder::searchBy(const Question& question, int bound) {
  constexpr std::size_t kTotalsInStack = std::size_t{1} << kTotalShift;
  const int stride = layer_.stride();
  const CellLayer::Marks avoided = question.rules.avoidedMarks();
  const bool wallsWeigh = question.rules.wallsWeigh;
  const GridCell startTile = tileOfCell(question.start);
  const int leastCost = leastCost_;
  // The stacks from here on hold totals at or above the bound.
  const std::size_t boundTotal =
      bound <= leastCost ? 0 : (static_cast<std::size_t>(bound - leastCost) + kTotalsInStack - 1) >> kTotalShift;
  // A step raises the total by at most twice what it costs, as the estimate falls by no more than that, and by what
  // the cell that it enters weighs.
  const std::size_t greatestRise =
      (2 * kDiagonalCost + std::max(layer_.heaviestWeight(), kInsideBlockCost) + kTotalsInStack - 1) >> kTotalShift;
  const std::uint32_t openMark = openMark_;
  const std::uint32_t closedMark = openMark_ + 1;
  const int* const columnGaps = gapsByColumn_;
  const int* const rowGaps = gapsByRow_;
  const CellLayer::Marks* const marksOf = layer_.allMarks();
  const CellLayer::Steps* const stepsOf = layer_.allSteps(avoided);
  const int* const weights = layer_.allWeights();
  Node* const nodes = nodes_.data();
  int* const parents = parents_.data();
  const GridCell* const cellOf = cellOf_.data();
  int nearestIndex = kNone;
  int nearestEstimate = std::numeric_limits<int>::max();

  // Locals, so that the stores into the open list do not make the compiler read them again.
  std::size_t totalsInUse = totalsInUse_;
  int* newest = newestByTotal_.data();
  std::size_t totalsHeld = newestByTotal_.size();
  std::size_t openCount = openCount_;
  OpenEntry* const entries = openEntries_.data();

  int reached = kNone;
  std::size_t total = 0;
  for (; total < totalsInUse;) {
    if (newest[total] == kNone) {
      ++total;
      continue;
    }
    if (total >= boundTotal) {
      reached = kGaveUp;
      break;
    }
    const OpenEntry here = entries[newest[total]];
    newest[total] = here.next;
    Node& node = nodes[here.index];
    if (node.mark == closedMark) continue;
    node.mark = closedMark;

    const int costSoFar = node.cost;
    const int estimate = leastCost + (static_cast<int>(total) << kTotalShift) - costSoFar;
    if (estimate == 0) {
      reached = here.index;
      break;
    }
    if (kFromWalker && estimate < nearestEstimate) {
      nearestIndex = here.index;
      nearestEstimate = estimate;
    }

    // Room for every entry that this cell can open, so that opening one need not look.
    if (const std::size_t ceiling = total + greatestRise + 1; ceiling > totalsInUse) {
      totalsInUse = ceiling;
      if (totalsInUse > totalsHeld) [[unlikely]] {
        newestByTotal_.resize(2 * totalsInUse, kNone);
        newest = newestByTotal_.data();
        totalsHeld = newestByTotal_.size();
      }
    }
    // Only a walker's own search leaves a block, through the cells of the block.
    const bool insideBlock = kFromWalker && (marksOf[here.index] & avoided & CellLayer::kBlocked) != 0;
    CellLayer::Steps steps = stepsOf[here.index];
    if (insideBlock) [[unlikely]] {
      steps = layer_.stepsOutOf(here.index, avoided, CellLayer::kOutside);
    } else if (!steps.measured) [[unlikely]] {
      steps = layer_.stepsAt(here.index, avoided);
    }
    const GridCell cell = cellOf[here.index];
    const int* const columnGapsHere = columnGaps + cell.x;
    const int* const rowGapsHere = rowGaps + cell.y;
    const int totalSoFar = costSoFar - leastCost;
    // The neighbours are addressed from this cell's own node.
    Node* const nodesHere = nodes + here.index;
    const auto step = [&](auto anyMarked, int offset, int dx, int dy, std::uint8_t bit, int stepCost)
        __attribute__((always_inline)) {
      Node& next = nodesHere[offset];
      // The estimate never falls by more than a step costs, so a closed cell has its cheapest cost already.
      if (next.mark == closedMark) return;
      const int index = here.index + offset;
      int rise = stepCost;
      if (anyMarked && (steps.marked & bit) != 0) [[unlikely]] {
        // The wall on which the walker stands already is not in its way.
        const bool inBlock = kFromWalker && (marksOf[index] & avoided & CellLayer::kBlocked) != 0;
        rise += inBlock ? kInsideBlockCost : wallsWeigh && tileOfCell(cellOf[index]) != startTile ? weights[index] : 0;
      }
      const int cost = costSoFar + rise;
      if (next.mark == openMark && cost >= next.cost) return;
      next = {openMark, cost};
      parents[index] = here.index;
      const std::size_t entryTotal = (totalSoFar + rise + octile(columnGapsHere[dx], rowGapsHere[dy])) >> kTotalShift;
      entries[openCount] = {index, newest[entryTotal]};
      newest[entryTotal] = static_cast<int>(openCount++);
    };
    // Most cells have no step onto a wall or into a block, and then no step needs to look.
    if (steps.marked == 0) [[likely]] {
      const auto plainStep = [&](int offset, int dx, int dy, std::uint8_t bit, int stepCost)
          __attribute__((always_inline)) {
        step(std::false_type{}, offset, dx, dy, bit, stepCost);
      };
      forEachStep(steps.open, stride, 0, plainStep);
    } else {
      const auto markedStep = [&](int offset, int dx, int dy, std::uint8_t bit, int stepCost)
          __attribute__((always_inline)) {
        step(std::true_type{}, offset, dx, dy, bit, stepCost);
      };
      forEachStep(steps.open, stride, 0, markedStep);
    }
  }
  totalsInUse_ = totalsInUse;
  drainedTotals_ = total;
  openCount_ = openCount;
  return reached == kNone ? nearestIndex : reached;
}

// The cells from this one back to where the search began.
void RouteFinder::trace(int index, CellRoute& route) const {
  route.cost = nodes_[index].cost;
  route.cells.clear();
  for (; index != kNone; index = parents_[index]) route.cells.push_back(cellOf_[index]);
}

}  // namespace stockade
