// The experience and trophies that a battle's result is worth. The result screen shows them and the server books them.
#pragma once

#include "protocol/battle/battle_data.h"

namespace stockade {

// From the experience for the main hall; not rounded.
double experienceOfBattle(int mainHallExp, int stars, bool isHallDestroyed);

// The attacker's change, negative for a loss. The percentage is not rounded.
int cupsOfBattle(const BattleStakes& stakes, int stars, double damagePercent);

// What a defeat without any damage costs the attacker, who loses no more than it holds.
int cupsAtRisk(const BattleStakes& stakes);

// From so much destruction on, the defender gets two hours of shield, and four.
inline constexpr int kDamagedPercent = 40;
inline constexpr int kBadlyDamagedPercent = 90;

// A rate of the tables in percent: 1.15 is 115, although 1.15 * 100 falls short of it.
int wholePercent(double rate);

// Rounded up, and exact: a tenth of 30 is 3.
int amountAtRate(int amount, double rate);

// Each use of the offer to multiply a raid's loot makes the day's next one dearer.
int nextLootOfferPrice(int price, double rate);

}  // namespace stockade
