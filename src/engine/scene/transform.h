// The board, anchors, and the affine maps between the spaces of nodes.
#pragma once

#include "foundation/geometry.h"

namespace stockade {

// The world, in points. The window shows exactly this, whatever its size.
inline constexpr Size kBoard{1024, 768};

// Anchors, as fractions of a node's size.
namespace anchor {
inline constexpr Point kTopLeft{0, 1}, kTop{0.5, 1}, kTopRight{1, 1};
inline constexpr Point kLeft{0, 0.5}, kCenter{0.5, 0.5}, kRight{1, 0.5};
inline constexpr Point kBottomLeft{0, 0}, kBottom{0.5, 0}, kBottomRight{1, 0};
}  // namespace anchor

// Maps (x, y) to x * xAxis + y * yAxis + origin.
struct Transform {
  Point xAxis{1, 0};
  Point yAxis{0, 1};
  Point origin;

  // Scales, then turns clockwise, about the origin.
  static Transform turned(double degrees, double scaleX, double scaleY);

  constexpr Point apply(Point point) const {
    return {xAxis.x * point.x + yAxis.x * point.y + origin.x, xAxis.y * point.x + yAxis.y * point.y + origin.y};
  }
  // The upright box around the mapped rectangle.
  Rect apply(const Rect& rect) const;

  // The map that applies `inner` first and then this one.
  constexpr Transform operator*(const Transform& inner) const {
    return {xAxis * inner.xAxis.x + yAxis * inner.xAxis.y, xAxis * inner.yAxis.x + yAxis * inner.yAxis.y,
            apply(inner.origin)};
  }

  // A map that flattens the plane has no inverse; its stand-in sends every point far off the board.
  Transform inverse() const;
};

// The common part of two rectangles; without one, a rectangle of no width or no height.
Rect intersection(const Rect& a, const Rect& b);

}  // namespace stockade
