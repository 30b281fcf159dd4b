// The curve along which picked stars fly from the booth into the star bag, and where on it each star starts, so that
// stars that leave together arrive one after another.
#pragma once

#include <array>
#include <vector>

#include "foundation/geometry.h"

namespace stockade {

inline constexpr int kBoothSlots = 16;
inline constexpr int kPathSteps = 40;

// Of a booth whose slots lie as the divination screen draws them, counted from 1.
Point boothSlotAt(int slot);

struct PickPath {
  std::array<Point, kPathSteps + 1> points{};  // 1 to 40; the last is the bag.
  std::array<int, kBoothSlots + 1> starts{};   // 1 to 16: points at which the stars begin.

  // A parabola from the second row's first slot, under the booth's middle, to the bag.
  static PickPath through(Point bag);
  // The first start entry, less one, for picked stars in these slots, lowest first.
  int offsetFor(const std::vector<int>& slots) const;
};

}  // namespace stockade
