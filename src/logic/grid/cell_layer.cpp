#include "logic/grid/cell_layer.h"

#include <algorithm>
#include <cmath>

namespace stockade {

CellLayer::CellLayer(int width, int height)
    : width_(width), height_(height), marks_((width + 2) * (height + 2), kOutside), weights_(marks_.size()) {
  for (int y = 0; y < height; ++y) std::fill_n(marks_.begin() + indexOf({0, y}), width, Marks{0});
}

GridCell CellLayer::clamp(GridCell cell) const {
  return {std::clamp(cell.x, 0, width_ - 1), std::clamp(cell.y, 0, height_ - 1)};
}

void CellLayer::setBlocked(GridCell cell, bool blocked) {
  if (contains(cell)) setMark(cell, kBlocked, blocked);
}

void CellLayer::setWeight(GridCell cell, int weight) {
  if (!contains(cell)) return;
  weights_[indexOf(cell)] = weight;
  setMark(cell, kWall, weight > 0);
}

void CellLayer::setMark(GridCell cell, Marks mark, bool on) {
  ++revision_;
  Marks& marks = marks_[indexOf(cell)];
  marks = static_cast<Marks>(on ? marks | mark : marks & ~mark);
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
    const double columnTime = toColumn * spanY;
    const double rowTime = toRow * spanX;
    const bool crossesColumn = columnsLeft > 0 && (rowsLeft == 0 || columnTime <= rowTime);
    const bool crossesRow = rowsLeft > 0 && (columnsLeft == 0 || rowTime <= columnTime);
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
