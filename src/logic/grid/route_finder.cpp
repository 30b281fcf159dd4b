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
  nodes_[index] = Node::opened(openMark_, cost);
  parents_[index] = parent;
  const std::size_t total = (cost + estimateFrom(cell) - leastCost_) >> totalShift_;
  if (total >= newestByTotal_.size()) newestByTotal_.resize(2 * total + 1, kNone);
  totalsInUse_ = std::max(totalsInUse_, total + 1);
  openEntries_[openCount_] = {index, newestByTotal_[total]};
  newestByTotal_[total] = static_cast<int>(openCount_++);
}

// As open() does for each in turn, with what it looks up at hand: a goal box may open dozens of cells.
void RouteFinder::openGoalBox(const std::vector<int>& openings, const Question& question) {
  const int* const weights = layer_.allWeights();
  const bool wallsWeigh = question.rules.wallsWeigh;
  const GridCell startTile = tileOfCell(question.start);
  const std::uint32_t openMark = openMark_;
  const std::uint16_t* const octiles = octilesToCell_;
  const int* const octileOffsets = octileOffsets_.data();
  const int leastCost = leastCost_;
  const int totalShift = totalShift_;
  Node* const nodes = nodes_.data();
  int* const parents = parents_.data();
  OpenEntry* const entries = openEntries_.data();
  std::size_t openCount = openCount_;
  std::size_t totalsInUse = totalsInUse_;
  for (const int index : openings) {
    const GridCell cell = cellOf_[index];
    // The box lies inside the layer, and the wall on which the walker stands already is not in its way.
    const int cost = wallsWeigh && tileOfCell(cell) != startTile ? weights[index] : 0;
    nodes[index] = Node::opened(openMark, cost);
    parents[index] = kNone;
    const std::size_t total = (cost + octiles[octileOffsets[index]] - leastCost) >> totalShift;
    if (total >= newestByTotal_.size()) newestByTotal_.resize(2 * total + 1, kNone);
    totalsInUse = std::max(totalsInUse, total + 1);
    int& newest = newestByTotal_[total];
    entries[openCount] = {index, newest};
    newest = static_cast<int>(openCount++);
  }
  openCount_ = openCount;
  totalsInUse_ = totalsInUse;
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
    openGoalBox(goalEntry.openings, question);
    const int reached = search<false>(question, bounded ? bound : kNoBound);
    if (reached == kGaveUp) return false;
    if (reached == layer_.indexOf(start)) {
      trace(reached, reachedCost_, question, false, route);
      return true;
    }
  }

  beginSearch(goalBox, goalBox.estimateFrom(start));
  open(layer_.indexOf(start), start, 0, kNone);
  const int reached = search<true>(question);
  trace(reached, reachedCost_, question, true, route);
  std::ranges::reverse(route.cells);
  if (route.firstWall) route.firstWall = route.cells.size() - 1 - *route.firstWall;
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
  // The box lies inside the layer, so its cells are looked at by index, row by row.
  const CellLayer::Marks* const marks = layer_.allMarks();
  const CellLayer::Marks closing = rules.blocksClose ? CellLayer::kBlocked : 0;
  for (int y = entry.box.low.y; y <= entry.box.high.y; ++y) {
    const int first = layer_.indexOf({entry.box.low.x, y});
    const int last = first + entry.box.high.x - entry.box.low.x;
    for (int index = first; index <= last; ++index) {
      if ((marks[index] & closing) == 0) entry.openings.push_back(index);
    }
  }
  return entry;
}

// Each square holds the one before it, which has no free cell, so only the cells that it adds are looked at.
CellBox RouteFinder::measureGoalBox(Point goal, Rules rules) const {
  const GridCell middle = layer_.clamp(cellAt(goal));
  CellBox box{middle, middle};
  std::optional<CellBox> looked;
  // Every square is clamped to the layer, so its cells are looked at by index.
  const CellLayer::Marks* const marks = layer_.allMarks();
  for (int reach = 1; rules.blocksClose && reach <= kMaxGoalReach; ++reach) {
    bool holdsFreeCell = false;
    for (int y = box.low.y; y <= box.high.y && !holdsFreeCell; ++y) {
      const bool crossesLooked = looked && y >= looked->low.y && y <= looked->high.y;
      const CellLayer::Marks* const row = marks + layer_.indexOf({0, y});
      for (int x = box.low.x; x <= box.high.x; ++x) {
        if (crossesLooked && x == looked->low.x) x = looked->high.x + 1;
        if (x <= box.high.x && (row[x] & CellLayer::kBlocked) == 0) holdsFreeCell = true;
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
  ++openMark_;
  if (openMark_ == 0) {
    // After four thousand million searches the marks come round again, and no old one may pass for new.
    std::ranges::fill(nodes_, Node{});
    openMark_ = 1;
  }
  // The gaps along each axis, for every column and row that a search can reach, the rim of outside cells included.
  if (destination.low == destination.high) {
    const int middle = static_cast<int>(spans_.size() / 2);
    gapsByColumn_ = spans_.data() + middle - destination.low.x;
    gapsByRow_ = spans_.data() + middle - destination.low.y;
    const int centre = static_cast<int>(rowGaps_.size()) * octileStride_ + static_cast<int>(columnGaps_.size());
    octilesToCell_ = octiles_.data() + centre - (destination.low.y * octileStride_ + destination.low.x);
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
  const int* const columnGaps = gapsByColumn_;
  const int* const rowGaps = gapsByRow_;
  // A search from the goal box heads for the walker's one cell.
  const std::uint16_t* const octilesToCell = octilesToCell_;
  const int octileStride = octileStride_;
  const int* const octileOffsets = octileOffsets_.data();
  const CellLayer::Marks* const marksOf = layer_.allMarks();
  const CellLayer::Steps* const stepsOf = layer_.allSteps(avoided);
  const int* const weights = layer_.allWeights();
  Node* const nodes = nodes_.data();
  int* const parents = parents_.data();
  const GridCell* const cellOf = cellOf_.data();
  int nearestIndex = kNone;
  int nearestEstimate = std::numeric_limits<int>::max();
  int nearestCost = 0;

  // Locals, so that the stores into the open list do not make the compiler read them again.
  std::size_t totalsInUse = totalsInUse_;
  int* newest = newestByTotal_.data();
  std::size_t totalsHeld = newestByTotal_.size();
  std::size_t openCount = openCount_;
  OpenEntry* const entries = openEntries_.data();

  int reached = kNone;
  std::size_t total = 0;
  for (;;) {
    while (total < totalsInUse && newest[total] == kNone) ++total;
    if (total == totalsInUse) break;
    if (total >= boundTotal) {
      reached = kGaveUp;
      break;
    }
    const OpenEntry here = entries[newest[total]];
    newest[total] = here.next;
    Node& node = nodes[here.index];
    if (node.isClosed()) continue;
    const int costSoFar = node.cost();
    node = Node::closed(openMark);
    const int estimate = leastCost + (static_cast<int>(total) << kTotalShift) - costSoFar;
    if (estimate == 0) {
      reached = here.index;
      reachedCost_ = costSoFar;
      break;
    }
    if (kFromWalker && estimate < nearestEstimate) {
      nearestIndex = here.index;
      nearestEstimate = estimate;
      nearestCost = costSoFar;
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
    // A walker's own search counts its estimates by columns and rows; one from the goal box looks them up.
    const GridCell cell = kFromWalker ? cellOf[here.index] : GridCell{};
    const int* const columnGapsHere = columnGaps + cell.x;
    const int* const rowGapsHere = rowGaps + cell.y;
    const std::uint16_t* const octilesHere = kFromWalker ? nullptr : octilesToCell + octileOffsets[here.index];
    const int totalSoFar = costSoFar - leastCost;
    // The neighbours are addressed from this cell's own node.
    Node* const nodesHere = nodes + here.index;
    const auto step = [&](auto anyMarked, int offset, int dx, int dy, std::uint8_t bit, int stepCost)
        __attribute__((always_inline)) {
      Node& next = nodesHere[offset];
      const int index = here.index + offset;
      int rise = stepCost;
      if (anyMarked && (steps.marked & bit) != 0) [[unlikely]] {
        // The wall on which the walker stands already is not in its way.
        const bool inBlock = kFromWalker && (marksOf[index] & avoided & CellLayer::kBlocked) != 0;
        rise += inBlock ? kInsideBlockCost : wallsWeigh && tileOfCell(cellOf[index]) != startTile ? weights[index] : 0;
      }
      const int cost = costSoFar + rise;
      // The estimate never falls by more than a step costs, so a closed cell has its cheapest cost already. One test
      // turns away both it and an open cell that is reached no cheaper.
      const Node reaching = Node::opened(openMark, cost);
      if (reaching.key >= next.key) return;
      next = reaching;
      parents[index] = here.index;
      const int estimate =
          kFromWalker ? octile(columnGapsHere[dx], rowGapsHere[dy]) : octilesHere[dy * octileStride + dx];
      const std::size_t entryTotal = (totalSoFar + rise + estimate) >> kTotalShift;
      entries[openCount] = {index, newest[entryTotal]};
      newest[entryTotal] = static_cast<int>(openCount++);
    };
    // Most cells have no step onto a wall or into a block, and then no step needs to look.
    if (steps.marked == 0) [[likely]] {
      const auto plainStep = [&](int offset, int dx, int dy, std::uint8_t bit, int stepCost)
          __attribute__((always_inline)) {
        step(std::false_type{}, offset, dx, dy, bit, stepCost);
      };
      // In the open field every step is free, and then none is tested.
      constexpr std::uint8_t kEveryStep = (1 << kCellSteps.size()) - 1;
      if (steps.open == kEveryStep) {
        forEachStep(kEveryStep, stride, 0, plainStep);
      } else {
        forEachStep(steps.open, stride, 0, plainStep);
      }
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
  if (reached == kNone) reachedCost_ = nearestCost;
  return reached == kNone ? nearestIndex : reached;
}

// The cells from this one back to where the search began, and the first wall in the walker's way: the last one met
// when the route runs backwards.
void RouteFinder::trace(int index, int cost, const Question& question, bool backwards, CellRoute& route) const {
  const int* const weights = layer_.allWeights();
  const bool wallsWeigh = question.rules.wallsWeigh;
  const GridCell startTile = tileOfCell(question.start);
  route.cost = cost;
  route.cells.clear();
  route.firstWall.reset();
  for (; index != kNone; index = parents_[index]) {
    const GridCell cell = cellOf_[index];
    if (wallsWeigh && weights[index] > 0 && tileOfCell(cell) != startTile && (backwards || !route.firstWall)) {
      route.firstWall = route.cells.size();
    }
    route.cells.push_back(cell);
  }
}

}  // namespace stockade
