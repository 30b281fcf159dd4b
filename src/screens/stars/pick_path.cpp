/*
 * Lays out the two-row booth and samples a parabola from it to the bag at equal horizontal steps.
 * The same call fills the start table, so offsetFor needs a path made by through. Slots, points
 * and starts count from 1.
 */
#include "screens/stars/pick_path.h"

#include <algorithm>
#include <cmath>

namespace stockade {
namespace {

constexpr Size kBox{916, 252};
constexpr double kColumnGap = kBox.width / 8 - 7;
constexpr double kFirstColumn = kBox.width * 0.08;
constexpr double kFirstRow = kBox.height * 0.8;
constexpr double kSecondRow = kBox.width / 10;
constexpr int kSlotsPerRow = 8;
constexpr int kStartSpacing = kPathSteps / 12;
// How far right of its first point a star may stand and still catch the curve.
constexpr double kReach = 50;

}  // namespace

Point boothSlotAt(int slot) {
  const bool first = slot <= kSlotsPerRow;
  return {kFirstColumn + kColumnGap * (first ? slot - 1 : slot - 1 - kSlotsPerRow), first ? kFirstRow : kSecondRow};
}

PickPath PickPath::through(Point bag) {
  const Point p1{kFirstColumn, kSecondRow};
  const Point p2{kFirstColumn + 4 * kColumnGap, -10};
  const Point p3 = bag;
  // Slope from p2 to the bag; a bag at the x of p1 or p2 would divide by zero.
  const double t = (p3.y - p2.y) / (p3.x - p2.x);
  const double a = (t - (p2.y - p1.y) / (p2.x - p1.x)) / (p3.x - p1.x);
  const double b = t - a * (p3.x + p2.x);
  const double c = p3.y - a * p3.x * p3.x - b * p3.x;
  const double step = (p3.x - p1.x) / kPathSteps;

  PickPath path;
  for (int i = 1; i <= kPathSteps; ++i) {
    const double x = p1.x + i * step;
    path.points[i] = {x, a * x * x + b * x + c};
  }
  path.points[kPathSteps] = p3;
  for (int i = 1; i <= kBoothSlots / 2; ++i) {
    // Upper slots start at 1, 7, 13, lower ones at 4, 10, 16; slot 8 would reach 43 and is held at
    // 40.
    path.starts[i] = std::min(2 * (i - 1) * kStartSpacing + 1, kPathSteps);
    path.starts[i + kBoothSlots / 2] = std::min((2 * (i - 1) + 1) * kStartSpacing + 1, kPathSteps);
  }
  return path;
}

int PickPath::offsetFor(const std::vector<int>& slots) const {
  const int count = static_cast<int>(slots.size());
  if (count == 0) return 0;
  // Slots 2, 5 and 7 give 7 - 3 = 4, hence entries 5 to 7.
  int offset = std::max(slots.back() - count, 0);
  const double beyond = boothSlotAt(slots.front()).x - points[starts[offset + 1]].x + kReach;
  if (beyond > 0) offset += static_cast<int>(std::ceil(beyond / kStartSpacing));
  // Keeps the last star's entry, offset + count, within 16.
  return std::min(offset, kBoothSlots - count);
}

}  // namespace stockade
