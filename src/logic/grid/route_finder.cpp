#include "logic/grid/route_finder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stockade {
namespace {

constexpr int kNone = -1;

// Makes a walker that stands inside a block leave it by the nearest side.
constexpr int kInsideBlockCost = 60;

// No building's block reaches farther than this many cells from its middle.
constexpr int kMaxGoalReach = 12;

constexpr std::array<GridCell, 8> kNeighbours{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};

}  // namespace

RouteFinder::RouteFinder(const CellLayer& layer) : layer_(layer), nodes_(layer.indexCount()) {}

CellLayer::Marks RouteFinder::avoidedMarks(Rules rules) {
  return CellLayer::kOutside | (rules.blocksClose ? CellLayer::kBlocked : 0) |
         (rules.wallsWeigh ? CellLayer::kWall : 0);
}

int RouteFinder::GoalBox::estimateFrom(int x, int y) const {
  const int dx = std::max(std::max(low.x - x, x - high.x), 0);
  const int dy = std::max(std::max(low.y - y, y - high.y), 0);
  return kStraightCost * std::max(dx, dy) + (kDiagonalCost - kStraightCost) * std::min(dx, dy);
}

const CellRoute& RouteFinder::find(Point from, Point goal, Rules rules) {
  const GridCell start = layer_.clamp(cellAt(from));
  trace(search(start, goalBoxAround(goal, rules), rules), start, rules);
  route_.reachesGoal = route_.cells.back() == cellAt(goal);
  return route_;
}

// The goal's own cell when that is free, else the smallest square around the goal that holds a free cell.
RouteFinder::GoalBox RouteFinder::goalBoxAround(Point goal, Rules rules) const {
  const GridCell middle = layer_.clamp(cellAt(goal));
  GoalBox box{middle, middle};
  const auto holdsFreeCell = [&] {
    for (int y = box.low.y; y <= box.high.y; ++y) {
      for (int x = box.low.x; x <= box.high.x; ++x) {
        if (!layer_.isBlocked({x, y})) return true;
      }
    }
    return false;
  };
  for (int reach = 1; rules.blocksClose && reach <= kMaxGoalReach && !holdsFreeCell(); ++reach) {
    box.low = layer_.clamp(cellAt({std::ceil(goal.x - reach - 0.5), std::ceil(goal.y - reach - 0.5)}));
    box.high = layer_.clamp(cellAt({goal.x + reach - 0.5, goal.y + reach - 0.5}));
  }
  return box;
}

void RouteFinder::open(int index, int x, int y, std::size_t priority) {
  if (priority >= newestByPriority_.size()) newestByPriority_.resize(priority + 1, kNone);
  openEntries_.push_back(
      {index, newestByPriority_[priority], static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  newestByPriority_[priority] = static_cast<int>(openEntries_.size()) - 1;
}

// Answers the index of the cell in which the route ends.
int RouteFinder::search(GridCell start, const GoalBox& box, Rules rules) {
  ++search_;
  newestByPriority_.clear();
  openEntries_.clear();

  const int stride = layer_.stride();
  const CellLayer::Marks avoided = avoidedMarks(rules);
  const int startIndex = layer_.indexOf(start);
  const int startEstimate = box.estimateFrom(start.x, start.y);
  nodes_[startIndex] = {search_, 0, kNone, false};
  open(startIndex, start.x, start.y, 0);

  int nearestIndex = startIndex;
  int nearestEstimate = startEstimate;
  for (std::size_t priority = 0; priority < newestByPriority_.size();) {
    if (newestByPriority_[priority] == kNone) {
      ++priority;
      continue;
    }
    const OpenEntry entry = openEntries_[newestByPriority_[priority]];
    newestByPriority_[priority] = entry.next;
    Node& node = nodes_[entry.index];
    if (node.closed) continue;
    node.closed = true;

    const int estimate = startEstimate + static_cast<int>(priority) - node.cost;
    if (estimate == 0) return entry.index;
    if (estimate < nearestEstimate) {
      nearestIndex = entry.index;
      nearestEstimate = estimate;
    }

    const bool insideBlock = (layer_.marks(entry.index) & avoided & CellLayer::kBlocked) != 0;
    for (const GridCell step : kNeighbours) {
      const int index = entry.index + step.y * stride + step.x;
      const bool diagonal = step.x != 0 && step.y != 0;
      int cost = node.cost + (diagonal ? kDiagonalCost : kStraightCost);
      Node& next = nodes_[index];
      if (next.search == search_ && next.cost <= cost) continue;
      if (diagonal && ((layer_.marks(index - step.x) | layer_.marks(entry.index + step.x)) & avoided) != 0) continue;

      const int x = entry.x + step.x;
      const int y = entry.y + step.y;
      if (const CellLayer::Marks marks = layer_.marks(index) & avoided; marks != 0) {
        if ((marks & CellLayer::kOutside) != 0 || ((marks & CellLayer::kBlocked) != 0 && !insideBlock)) continue;
        if ((marks & CellLayer::kBlocked) != 0) cost += kInsideBlockCost;
        if ((marks & CellLayer::kWall) != 0 && tileOfCell({x, y}) != tileOfCell(start)) cost += layer_.weight(index);
        if (next.search == search_ && next.cost <= cost) continue;
      }
      next = {search_, cost, entry.index, false};
      open(index, x, y, cost + box.estimateFrom(x, y) - startEstimate);
    }
  }
  return nearestIndex;
}

void RouteFinder::trace(int lastIndex, GridCell start, Rules rules) {
  route_.cost = nodes_[lastIndex].cost;
  route_.cells.clear();
  for (int index = lastIndex; index != kNone; index = nodes_[index].parent)
    route_.cells.push_back(layer_.cellOf(index));
  std::ranges::reverse(route_.cells);

  route_.firstWall.reset();
  if (!rules.wallsWeigh) return;
  const auto wall = std::ranges::find_if(
      route_.cells, [&](GridCell cell) { return layer_.weight(cell) > 0 && tileOfCell(cell) != tileOfCell(start); });
  if (wall != route_.cells.end()) route_.firstWall = wall - route_.cells.begin();
}

}  // namespace stockade
