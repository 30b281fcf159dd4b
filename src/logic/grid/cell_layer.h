// The half-tile cells that ground units walk on: which are closed, which carry a wall, and what a straight line meets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"

namespace stockade {

// A square of a grid, by column and row: a tile or a half-tile cell, as the context says.
struct GridCell {
  int x = 0;
  int y = 0;

  auto operator<=>(const GridCell&) const = default;
};

// The cell that holds a point. Every step of every unit asks, so it rounds down without a call to std::floor.
constexpr GridCell cellAt(Point point) {
  const GridCell cut{static_cast<int>(point.x), static_cast<int>(point.y)};
  return {cut.x - (cut.x > point.x), cut.y - (cut.y > point.y)};
}

// The tile that holds a half-tile cell.
constexpr GridCell tileOfCell(GridCell cell) { return {cell.x >> 1, cell.y >> 1}; }

class CellLayer {
 public:
  // What a cell holds, as bits. A set of them says what a walker must keep out of.
  using Marks = std::uint8_t;
  static constexpr Marks kBlocked = 1;
  static constexpr Marks kWall = 2;
  static constexpr Marks kOutside = 4;

  CellLayer(int width, int height);

  bool contains(GridCell cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < width_ && cell.y < height_; }
  GridCell clamp(GridCell cell) const;

  // Cells outside the layer cannot be changed; they are blocked and weigh nothing.
  void setBlocked(GridCell cell, bool blocked);
  void setWeight(GridCell cell, int weight);
  bool isBlocked(GridCell cell) const { return !contains(cell) || (marks(indexOf(cell)) & kBlocked) != 0; }
  int weight(GridCell cell) const { return contains(cell) ? weights_[indexOf(cell)] : 0; }

  // Whether a straight line keeps out of the avoided marks. It may not squeeze between two cells that touch at a
  // corner either. The cell in which it starts is not tested, so that a walker can always leave.
  bool isLineFree(Point from, Point to, Marks avoided) const;

  // Changes whenever a cell does.
  int revision() const { return revision_; }

  // Whether a walker can get from one cell to the other round the blocks. Walls are no bar: they cost, but can be
  // crossed. Cells that open are joined up as they open; one that closes has all cells sorted out again when next
  // asked.
  bool joins(GridCell from, GridCell to) const;

  // Searches address cells by index. A rim of outside cells surrounds the layer, so every cell has eight neighbours.
  int stride() const { return width_ + 2; }
  int indexCount() const { return static_cast<int>(marks_.size()); }
  int indexOf(GridCell cell) const { return (cell.y + 1) * stride() + cell.x + 1; }
  GridCell cellOf(int index) const { return {index % stride() - 1, index / stride() - 1}; }
  Marks marks(int index) const { return marks_[index]; }
  int weightAt(int index) const { return weights_[index]; }
  // All of them by index, for searches that read thousands; valid until the next change.
  const Marks* allMarks() const { return marks_.data(); }
  const int* allWeights() const { return weights_.data(); }
  // At least what any cell weighs.
  int heaviestWeight() const { return heaviestWeight_; }
  bool weightsEven() const { return oddWeights_ == 0; }

  // The steps out of a cell that a walker may take, one bit each in the order of kCellSteps.
  struct Steps {
    std::uint8_t open = 0;    // Onto a cell that it can enter, without cutting the corner of one that it keeps out of.
    std::uint8_t marked = 0;  // Of those, the steps onto a cell that holds one of the marks that it keeps out of.
    bool measured = false;    // Since the cell or a neighbour last changed.
  };
  // For a walker who keeps out of `avoided` where it can, and cannot enter `impassable` at all.
  Steps stepsOutOf(int index, Marks avoided, Marks impassable) const;
  // The same by index for a walker who cannot enter what is outside nor, if it keeps out of them, blocks, as far as
  // they have been measured since the cells last changed; stepsAt measures the others.
  const Steps* allSteps(Marks avoided) const;
  Steps stepsAt(int index, Marks avoided) const {
    Steps& steps = steps_[stepsKindOf(avoided)][index];
    if (!steps.measured) {
      steps = stepsOutOf(index, avoided, impassableFor(avoided));
      steps.measured = true;
    }
    return steps;
  }

 private:
  void setMark(GridCell cell, Marks mark, bool on);
  static std::size_t stepsKindOf(Marks avoided) {
    return ((avoided & kBlocked) != 0 ? 1 : 0) | ((avoided & kWall) != 0 ? 2 : 0);
  }
  static Marks impassableFor(Marks avoided) { return kOutside | (avoided & kBlocked); }
  bool isOpen(int index) const { return (marks_[index] & (kBlocked | kOutside)) == 0; }
  void joinAll() const;
  void joinNeighbours(int index) const;
  int groupOf(int index) const;

  int width_;
  int height_;
  int revision_ = 0;
  int heaviestWeight_ = 0;
  int oddWeights_ = 0;  // Cells whose weight is odd.
  std::vector<Marks> marks_;
  std::vector<int> weights_;
  // By whether the walker keeps out of blocks and of walls; empty until first asked for, then measured cell by cell
  // as searches come to them.
  mutable std::array<std::vector<Steps>, 4> steps_;
  // Open cells that join up, as a forest: each cell links to another of its group, and the root to itself.
  mutable std::vector<int> links_;
  mutable bool linksHold_ = false;
};

}  // namespace stockade
