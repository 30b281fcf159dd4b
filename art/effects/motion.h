// Curves of time and small geometry for effects. y is down.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "paint/canvas.h"

namespace stockade::art::fx {

inline constexpr double kTurn = 2 * std::numbers::pi;
// A circle on the ground is this much flatter than it is wide, as a map tile is.
inline constexpr double kGroundSquash = 0.75;

constexpr Xy operator+(Xy a, Xy b) { return {a.x + b.x, a.y + b.y}; }
constexpr Xy operator*(Xy a, double factor) { return {a.x * factor, a.y * factor}; }

// Angles are in turns, clockwise from the right.
inline Xy polar(double turns, double radius) {
  return {radius * std::cos(turns * kTurn), radius * std::sin(turns * kTurn)};
}
inline Xy onGround(double turns, double radius) {
  const Xy point = polar(turns, radius);
  return {point.x, point.y * kGroundSquash};
}

// 0 until `from`, 1 from `to` on.
constexpr double during(double t, double from, double to) { return std::clamp((t - from) / (to - from), 0.0, 1.0); }
constexpr double fadeFrom(double t, double from) { return 1 - during(t, from, 1); }
constexpr double slowing(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
// Goes a little past 1 and settles.
constexpr double popping(double t) { return 1 + 2.7 * (t - 1) * (t - 1) * (t - 1) + 1.7 * (t - 1) * (t - 1); }
// 0 at both ends and 1 in the middle.
inline double swell(double t) { return std::sin(std::clamp(t, 0.0, 1.0) * kTurn / 2); }
inline double wave(double turns) { return std::sin(turns * kTurn); }
inline double wrapped(double t) { return t - std::floor(t); }

// Something thrown from the origin that is `height` up half way and has come down at `landing` when t is 1.
constexpr Xy thrown(Xy landing, double height, double t) { return landing * t + Xy{0, -4 * height * t * (1 - t)}; }

}  // namespace stockade::art::fx
