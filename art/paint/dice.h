// Repeatable chance, so that every machine bakes the same pictures and sounds.
#pragma once

#include <cstdint>

namespace stockade::art {

constexpr uint32_t scramble(uint32_t x) {
  x = (x ^ x >> 16) * 0x7feb352dU;
  x = (x ^ x >> 15) * 0x846ca68bU;
  return x ^ x >> 16;
}

// A number from 0 to 1 that depends only on the arguments.
constexpr float cellNoise(int x, int y = 0, int z = 0) {
  return static_cast<float>(scramble(x * 0x9e3779b1U + scramble(y * 0x85ebca77U + scramble(z + 1U))) >> 8) / (1 << 24);
}

// Smooth noise from 0 to 1 with features about one unit wide.
constexpr float smoothNoise(float x, float y, int seed = 0) {
  const int column = static_cast<int>(x) - (x < 0), row = static_cast<int>(y) - (y < 0);
  const auto ease = [](float t) { return t * t * (3 - 2 * t); };
  const float u = ease(x - column), v = ease(y - row);
  const auto across = [&](int r) { return cellNoise(column, r, seed) * (1 - u) + cellNoise(column + 1, r, seed) * u; };
  return across(row) * (1 - v) + across(row + 1) * v;
}

// A seeded sequence. Draw one number per statement or braced list: the order of call arguments is not fixed.
class Dice {
 public:
  explicit Dice(int seed) : seed_(seed) {}

  float between(float low, float high) { return low + (high - low) * cellNoise(rolls_++, seed_); }
  int below(int count) { return static_cast<int>(between(0, 1) * count); }

 private:
  int seed_;
  int rolls_ = 0;
};

}  // namespace stockade::art
