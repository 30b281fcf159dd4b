// The experience and trophies that a battle's result is worth. The result screen shows them and the server books them.
#pragma once

#include "protocol/battle/battle_data.h"

namespace stockade {

// From the experience for the main hall; not rounded.
double experienceOfBattle(int mainHallExp, int stars, bool isHallDestroyed);

// The attacker's change, negative for a loss. The percentage is not rounded.
int cupsOfBattle(const BattleStakes& stakes, int stars, double damagePercent);

}  // namespace stockade
