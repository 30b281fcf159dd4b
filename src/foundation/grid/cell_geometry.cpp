/*
 * Tests points and diamond cells against each other by measuring how far a point lies from the
 * line of each side. testPointAndLine gives the signed distance, SideDepths turns the four signs
 * so that positive means inward, and place() makes one verdict of them. The overlap test of two
 * cells builds on that verdict for their corners. The remaining functions snap points, build
 * footprints and fit sizes.
 */
#include "foundation/grid/cell_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/constants/world.h"

namespace stockade::tools {
namespace {

// How far a point is on the inner side of each of a cell's sides.
struct SideDepths {
  SideDepths(Point point, const Diamond& cell)
      : upperLeft(-testPointAndLine(point, cell.left, cell.top)),
        upperRight(-testPointAndLine(point, cell.top, cell.right)),
        lowerRight(testPointAndLine(point, cell.bottom, cell.right)),
        lowerLeft(testPointAndLine(point, cell.left, cell.bottom)) {}

  CellPlace place(double tolerance) const {
    const std::array depths{upperLeft, upperRight, lowerRight, lowerLeft};
    if (std::ranges::min(depths) > tolerance) return CellPlace::Inside;
    const bool onSide = std::ranges::any_of(depths, [&](double depth) { return std::abs(depth) <= tolerance; });
    return onSide ? CellPlace::OnSide : CellPlace::Outside;
  }

  double upperLeft;
  double upperRight;
  double lowerRight;
  double lowerLeft;
};

Size boundsOf(const Diamond& cell) { return {cell.right.x - cell.left.x, cell.top.y - cell.bottom.y}; }

// Half the bounds back from their upper right corner: with left (0, 0), top (4, 2), right (8, 0)
// and bottom (4, -2) it is (8, 2) - (4, 2) = (4, 0).
Point centerOf(const Diamond& cell) { return Point{cell.right.x, cell.top.y} - boundsOf(cell).center(); }

bool cornersReachInto(const Diamond& target, const Diamond& test) {
  const std::array places{isPointInCell(test.left, target), isPointInCell(test.top, target),
                          isPointInCell(test.right, target), isPointInCell(test.bottom, target)};
  if (std::ranges::count(places, CellPlace::Inside) > 0) return true;
  if (std::ranges::count(places, CellPlace::OnSide) < std::ssize(places)) return false;

  // All corners lie on the sides' lines: the cells are the same, or neighbours.
  const Point apart = centerOf(target) - centerOf(test);
  const Size size = boundsOf(target);
  // Compares squared distances, with half the diagonal of the bounds as the limit. For cells 8 by
  // 4 the limit is (64 + 16) / 4 = 20: a neighbour across a side is (4, 2) away, which gives 20
  // and fails, while the same cell gives 0 and passes.
  return apart.x * apart.x + apart.y * apart.y < (size.width * size.width + size.height * size.height) / 4;
}

}  // namespace

double testPointAndLine(Point point, Point a, Point b) {
  if (a.x == b.x) return a.x - point.x;
  // Measured straight up, not at right angles to the line: for a (0, 0), b (4, 2) and the point
  // (2, 3) it is 3 - 0.5 * 2 = 2.
  return point.y - a.y - (b.y - a.y) / (b.x - a.x) * (point.x - a.x);
}

CellPlace isPointInCell(Point point, const Diamond& cell) {
  return SideDepths(point, cell).place(POINT_IN_CELL_PRECISION);
}

CellPlace isPointInCellEx(Point point, const Diamond& cell) {
  SideDepths depths(point, cell);
  // A vertical line is measured towards the left, but the inside of this side is to its right, so
  // the sign is turned. The upper right side needs the same; the other two already come out
  // positive inward.
  if (cell.left.x == cell.bottom.x) depths.lowerLeft = point.x - cell.left.x;
  if (cell.top.x == cell.right.x) depths.upperRight = cell.top.x - point.x;
  return depths.place(0);
}

bool isTwoCellsIntersect(const Diamond& target, const Diamond& test) {
  // Asked both ways, since a large cell around a small one has no corner inside it.
  return cornersReachInto(target, test) || cornersReachInto(test, target);
}

Point getSuitableCoord(Point point, Size cell) {
  const Point within{std::fmod(point.x, cell.width), std::fmod(point.y, cell.height)};
  const Point half{std::floor(cell.width / 2), std::floor(cell.height / 2)};
  const Point corner = point - within;
  // The middle half of the width goes to the centre, whatever the height. With cells 8 by 4, (13,
  // 5) lies (5, 1) within its cell and 2 <= 5 <= 6, so it snaps to (8, 4) + (4, 2) = (12, 6).
  if (within.x >= half.x / 2 && within.x <= half.x * 1.5) return corner + half;
  return corner + Point{within.x < half.x / 2 ? 0 : cell.width, within.y < half.y ? 0 : cell.height};
}

Diamond getBottomRect(Point position, double width) {
  const Point center{std::floor(position.x), std::floor(position.y)};
  const Point across{std::floor(width / 2), 0};
  const Point up{0, std::floor(width * OBJ_CELL_HEIGHT / OBJ_CELL_WIDTH / 2)};
  return {center - across, center + up, center + across, center - up};
}

bool isPointInNode(Point position, double width, Point point) {
  return isPointInCellEx(point, getBottomRect(position, width)) != CellPlace::Outside;
}

double getSpriteScaleForFitSize(Size content, Size box) {
  // The tighter side decides: 200 by 100 in a box of 100 by 100 gives min(0.5, 1) = 0.5. Neither
  // side of `content` may be 0.
  return std::min(box.width / content.width, box.height / content.height);
}

}  // namespace stockade::tools
