/*
 * Turns seconds and resources into whole gems. Times and amounts are interpolated between the
 * points of a table by calcGemByValue, while repairs and rests are charged at a flat rate. Nothing
 * is kept between calls, so a price depends on the arguments and the constants here alone.
 */
#include "config/formulas/gem_prices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stockade::global {
namespace {

constexpr GemPricePoint gem_time_list_new[] = {{60, 1}, {3600, 20}, {86400, 260}, {604800, 1000}};

constexpr GemPricePoint gem_resource_list_new[] = {{100, 1},      {1000, 5},      {10000, 25},
                                                   {100000, 125}, {1000000, 600}, {10000000, 3000}};

constexpr GemPricePoint gem_dark_resource_list_new[] = {{1, 1},      {10, 5},      {100, 25},
                                                        {1000, 125}, {10000, 600}, {100000, 3000}};

constexpr int kRepairGemsPerMinute = 2;
constexpr int kRepairMostGems = 20;
constexpr double kRestSecondsPerGem = 80;

}  // namespace

int calcGemByValue(double value, std::span<const GemPricePoint> curve) {
  if (value == 0) return 0;
  if (value <= curve.front().value) return static_cast<int>(curve.front().gems);

  // The search stops short of the last point, so a value beyond the curve lands on that point and
  // extends the last segment. Starting at the second point keeps upper[-1] valid. For 1800
  // seconds, 1740 / (3540 / 19) + 1 is about 10.3, so 10 gems.
  const auto upper = std::find_if(curve.begin() + 1, curve.end() - 1, [&](auto point) { return point.value >= value; });
  const GemPricePoint& lower = upper[-1];
  const double slope = (upper->value - lower.value) / (upper->gems - lower.gems);
  const double gems = std::floor((value - lower.value) / slope + lower.gems + 0.5);
  // A huge value would overflow the cast, so the price stops at the largest int.
  return static_cast<int>(std::fmin(gems, std::numeric_limits<int>::max()));
}

int calGemByTime(double seconds) { return calcGemByValue(seconds, gem_time_list_new); }

int calGemByResource(double goldOrElixir) { return calcGemByValue(goldOrElixir, gem_resource_list_new); }

int calGemByDarkElixir(double amount) { return calcGemByValue(amount, gem_dark_resource_list_new); }

// A started minute counts in full: 61 seconds make 2 minutes and 4 gems, and from 541 seconds on
// the cap of 20 holds.
int calGemByRepair(int secondsLeft) {
  return secondsLeft > 0 ? std::min(kRepairMostGems, kRepairGemsPerMinute * ((secondsLeft - 1) / 60 + 1)) : 0;
}

// 400 seconds with a share of 0.25 leave 300, and 300 / 80 rounds up to 4 gems.
int calGemByRest(double secondsLeft, double reducedShare) {
  return std::max(0, static_cast<int>(std::ceil(secondsLeft * (1 - reducedShare) / kRestSecondsPerGem)));
}

}  // namespace stockade::global
