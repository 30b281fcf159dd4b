// How much a hit takes out of a collector or a storage.
#pragma once

#include <cmath>

namespace stockade {

// The same share of what is left as the hit takes of the hit points that are left; the last hit takes the rest.
// The quotient comes first: 29 of 50 hit points takes 57 of 100.
inline int CalcRobbedAmount(int amount, double damage, double hp) {
  return hp > 0 && damage < hp ? static_cast<int>(std::floor(amount * (damage / hp))) : amount;
}

}  // namespace stockade
