// Points and placements in a model's space: x to the right of one who faces the model, y to its front, z up.
#pragma once

#include <cmath>
#include <numbers>

namespace stockade::art {

inline float sinDeg(double degrees) { return static_cast<float>(std::sin(degrees * std::numbers::pi / 180)); }
inline float cosDeg(double degrees) { return sinDeg(degrees + 90); }

// The constructors take any mix of number types, so that models can be written without suffixes.
struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(auto px, auto py) : x(static_cast<float>(px)), y(static_cast<float>(py)) {}
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(auto px, auto py, auto pz)
      : x(static_cast<float>(px)), y(static_cast<float>(py)), z(static_cast<float>(pz)) {}

  constexpr Vec3 operator+(Vec3 v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr Vec3 operator-(Vec3 v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
  constexpr float dot(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr Vec3 cross(Vec3 v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  Vec3 unit() const { return *this * (1 / (length() + 1e-20f)); }
};

// A space inside another: where its axes and its origin lie.
struct Placement {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, origin;

  constexpr Vec3 direction(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr Vec3 point(Vec3 p) const { return origin + direction(p); }
  constexpr Placement operator*(const Placement& inner) const {
    return {direction(inner.x), direction(inner.y), direction(inner.z), point(inner.origin)};
  }
};

}  // namespace stockade::art
