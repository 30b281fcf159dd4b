/*
 * Converts an action's damage and loot to and from the flagged whole numbers of the wire. For
 * damage the flag carries the sign and the value its size. The action's layout calls properties()
 * and loot() both when writing and when reading, and the setters only when reading.
 */
#include "protocol/battle/replay_action.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants/world.h"

namespace stockade {
namespace {

constexpr double kPercent = 100;

// Drops the sign and any fraction, so -12.7 gives 12. The cap comes before the cast, because
// casting a double beyond int's range is undefined.
int magnitude(double value) { return static_cast<int>(std::min<double>(std::abs(value), INT32_MAX)); }

}  // namespace

// An effect that is not set gives no entry, while one set to 0 gives an ADD entry of 0.
std::vector<BattleProperty> TargetEffect::properties() const {
  std::vector<BattleProperty> properties;
  if (hp) properties.push_back({*hp >= 0 ? BATTLE_PROP_TYPE_HP_ADD : BATTLE_PROP_TYPE_HP_REDUCE, magnitude(*hp)});
  if (attack_mod) {
    // Rounded, since 0.29 * 100 lies just below 29.
    properties.push_back({*attack_mod >= 0 ? BATTLE_PROP_TYPE_ATTACK_ADD : BATTLE_PROP_TYPE_ATTACK_REDUCE,
                          magnitude(std::round(*attack_mod * kPercent))});
  }
  return properties;
}

void TargetEffect::setProperties(const std::vector<BattleProperty>& properties) {
  for (const auto& [flag, whole] : properties) {
    // As a double, the value can be negated without overflow, even the lowest int.
    const double value = whole;
    if (flag == BATTLE_PROP_TYPE_HP_ADD) hp = value;
    if (flag == BATTLE_PROP_TYPE_HP_REDUCE) hp = -value;
    if (flag == BATTLE_PROP_TYPE_ATTACK_ADD) attack_mod = value / kPercent;
    // A value of 15 becomes -0.15.
    if (flag == BATTLE_PROP_TYPE_ATTACK_REDUCE) attack_mod = -value / kPercent;
  }
}

std::vector<BattleProperty> replayAction::loot() const {
  std::vector<BattleProperty> loot{{BATTLE_PROP_TYPE_GOLD_ADD, robbedGold},
                                   {BATTLE_PROP_TYPE_ELIXIR_ADD, robbedElixir},
                                   {BATTLE_PROP_TYPE_DELIXIR_ADD, robbedDarkElixir}};
  // Resources without loot are left out: 500 gold, 0 elixir and 20 dark elixir give two entries.
  std::erase_if(loot, [](const BattleProperty& entry) { return entry.value <= 0; });
  return loot;
}

// A resource without an entry keeps its value, 0 in a fresh action, which matches what loot()
// leaves out.
void replayAction::setLoot(const std::vector<BattleProperty>& loot) {
  for (const auto& [flag, value] : loot) {
    if (flag == BATTLE_PROP_TYPE_GOLD_ADD) robbedGold = value;
    if (flag == BATTLE_PROP_TYPE_ELIXIR_ADD) robbedElixir = value;
    if (flag == BATTLE_PROP_TYPE_DELIXIR_ADD) robbedDarkElixir = value;
  }
}

}  // namespace stockade
