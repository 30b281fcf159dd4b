// Points, sizes and rectangles. On the board y goes up, and a rectangle is given by its lower left corner.
#pragma once

#include <cmath>

namespace stockade {

struct Point {
  double x = 0;
  double y = 0;

  constexpr Point operator+(Point other) const { return {x + other.x, y + other.y}; }
  constexpr Point operator-(Point other) const { return {x - other.x, y - other.y}; }
  constexpr Point operator-() const { return {-x, -y}; }
  constexpr Point operator*(double factor) const { return {x * factor, y * factor}; }
  // A divisor of 0 is not caught and gives infinities or NaN, so a caller that divides by a length
  // tests it first.
  constexpr Point operator/(double divisor) const { return {x / divisor, y / divisor}; }
  constexpr Point& operator+=(Point other) { return *this = *this + other; }
  constexpr Point& operator-=(Point other) { return *this = *this - other; }
  // Exact, with no tolerance: points that differ by a rounding are unequal.
  constexpr bool operator==(const Point&) const = default;

  double length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
  double width = 0;
  double height = 0;

  constexpr Size operator*(double factor) const { return {width * factor, height * factor}; }
  constexpr bool operator==(const Size&) const = default;

  // The point at these fractions of the width and the height.
  constexpr Point at(double fractionX, double fractionY) const { return {width * fractionX, height * fractionY}; }
  constexpr Point center() const { return at(0.5, 0.5); }
};

// The tests below rely on a width and height of 0 or more. With a negative width right() lies left
// of x, and no point is inside.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  constexpr bool operator==(const Rect&) const = default;

  constexpr Point origin() const { return {x, y}; }
  constexpr Size size() const { return {width, height}; }
  // For {2, 3, 4, 6} this is (2, 3) + (2, 3) = (4, 6).
  constexpr Point center() const { return origin() + size().center(); }
  constexpr double right() const { return x + width; }
  constexpr double top() const { return y + height; }

  // Edges count as inside.
  constexpr bool contains(Point point) const {
    return point.x >= x && point.x <= right() && point.y >= y && point.y <= top();
  }
  // Touching counts: {0, 0, 2, 2} and {2, 0, 2, 2} share just the edge x = 2, and 2 <= 2 lets them
  // intersect.
  constexpr bool intersects(const Rect& other) const {
    return x <= other.right() && other.x <= right() && y <= other.top() && other.y <= top();
  }
};

}  // namespace stockade
