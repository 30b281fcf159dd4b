// What time and resources cost in gems. Everything that shows or charges such a price asks here.
#pragma once

#include <span>

namespace stockade::global {

struct GemPricePoint {
  double value;
  double gems;
};

// The price on a curve of two or more points in ascending order, rounded half up; the last segment runs on for ever.
// Only exactly nothing is free.
int calcGemByValue(double value, std::span<const GemPricePoint> curve);

int calGemByTime(double seconds);
int calGemByResource(double goldOrElixir);
int calGemByDarkElixir(double amount);

}  // namespace stockade::global
