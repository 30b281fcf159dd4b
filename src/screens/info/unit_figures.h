// What the panels tell about a troop or a spell.
#pragma once

#include "config/tables/army.h"
#include "screens/info/panel_parts.h"

namespace stockade {

// The row before the type's first missing level, among the first hundred.
const ArmyRow& getArmyMaxLevelConfig(int unitType);

// With `next`, they show the gains.
std::vector<Attribute> unitAttributes(const ArmyRow& unit, const ArmyRow* next);

// In two columns, and in one.
std::vector<FactRow> troopFacts(const ArmyRow& troop, StarEffects stars);
std::vector<FactRow> spellFacts(const ArmyRow& spell);

}  // namespace stockade
