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

// Ending the repair of a raid's ruins now, with this many seconds left of the longest: a few gems a started minute, up
// to a cap.
int calGemByRepair(int secondsLeft);
// Ending a hero's rest now, with this many seconds of it left and the VIP level's share of them taken off.
int calGemByRest(double secondsLeft, double reducedShare);

}  // namespace stockade::global
