/*
 * Works out the figures, texts and unit counts that a building's panel shows, from the config
 * rows, the building's own record and the player's totals. The present bars read the live
 * building, while the upgrade bars compare three config rows: this level, the top level and the
 * next. Both go through gold, housing and combat figures in the same order and leave out what is
 * zero, so the kind of building decides which bars appear. Nothing is remembered between calls, so
 * a caller that wants fresh figures asks again.
 */
#include "screens/info/building_figures.h"

#include <algorithm>
#include <cmath>

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "session/player/player.h"
#include "village/land/land.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Combat figures stand in the army table, not in the building's row. Null when the id has no row
// there, so callers must check.
const ArmyRow* bodyOf(const BuildingRow& row) { return config::army_config().find(row.army_id); }

// Goes by the row's own `max_level`, and falls back to the row itself, so that a bar always has
// something to be measured against.
const BuildingRow& topRowOf(const BuildingRow& row) {
  const BuildingRow* top = global::building_level_config(row.sub_type, row.max_level);
  return top ? *top : row;
}

// No gold entry counts as 0, which the callers below read as "no such bar".
double goldOf(const ResourceMap& amounts) { return amounts.gold.value_or(0); }

// `figure` picks the column. A building without an army row gives 0, and so gets no combat bars.
double bodyFigure(const BuildingRow& row, int ArmyRow::*figure) {
  const ArmyRow* body = bodyOf(row);
  return body ? body->*figure : 0;
}

struct CombatBar {
  AttrBarType type;
  int ArmyRow::*figure;
};

// The order here is the order of the bars in the panel.
constexpr CombatBar kCombatBars[] = {{BUILDING_ATTR_BAR_HITPOINT, &ArmyRow::hp},
                                     {BUILDING_ATTR_BAR_DAMAGE_SECOND, &ArmyRow::damage},
                                     {BUILDING_ATTR_BAR_DEFENSE_VALUE, &ArmyRow::defense}};

// The castle and the other housing read the player's totals, so two buildings of the latter kind
// show the same bar. A spell factory counts what it holds itself.
Attribute housingAttribute(const obj_t& building) {
  const double space = building.configData->housing_space;
  if (building.is(ALLIANCE_CASTLE_TYPE)) {
    return {BUILDING_ATTR_BAR_TROOP_CAPACITY, static_cast<double>(g_mainPlayer.castleArmyCapacity_), space};
  }
  if (building.is(SPELLFACTORY_TYPE)) {
    double stored = 0;
    for (const UnitEntry& entry : building.data().unit) stored += entry.unit_storedcount;
    return {BUILDING_ATTR_BAR_SPELL_CAPACITY, stored, space};
  }
  return {BUILDING_ATTR_BAR_TROOP_CAPACITY, static_cast<double>(g_mainPlayer.usedPopulation_),
          static_cast<double>(g_mainPlayer.maxPopulation_)};
}

std::string rangeText(const ArmyRow& weapon) {
  if (weapon.min_attack_range <= 0) return shownNumber(weapon.attack_range);
  // Puts the two in order, so 9 and 3 read "3~9". std::minmax returns references, here into
  // `weapon`; temporaries passed to it would dangle.
  const auto [nearest, furthest] = std::minmax(weapon.min_attack_range, weapon.attack_range);
  return formatText("%d~%d", nearest, furthest);
}

std::string damageTypeText(int damageType) {
  switch (damageType) {
    case DAMAGE_SINGLE:
      return text("damageTypeSingle");
    case DAMAGE_RANGE:
      return text("damageTypeAre");
    case DAMAGE_UPSPRING:
      return text("damageTypeSpring");
    default:
      return text("damageTypeSpell");
  }
}

std::string preferredTargetText(const ArmyRow& weapon) {
  if (!isTroopType(weapon.prefered_target)) return text("anyTargets");
  const double factor = weapon.prefered_target_damage_mod;
  // The name is taken from the level 1 row. A factor of 1 or less adds nothing to it.
  return config::getArmyConfig(weapon.prefered_target, 1).name + (factor > 1 ? text("damageRatio", factor) : "");
}

}  // namespace

// A row is returned after `rowAt` has been called again, so the pointers it gives must stay valid.
// With levels 1 to 3 present, the call for 4 ends the search and the row of 3 is returned.
const BuildingRow* lastLevelRow(const std::function<const BuildingRow*(int level)>& rowAt) {
  constexpr int kLevelsLookedAt = 100;
  const BuildingRow* last = nullptr;
  for (int level = 1; level <= kLevelsLookedAt; ++level) {
    const BuildingRow* row = rowAt(level);
    if (!row) return last;
    last = row;
  }
  return nullptr;
}

const BuildingRow* getMaxLevelConfig(int subType) {
  return lastLevelRow([subType](int level) { return global::building_level_config(subType, level); });
}

std::vector<Attribute> presentAttributes(const obj_t& building) {
  const BuildingRow& row = *building.configData;
  const objData& record = building.data();
  std::vector<Attribute> bars;
  if (goldOf(row.max_stored) != 0) {
    bars.push_back({BUILDING_ATTR_BAR_GOLD_CAPACITY, static_cast<double>(record.gold_stored), goldOf(row.max_stored)});
  }
  if (goldOf(row.resource_max) != 0) {
    bars.push_back(
        {BUILDING_ATTR_BAR_GOLD_CAPACITY, static_cast<double>(record.producted_resource), goldOf(row.resource_max)});
    // Null here means that the search found no usable top, and production is then measured against
    // its own level.
    const BuildingRow* top = getMaxLevelConfig(row.sub_type);
    bars.push_back({BUILDING_ATTR_BAR_GOLD_PRODUCTION, goldOf(row.resource_per_hour),
                    goldOf((top ? *top : row).resource_per_hour)});
  }
  if (row.housing_space != 0) bars.push_back(housingAttribute(building));
  for (const auto& [type, figure] : kCombatBars) {
    // Nothing is hurt at home, so the hit points are always full.
    const BuildingRow& measure = type == BUILDING_ATTR_BAR_HITPOINT ? row : topRowOf(row);
    // The present level decides whether the bar appears. A damage of 40 with 100 at the top level
    // gives 40 of 100.
    if (bodyFigure(row, figure) != 0) bars.push_back({type, bodyFigure(row, figure), bodyFigure(measure, figure)});
  }
  return bars;
}

std::vector<Attribute> upgradeAttributes(const BuildingRow& row, const BuildingRow& next) {
  std::vector<Attribute> bars;
  // `of` reads one figure from a row, and is applied to this level, the top level and the next, in
  // that order.
  const auto addWhen = [&](bool shown, AttrBarType type, const auto& of) {
    if (shown) bars.push_back({type, of(row), of(topRowOf(row)), of(next)});
  };
  // Tests this level alone: a figure of 0 now gets no bar, even if the next level has one.
  const auto add = [&](AttrBarType type, const auto& of) { addWhen(of(row) != 0, type, of); };
  add(BUILDING_ATTR_BAR_GOLD_CAPACITY, [](const BuildingRow& level) { return goldOf(level.max_stored); });
  // A collector's production shows beside its capacity, whatever it makes now.
  const bool collects = goldOf(row.resource_max) != 0;
  addWhen(collects, BUILDING_ATTR_BAR_GOLD_CAPACITY,
          [](const BuildingRow& level) { return goldOf(level.resource_max); });
  addWhen(collects, BUILDING_ATTR_BAR_GOLD_PRODUCTION,
          [](const BuildingRow& level) { return goldOf(level.resource_per_hour); });
  add(row.sub_type == SPELLFACTORY_TYPE ? BUILDING_ATTR_BAR_SPELL_CAPACITY : BUILDING_ATTR_BAR_TROOP_CAPACITY,
      [](const BuildingRow& level) -> double { return level.housing_space; });
  for (const CombatBar& bar : kCombatBars) {
    add(bar.type, [&bar](const BuildingRow& level) { return bodyFigure(level, bar.figure); });
  }
  return bars;
}

Ref<Node> addDefenceObjInfo(const BuildingRow& row) {
  const ArmyRow* weapon = bodyOf(row);
  if (!weapon || row.sub_type == ALLIANCE_CASTLE_TYPE) return nullptr;
  FactRow reach;
  FactRow aims;
  if (weapon->attack_range > 0) reach.push_back({text("defenceAttackRange"), rangeText(*weapon)});
  if (weapon->damage_type > 0) {
    reach.push_back({text("ui_getBuildingInfoLayer_t_attackInfo_damageType"), damageTypeText(weapon->damage_type)});
  }
  constexpr TargetWords kWords{"ui_hero_attribute_attack_target_air", "ui_hero_attribute_attack_target_ground",
                               "anyTargets"};
  if (const auto targets = targetsText(*weapon, kWords)) {
    aims.push_back({text("ui_getBuildingInfoLayer_t_attackInfo_targets"), *targets});
  }
  if (weapon->attack_range > 0) aims.push_back({text("preferedTarget"), preferredTargetText(*weapon)});
  constexpr double kFactText = 20;
  return factTable({reach, aims}, 2, {kPanelWidth - 60, 44}, kFactText);
}

// Adds up all buildings of this type on the land: 10 of a troop in one and 5 in another give 15.
// The map keeps the result in ascending order of type.
std::vector<ShownUnits> getAllUnits(const obj_t& building) {
  const bool spells = building.is(SPELLFACTORY_TYPE);
  std::map<int, int> counts;
  for (const obj_t* house : building.land().objects().getBuildingsByType(building.getBuildingType())) {
    for (const UnitEntry& entry : spells ? house->data().unit : house->data().extra_unit) {
      counts[entry.unit_type] += spells ? entry.unit_storedcount : entry.unit_count;
    }
  }
  std::vector<ShownUnits> units;
  for (const auto& [type, count] : counts) {
    // A type can stay on record with a count of 0, and would otherwise take up a slot.
    if (count > 0) units.push_back({type, count});
  }
  return units;
}

int fillLevel(const obj_t& building, const BuildingRow& shown) {
  constexpr int kStep = 25;
  // The building's own row chooses the resource, and gold wins where it has room for both. The
  // room itself comes from `shown`, which may be another level.
  const bool holdsGold = goldOf(building.configData->max_stored) > 0;
  const double stored = holdsGold ? building.data().gold_stored : building.data().elixir_stored;
  const int capacity = (holdsGold ? shown.max_stored.gold : shown.max_stored.elixir).value_or(0);
  // Also keeps the division below from a zero capacity.
  if (capacity <= 0) return 0;
  // A store can lie beyond its room, after a downgrade or a raid's loot. Our storages are painted full at most, in
  // "<res>/wait/layerN_capacity0_0_0001.png" to "..._capacity100_0_0001.png" in steps of 25: a share over 1 would ask
  // for "capacity125" or more, which no storage has, and the picture would lose its hoard altogether.
  return static_cast<int>(std::floor((std::min(stored / capacity, 1.0) * 100 + kStep / 2.0) / kStep)) * kStep;
}

UpgradeInfo getUpgradeInfo(const BuildingRow& next, int townHallLevel) {
  UpgradeInfo info;
  if (next.build_cost.gem) cclog("不知道花费什么东东来升级？？？？？");
  for (const CostType type : {COST_GEMS, COST_GOLD, COST_ELIXIR, COST_DARKELIXIR}) {
    const auto amount = next.build_cost.amountOf(type);
    if (!amount) continue;
    info.cost = {type, *amount};
    // Lacking any one of the amounts is enough for this result, whichever of them ends up in
    // `cost`.
    if (!g_mainPlayer.hasEnoughResource(type, *amount)) info.result = INFO_UPGRADE_NO_MONEY;
  }
  // Comes after the money check so that a town hall too low outranks a lack of money. The cost
  // stays filled in either way.
  if (next.townhall_level > townHallLevel) info.result = INFO_UPGRADE_NO_TOWN_LEVEL;
  return info;
}

}  // namespace stockade
