// What a step between half-tile cells costs, the least that a way into a box of cells can cost, and the steps out of a
// cell in the one order that every search takes them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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

// One of the eight steps out of a cell, by its offset in columns and rows.
struct CellStep {
  int dx;
  int dy;
  int cost;
};

// The steps in the one order that every search takes them: the four sides, then the four corners. For equal totals a
// search takes the newest first, so this order decides between ways of one cost. A cell's steps are kept as bits in
// this order (CellLayer::Steps).
inline constexpr std::array<CellStep, 8> kCellSteps{{
    {1, 0, kStraightStepCost},
    {-1, 0, kStraightStepCost},
    {0, 1, kStraightStepCost},
    {0, -1, kStraightStepCost},
    {1, 1, kDiagonalStepCost},
    {-1, 1, kDiagonalStepCost},
    {1, -1, kDiagonalStepCost},
    {-1, -1, kDiagonalStepCost},
}};

// Calls `step(index, dx, dy, bit, cost)` for the step kStep when it is among `open`, a set of bits in the order of
// kCellSteps.
template <std::size_t kStep>
[[gnu::always_inline]] inline void takeStep(std::uint8_t open, int stride, int index, auto& step) {
  constexpr CellStep kTaken = kCellSteps[kStep];
  constexpr std::uint8_t kBit = 1 << kStep;
  if ((open & kBit) != 0) step(index + kTaken.dy * stride + kTaken.dx, kTaken.dx, kTaken.dy, kBit, kTaken.cost);
}

// The same for every step among `open`, in their order.
template <std::size_t... kSteps>
[[gnu::always_inline]] inline void forEachStep(std::uint8_t open, int stride, int index, auto& step,
                                               std::index_sequence<kSteps...>) {
  (takeStep<kSteps>(open, stride, index, step), ...);
}

[[gnu::always_inline]] inline void forEachStep(std::uint8_t open, int stride, int index, auto& step) {
  forEachStep(open, stride, index, step, std::make_index_sequence<kCellSteps.size()>());
}

}  // namespace stockade
