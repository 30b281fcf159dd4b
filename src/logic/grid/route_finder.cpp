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

constexpr std::array<GridCell, 8> kNeighbours{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};

void forEachCell(GridCell low, GridCell high, auto visit) {
  for (int y = low.y; y <= high.y; ++y) {
    for (int x = low.x; x <= high.x; ++x) visit(GridCell{x, y});
  }
}

}  // namespace

CellLayer::Marks RouteFinder::Rules::avoidedMarks() const {
  return CellLayer::kOutside | (blocksClose ? CellLayer::kBlocked : 0) | (wallsWeigh ? CellLayer::kWall : 0);
}

inline int RouteFinder::CellBox::estimateFrom(GridCell cell) const {
  const int dx = std::max(std::max(low.x - cell.x, cell.x - high.x), 0);
  const int dy = std::max(std::max(low.y - cell.y, cell.y - high.y), 0);
  return kStraightCost * std::max(dx, dy) + (kDiagonalCost - kStraightCost) * std::min(dx, dy);
}

// The wall on which the walker stands already is not in its way.
inline int RouteFinder::wallCost(GridCell cell, const Question& question) const {
  return question.rules.wallsWeigh && tileOfCell(cell) != tileOfCell(question.start) ? layer_.weight(cell) : 0;
}

// Every step of a search opens cells, so this is kept in line.
[[gnu::always_inline]] inline void RouteFinder::open(int index, GridCell cell, int cost, int parent) {
  nodes_[index] = {search_, cost, parent, false};
  const std::size_t total = cost + destination_.estimateFrom(cell) - leastCost_;
  if (total >= newestByTotal_.size()) newestByTotal_.resize(2 * total + 1, kNone);
  totalsInUse_ = std::max(totalsInUse_, total + 1);
  openEntries_.push_back({index, newestByTotal_[total], cell});
  newestByTotal_[total] = static_cast<int>(openEntries_.size()) - 1;
}

const CellRoute* RouteFinder::find(Point from, Point goal, Rules rules, int bound) {
  const Question question{layer_.revision(), layer_.clamp(cellAt(from)), goal, rules};
  if (const auto known = std::ranges::find(latest_, question, &Answer::question); known != latest_.end()) {
    return &known->route;
  }
  std::optional<CellRoute> solved = solve(question, bound);
  if (!solved) return nullptr;
  CellRoute& route = *solved;
  route.reachesGoal = route.cells.back() == cellAt(goal);
  const auto wall = std::ranges::find_if(route.cells, [&](GridCell cell) { return wallCost(cell, question) > 0; });
  if (wall != route.cells.end()) route.firstWall = wall - route.cells.begin();
  return &(latest_[nextAnswer_++ % latest_.size()] = {question, std::move(route)}).route;
}

// Before it pays for a wall, a search tries every cell on its own side that might be cheaper. Raiders stand in the
// open and their targets in small yards, so it runs from the goal to the walker. Only a walker that is cut off, or
// inside a block, needs the other direction. A bound holds only for a walker whom the goal reaches: the way of any
// other ends where it comes nearest, which may be cheaper.
std::optional<CellRoute> RouteFinder::solve(const Question& question, int bound) {
  const auto isClosed = [&](GridCell cell) { return question.rules.blocksClose && layer_.isBlocked(cell); };
  const GridCell start = question.start;
  const CellBox goalBox = goalBoxAround(question.goal, question.rules);

  if (!isClosed(start)) {
    bool reachesStart = false;
    beginSearch({start, start}, goalBox.estimateFrom(start));
    forEachCell(goalBox.low, goalBox.high, [&](GridCell cell) {
      if (isClosed(cell)) return;
      open(layer_.indexOf(cell), cell, wallCost(cell, question), kNone);
      reachesStart = reachesStart || (bound != kNoBound && (!question.rules.blocksClose || layer_.joins(cell, start)));
    });
    const int reached = search(question, reachesStart ? bound : kNoBound);
    if (reached == kGaveUp) return std::nullopt;
    if (reached == layer_.indexOf(start)) return trace(reached);
  }

  beginSearch(goalBox, goalBox.estimateFrom(start));
  open(layer_.indexOf(start), start, 0, kNone);
  CellRoute route = trace(search(question));
  std::ranges::reverse(route.cells);
  return route;
}

// The goal's own cell when that is free, else the smallest square around the goal that holds a free cell.
RouteFinder::CellBox RouteFinder::goalBoxAround(Point goal, Rules rules) const {
  const GridCell middle = layer_.clamp(cellAt(goal));
  CellBox box{middle, middle};
  for (int reach = 1; rules.blocksClose && reach <= kMaxGoalReach; ++reach) {
    bool holdsFreeCell = false;
    forEachCell(box.low, box.high, [&](GridCell cell) { holdsFreeCell |= !layer_.isBlocked(cell); });
    if (holdsFreeCell) break;
    box.low = layer_.clamp(cellAt({std::ceil(goal.x - reach - 0.5), std::ceil(goal.y - reach - 0.5)}));
    box.high = layer_.clamp(cellAt({goal.x + reach - 0.5, goal.y + reach - 0.5}));
  }
  return box;
}

void RouteFinder::beginSearch(CellBox destination, int leastCost) {
  ++search_;
  destination_ = destination;
  leastCost_ = leastCost;
  std::fill_n(newestByTotal_.begin(), totalsInUse_, kNone);
  totalsInUse_ = 0;
  openEntries_.clear();
}

// Answers the index of the first cell reached in the destination, or else of the one nearest to it, or kGaveUp when
// the cheapest estimated total reaches the bound.
int RouteFinder::search(const Question& question, int bound) {
  const int stride = layer_.stride();
  const CellLayer::Marks avoided = question.rules.avoidedMarks();
  int nearestIndex = kNone;
  int nearestEstimate = 0;

  for (std::size_t total = 0; total < totalsInUse_;) {
    if (newestByTotal_[total] == kNone) {
      ++total;
      continue;
    }
    if (leastCost_ + static_cast<int>(total) >= bound) return kGaveUp;
    const OpenEntry here = openEntries_[newestByTotal_[total]];
    newestByTotal_[total] = here.next;
    if (std::exchange(nodes_[here.index].closed, true)) continue;

    const int costSoFar = nodes_[here.index].cost;
    const int estimate = leastCost_ + static_cast<int>(total) - costSoFar;
    if (estimate == 0) return here.index;
    if (nearestIndex == kNone || estimate < nearestEstimate) {
      nearestIndex = here.index;
      nearestEstimate = estimate;
    }

    const bool insideBlock = (layer_.marks(here.index) & avoided & CellLayer::kBlocked) != 0;
    const CellLayer::Marks impassable = CellLayer::kOutside | (insideBlock ? 0 : CellLayer::kBlocked);
#pragma GCC unroll 8
    for (const GridCell step : kNeighbours) {
      const int index = here.index + step.y * stride + step.x;
      // The estimate never falls by more than a step costs, so a closed cell has its cheapest cost already.
      const bool seen = nodes_[index].search == search_;
      if (seen && nodes_[index].closed) continue;
      const CellLayer::Marks marks = layer_.marks(index) & avoided;
      const bool diagonal = step.x != 0 && step.y != 0;
      if ((marks & impassable) != 0) continue;
      if (diagonal && ((layer_.marks(index - step.x) | layer_.marks(here.index + step.x)) & avoided) != 0) continue;

      const GridCell cell{here.cell.x + step.x, here.cell.y + step.y};
      int cost = costSoFar + (diagonal ? kDiagonalCost : kStraightCost);
      if (marks != 0) cost += (marks & CellLayer::kBlocked) != 0 ? kInsideBlockCost : wallCost(cell, question);
      if (!seen || cost < nodes_[index].cost) open(index, cell, cost, here.index);
    }
  }
  return nearestIndex;
}

// The cells from this one back to where the search began.
CellRoute RouteFinder::trace(int index) const {
  CellRoute route{.cost = nodes_[index].cost};
  for (; index != kNone; index = nodes_[index].parent) route.cells.push_back(layer_.cellOf(index));
  return route;
}

}  // namespace stockade
