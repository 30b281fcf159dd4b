// Points and the diamond-shaped cells of the isometric map, in pixels; and fitting a picture into a box.
#pragma once

#include "foundation/geometry.h"

namespace stockade::tools {

// A convex quadrilateral, clockwise from its leftmost corner.
struct Diamond {
  Point left;
  Point top;
  Point right;
  Point bottom;

  bool operator==(const Diamond&) const = default;
};

// OnSide includes the points on a side's line beyond the cell.
enum class CellPlace { Inside = -1, OnSide = 0, Outside = 1 };

// How far `point` is above the line through `a` and `b`, or to the left of it when it is vertical.
double testPointAndLine(Point point, Point a, Point b);

// Within POINT_IN_CELL_PRECISION of a side counts as on it.
CellPlace isPointInCell(Point point, const Diamond& cell);
// Without that tolerance.
CellPlace isPointInCellEx(Point point, const Diamond& cell);

// Cells that only share a side do not intersect.
bool isTwoCellsIntersect(const Diamond& target, const Diamond& test);

// Snaps a point to the nearest corner or centre of the rectangles of size `cell` that tile the plane.
Point getSuitableCoord(Point point, Size cell);

// The ground footprint of a node `width` wide that stands centred on `position`.
Diamond getBottomRect(Point position, double width);
bool isPointInNode(Point position, double width, Point point);

// The largest uniform scale at which `content` fits into `box`.
double getSpriteScaleForFitSize(Size content, Size box);

}  // namespace stockade::tools
