#include "config/formulas/digging.h"

#include <algorithm>
#include <limits>

#include "config/tables/mine.h"

namespace stockade::calc {
namespace {

// Every five points spent raise the price of a point by five gems.
constexpr int kPointsPerStep = 5;
constexpr int kGemsPerStep = 5;
constexpr int kHeadStart = 3;

}  // namespace

double goldOfDig(int minerLevel, int townHallLevel) {
  return (0.01 * minerLevel + 1) * config::mine_townhall_config().at(townHallLevel).gold_value;
}

int digsForGold(int gold, double goldOfDig) { return gold / std::max(static_cast<int>(goldOfDig), 1) + 1; }

int gemsForPower(int points, long long spent) {
  long long gems = 0;
  for (int point = 0; point < points; ++point)
    gems += kGemsPerStep * ((spent + point + kHeadStart) / kPointsPerStep + 1);
  // A miner left with more power than the VIP level now gives (a trial that has ended) has spent less than nothing, and
  // points far enough below that cost less than nothing: a price below 0 would pay the player gems for digging. The
  // upper bound keeps a sum of many points within an int.
  return static_cast<int>(std::clamp<long long>(gems, 0, std::numeric_limits<int>::max()));
}

}  // namespace stockade::calc
