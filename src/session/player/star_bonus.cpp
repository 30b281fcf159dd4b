/*
 * Adds up what lucky stars and blessings give to one attribute. The table below leads from an
 * effect to a wish slot and a place in that wish's row, where the value is read.
 */
#include "session/player/star_bonus.h"

#include <algorithm>
#include <cmath>

#include "config/tables/heroes.h"
#include "session/whereabouts.h"

namespace stockade {
namespace {

// A blessing's effects count by their place in its row, whatever type they name.
struct BlessingSource {
  StarEffect effect;
  int slot;
  std::size_t place;
};

constexpr BlessingSource kBlessingSources[] = {
    {STAR_EFFECT_DAMAGE_VALUE, 1, 0}, {STAR_EFFECT_DAMAGE_SPEED, 1, 1}, {STAR_EFFECT_DEFENSE_VALUE, 2, 0},
    {STAR_EFFECT_HEALTH_POINT, 2, 1}, {STAR_EFFECT_MOVE_SPEED, 3, 0},
};

}  // namespace

double getAttrByTy(int effect) {
  const auto source = std::ranges::find(kBlessingSources, effect, &BlessingSource::effect);
  // An effect outside the table, an empty slot, an unknown wish or a row too short each add 0.
  if (source == std::end(kBlessingSources)) return 0;
  const auto wish = global::homeData.tWish.find(source->slot);
  if (wish == global::homeData.tWish.end()) return 0;
  const WishRow* row = config::wish_config().find(wish->second.WishId);
  if (!row || source->place >= row->effect.size()) return 0;
  const double value = row->effect[source->place].nValue.value_or(0);
  // Only the size of a speed value counts, so -0.2 adds 0.2.
  return effect == STAR_EFFECT_DAMAGE_SPEED ? std::abs(value) : value;
}

double getStarAttrByType(StarEffects stars, StarEffect effect) {
  const auto entry = std::ranges::find(stars, effect, &StarBonus::effectType);
  // A blessing counts only on top of a star entry for the same effect; without one the result is
  // 0.
  return entry == stars.end() ? 0 : entry->effectRatio + getAttrByTy(effect);
}

}  // namespace stockade
