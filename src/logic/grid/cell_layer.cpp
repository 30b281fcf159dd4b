/*
 * Keeps the marks and weights of the cells, and answers from them which steps, lines and journeys
 * are possible. Both setters go through setMark, which raises the revision and has the steps
 * around a changed cell measured again; setBlocked also extends or gives up the groups of joined
 * cells. Steps and groups are caches that const calls fill when needed, so a change that bypassed
 * the setters would leave them stale.
 */
#include "logic/grid/cell_layer.h"

#include "logic/grid/cell_steps.h"

#include <algorithm>
#include <cmath>

namespace stockade {

CellLayer::CellLayer(int width, int height)
    : width_(width), height_(height), marks_((width + 2) * (height + 2), kOutside), weights_(marks_.size()) {
  // Lifts the outside mark from the inner cells and leaves the rim. A 3 by 2 layer has 20 marks in
  // rows of 5, and its inner rows start at 6 and 11.
  for (int y = 0; y < height; ++y) std::fill_n(marks_.begin() + indexOf({0, y}), width, Marks{0});
}

GridCell CellLayer::clamp(GridCell cell) const {
  return {std::clamp(cell.x, 0, width_ - 1), std::clamp(cell.y, 0, height_ - 1)};
}

void CellLayer::setBlocked(GridCell cell, bool blocked) {
  if (!contains(cell)) return;
  const int index = indexOf(cell);
  const bool wasOpen = isOpen(index);
  setMark(cell, kBlocked, blocked);
  // Closing a cell can split its group, and links can only merge groups, so they are all given up.
  if (blocked && wasOpen) linksHold_ = false;
  if (!blocked && !wasOpen && linksHold_) {
    links_[index] = index;
    joinNeighbours(index);
  }
}

bool CellLayer::joins(GridCell from, GridCell to) const {
  if (!contains(from) || !contains(to) || !isOpen(indexOf(from)) || !isOpen(indexOf(to))) return false;
  if (!linksHold_) joinAll();
  return groupOf(indexOf(from)) == groupOf(indexOf(to));
}

void CellLayer::joinAll() const {
  links_.resize(marks_.size());
  for (int index = 0; index < indexCount(); ++index) links_[index] = index;
  // This needs a loop of its own: joining follows the neighbours' links, which must be set for
  // higher indexes too.
  for (int index = 0; index < indexCount(); ++index) {
    if (isOpen(index)) joinNeighbours(index);
  }
  linksHold_ = true;
}

// Diagonal steps need a free side as well, so the four sides are enough.
void CellLayer::joinNeighbours(int index) const {
  for (const int neighbour : {index - 1, index + 1, index - stride(), index + stride()}) {
    if (!isOpen(neighbour)) continue;
    const int mine = groupOf(index);
    const int theirs = groupOf(neighbour);
    // The lower root wins, so links lead to lower indexes and cannot form a ring: roots 14 and 27
    // join under 14.
    if (mine != theirs) links_[std::max(mine, theirs)] = std::min(mine, theirs);
  }
}

int CellLayer::groupOf(int index) const {
  while (links_[index] != index) index = links_[index] = links_[links_[index]];
  return index;
}

void CellLayer::setWeight(GridCell cell, int weight) {
  if (!contains(cell)) return;
  int& weighs = weights_[indexOf(cell)];
  oddWeights_ += (weight & 1) - (weighs & 1);
  weighs = weight;
  // Nothing lowers this again: a cell that goes from 8 to 3 leaves it at 8.
  heaviestWeight_ = std::max(heaviestWeight_, weight);
  setMark(cell, kWall, weight > 0);
}

void CellLayer::setMark(GridCell cell, Marks mark, bool on) {
  // Counted even where the marks stay the same, since a wall that goes from weight 4 to 7 keeps
  // its mark.
  ++revision_;
  const int index = indexOf(cell);
  Marks& marks = marks_[index];
  const Marks was = marks;
  marks = static_cast<Marks>(on ? marks | mark : marks & ~mark);
  if (marks == was) return;
  // A cell's steps depend on the marks of its eight neighbours. The rim has no steps of its own.
  for (std::vector<Steps>& steps : steps_) {
    if (steps.empty()) continue;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) steps[index + dy * stride() + dx].measured = false;
    }
  }
}

CellLayer::Steps CellLayer::stepsOutOf(int index, Marks avoided, Marks impassable) const {
  static_assert(kCellSteps[0].dx == 1 && kCellSteps[1].dx == -1 && kCellSteps[2].dy == 1 && kCellSteps[3].dy == -1 &&
                    kCellSteps[4].dx == 1 && kCellSteps[4].dy == 1 && kCellSteps[5].dx == -1 && kCellSteps[5].dy == 1 &&
                    kCellSteps[6].dx == 1 && kCellSteps[6].dy == -1 && kCellSteps[7].dx == -1 && kCellSteps[7].dy == -1,
                "the bits follow the order of the steps");
  const int south = stride();
  const auto at = [&](int offset) { return static_cast<Marks>(marks_[index + offset] & avoided); };
  const Marks east = at(1);
  const Marks west = at(-1);
  const Marks below = at(south);
  const Marks above = at(-south);
  Steps steps;
  std::uint8_t bit = 1;
  // A step past a corner keeps clear of both cells beside it.
  const auto take = [&](Marks marks, Marks beside) {
    if ((marks & impassable) == 0 && beside == 0) {
      steps.open |= bit;
      // Where walls are avoided but not impassable, a wall to the east sets bit 1 in both open and
      // marked, and closes the diagonals past it, bits 16 and 64.
      if (marks != 0) steps.marked |= bit;
    }
    bit <<= 1;
  };
  take(east, 0);
  take(west, 0);
  take(below, 0);
  take(above, 0);
  take(at(south + 1), east | below);
  take(at(south - 1), west | below);
  take(at(1 - south), east | above);
  take(at(-1 - south), west | above);
  return steps;
}

const CellLayer::Steps* CellLayer::allSteps(Marks avoided) const {
  std::vector<Steps>& steps = steps_[stepsKindOf(avoided)];
  // stepsAt indexes this table without sizing it, so allSteps must be called first for the same
  // kind of marks.
  if (steps.empty()) steps.resize(marks_.size());
  return steps.data();
}

bool CellLayer::isLineFree(Point from, Point to, Marks avoided) const {
  const GridCell first = cellAt(from);
  const GridCell last = cellAt(to);
  if (!contains(first) || !contains(last)) return false;

  const double spanX = std::abs(to.x - from.x);
  const double spanY = std::abs(to.y - from.y);
  const int stepX = to.x < from.x ? -1 : 1;
  const int stepY = to.y < from.y ? -stride() : stride();
  int columnsLeft = std::abs(last.x - first.x);
  int rowsLeft = std::abs(last.y - first.y);
  // How far along each axis the line has come when it next crosses into another column or row.
  double toColumn = to.x < from.x ? from.x - first.x : first.x + 1 - from.x;
  double toRow = to.y < from.y ? from.y - first.y : first.y + 1 - from.y;

  const auto isAvoided = [&](int index) { return (marks_[index] & avoided) != 0; };
  for (int index = indexOf(first); columnsLeft + rowsLeft > 0;) {
    // Compares toColumn / spanX with toRow / spanY, multiplied out so that an upright or level
    // line divides by nothing.
    const double columnTime = toColumn * spanY;
    const double rowTime = toRow * spanX;
    // Counting the borders left, rather than the length, ends the walk in the last cell despite
    // rounding.
    const bool crossesColumn = columnsLeft > 0 && (rowsLeft == 0 || columnTime <= rowTime);
    const bool crossesRow = rowsLeft > 0 && (columnsLeft == 0 || rowTime <= columnTime);
    // From (0.5, 0.5) to (2.5, 2.5) both borders are met at once, so cells (1, 0) and (0, 1) are
    // tested before (1, 1) is entered.
    if (crossesColumn && crossesRow && (isAvoided(index + stepX) || isAvoided(index + stepY))) return false;
    if (crossesColumn) {
      index += stepX;
      toColumn += 1;
      --columnsLeft;
    }
    if (crossesRow) {
      index += stepY;
      toRow += 1;
      --rowsLeft;
    }
    if (isAvoided(index)) return false;
  }
  return true;
}

}  // namespace stockade
