#include "logic/components/production_count.h"

#include <cmath>

namespace stockade {
namespace {

constexpr double kSecondsPerHour = 3600;
// Far below the smallest fraction of a second that a sum of unit times can end on, which is one in 3600 × a rate of
// some thousands an hour, and far above the rounding error of such a sum.
constexpr double kRoundingError = 1e-6;

}  // namespace

double unitTimeOf(int perHour, double speed) { return kSecondsPerHour / (perHour * speed); }

int countOneSecond(ProductionCount& count, double unitTime) {
  count.unspent += 1;
  const int units = static_cast<int>(count.unspent / unitTime);
  if (units > 0) {
    count.unspent -= units * unitTime;
    count.spent += units * unitTime;
  }
  return units;
}

int reportedSeconds(double spent) { return static_cast<int>(std::floor(spent + kRoundingError)); }

}  // namespace stockade
