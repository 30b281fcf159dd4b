// What a step between half-tile cells costs, the least that a way into a box of cells can cost, and the steps out of a
// cell in the one order that every search takes them.
#pragma once

#include <algorithm>

#include "logic/grid/cell_layer.h"

namespace stockade {

inline constexpr int kStraightStepCost = 10;
inline constexpr int kDiagonalStepCost = 14;

// Cells from `low` to `high`, both included.
struct CellBox {
  GridCell low;
  GridCell high;

  // The least that the way from a cell into the box can cost. It never falls by more than a step costs, so a search
  // that counts on it closes every cell at its cheapest cost.
  int estimateFrom(GridCell cell) const {
    const int dx = std::max(std::max(low.x - cell.x, cell.x - high.x), 0);
    const int dy = std::max(std::max(low.y - cell.y, cell.y - high.y), 0);
    return kStraightStepCost * std::max(dx, dy) + (kDiagonalStepCost - kStraightStepCost) * std::min(dx, dy);
  }

  bool operator==(const CellBox&) const = default;
};

// Calls `step(index, cell, marks, cost)` for the eight neighbours of a cell, with the neighbour's marks among those
// avoided: the four sides, then the four corners. For equal totals a search takes the newest first, so this order
// decides between ways of one cost. A diagonal step may not cut the corner of anything that the walker keeps out of.
[[gnu::always_inline]] inline void forEachStep(const CellLayer::Marks* marksOf, int stride, int index, GridCell cell,
                                               CellLayer::Marks avoided, auto&& step) {
  const auto [x, y] = cell;
  const CellLayer::Marks east = marksOf[index + 1] & avoided;
  const CellLayer::Marks west = marksOf[index - 1] & avoided;
  const CellLayer::Marks south = marksOf[index + stride] & avoided;
  const CellLayer::Marks north = marksOf[index - stride] & avoided;
  step(index + 1, GridCell{x + 1, y}, east, kStraightStepCost);
  step(index - 1, GridCell{x - 1, y}, west, kStraightStepCost);
  step(index + stride, GridCell{x, y + 1}, south, kStraightStepCost);
  step(index - stride, GridCell{x, y - 1}, north, kStraightStepCost);
  const auto diagonal = [&](int corner, GridCell to, CellLayer::Marks sides) __attribute__((always_inline)) {
    if (sides == 0) step(corner, to, marksOf[corner] & avoided, kDiagonalStepCost);
  };
  diagonal(index + stride + 1, {x + 1, y + 1}, east | south);
  diagonal(index + stride - 1, {x - 1, y + 1}, west | south);
  diagonal(index - stride + 1, {x + 1, y - 1}, east | north);
  diagonal(index - stride - 1, {x - 1, y - 1}, west | north);
}

}  // namespace stockade
