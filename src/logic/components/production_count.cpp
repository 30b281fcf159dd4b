/*
 * Turns counted seconds into whole units and carries the unused part over to the next call.
 */
#include "logic/components/production_count.h"

#include <cmath>

namespace stockade {
namespace {

constexpr double kSecondsPerHour = 3600;

}  // namespace

double unitTimeOf(int perHour, double speed) { return kSecondsPerHour / (perHour * speed); }

int countOneSecond(ProductionCount& count, double unitTime) {
  count.unspent += 1;
  // With 0.4 left over and 0.5 a unit, 1.4 makes 2 units and leaves 0.4.
  const int units = static_cast<int>(count.unspent / unitTime);
  if (units > 0) {
    count.unspent -= units * unitTime;
    count.spent += units * unitTime;
    count.made += units;
  }
  return units;
}

int reportedSeconds(double spent) { return static_cast<int>(std::lround(spent)); }

}  // namespace stockade
