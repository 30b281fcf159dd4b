#include "logic/battle/spoils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stockade {
namespace {

// Up to so many trophies a defeat costs by the attacker's own stake.
constexpr int kBeginnersCups = 100;

constexpr int kLootOfferRise = 5;

double exactCups(const BattleStakes& stakes, int stars, double percent) {
  if (stars > 0) return std::max(1.0 * stars * stakes.winCup / 3, percent / 100 * stakes.winCup);
  if (stakes.attackerCup > kBeginnersCups) return -(1 - percent / 100) * stakes.defenderWinCup;
  return std::min(-1.0 * stakes.loseCup / 3, -(1 - percent / 50) * stakes.loseCup);
}

}  // namespace

double experienceOfBattle(int mainHallExp, int stars, bool isHallDestroyed) {
  if (stars == 1) return mainHallExp * (isHallDestroyed ? 1.1 : 0.1);
  if (stars == 2) return mainHallExp * 1.2;
  return stars == 3 ? mainHallExp * 1.4 : 0;
}

int cupsOfBattle(const BattleStakes& stakes, int stars, double damagePercent) {
  return static_cast<int>(std::floor(exactCups(stakes, stars, damagePercent) + 0.5));  // -7.5 gives -7.
}

int cupsAtRisk(const BattleStakes& stakes) {
  // Nobody has fewer than no trophies, so a chief loses at most those held.
  return std::min(-cupsOfBattle(stakes, 0, 0), std::max(stakes.attackerCup, 0));
}

int wholePercent(double rate) { return static_cast<int>(std::lround(rate * 100)); }

int amountAtRate(int amount, double rate) {
  const double exact = std::ceil(1.0 * amount * wholePercent(rate) / 100);
  return static_cast<int>(std::min<double>(exact, std::numeric_limits<int>::max()));
}

int nextLootOfferPrice(int price, double rate) { return static_cast<int>(kLootOfferRise * rate + price); }

}  // namespace stockade
