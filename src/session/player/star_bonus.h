// What equipped lucky stars and the goddess's blessings add to an attribute.
#pragma once

#include <span>

#include "config/tables/stars.h"
#include "foundation/constants/stars.h"

namespace stockade {

// What player_t::addLuckyStarAttr gives. Empty for another player's units, which get no blessing either.
using StarEffects = std::span<const StarBonus>;

// The share that the three blessings add; the same for heroes, troops and buildings.
double getAttrByTy(int effect);

// Stars and blessings together, as a share and in percent. Neither is rounded.
double getStarAttrByType(StarEffects stars, StarEffect effect);
inline double addExtLuckyStarAttrLabel1(StarEffects stars, StarEffect effect) {
  return getStarAttrByType(stars, effect) * 100;
}

}  // namespace stockade
