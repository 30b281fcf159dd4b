/*
 * Builds, applies and inverts the affine maps between the spaces of nodes, and finds the common
 * part of upright rectangles.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <numbers>

namespace stockade {

Transform Transform::turned(double degrees, double scaleX, double scaleY) {
  // Exact zeros off the diagonal, free of rounding, let the cover tests on nodes compare those
  // terms with 0.
  if (degrees == 0) return {{scaleX, 0}, {0, scaleY}, {}};
  const double radians = degrees * std::numbers::pi / 180;
  const double sine = std::sin(radians);
  const double cosine = std::cos(radians);
  return {Point{cosine, -sine} * scaleX, Point{sine, cosine} * scaleY, {}};
}

Rect Transform::apply(const Rect& rect) const {
  const Point corner = apply(rect.origin());
  const Point across = xAxis * rect.width;
  const Point up = yAxis * rect.height;
  // A negative product moves the lower left corner: width 10 with xAxis.x -2 gives across.x -20,
  // so the box starts 20 further left.
  return {corner.x + std::min(across.x, 0.0) + std::min(up.x, 0.0),
          corner.y + std::min(across.y, 0.0) + std::min(up.y, 0.0), std::abs(across.x) + std::abs(up.x),
          std::abs(across.y) + std::abs(up.y)};
}

Transform Transform::inverse() const {
  constexpr double kFarAway = -1e9;
  const double determinant = xAxis.x * yAxis.y - yAxis.x * xAxis.y;
  if (determinant == 0) return {{}, {}, {kFarAway, kFarAway}};
  Transform result{Point{yAxis.y, -xAxis.y} / determinant, Point{-yAxis.x, xAxis.x} / determinant, {}};
  // The origin is still zero inside this call, so the finished inverse sends `origin` to (0, 0).
  result.origin = -result.apply(origin);
  return result;
}

Rect intersection(const Rect& a, const Rect& b) {
  const double left = std::max(a.x, b.x);
  const double bottom = std::max(a.y, b.y);
  return {left, bottom, std::max(0.0, std::min(a.right(), b.right()) - left),
          std::max(0.0, std::min(a.top(), b.top()) - bottom)};
}

}  // namespace stockade
