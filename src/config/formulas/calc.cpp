/*
 * Works out what a level unlocks by comparing tables, and where the next building of a row goes.
 * `townHallLimitBuilding` holds the allowances for each town-hall level, and `calcNewBuilding`
 * subtracts one level's from another's. Soldiers and spells need no such comparison, since their
 * level-1 rows name the level that unlocks them.
 */
#include "config/formulas/calc.h"

#include <cmath>

#include "config/reading/data_files.h"
#include "config/tables/shop.h"
#include "foundation/diagnostics/log.h"
#include "foundation/serializable.h"

namespace stockade::calc {
namespace {

using Allowances = std::map<int, Allowance>;

bool isAnnounced(int subType) {
  return subType != ELIXIRCOLLECTOR_TYPE && subType != ELIXIRSTROAGE_TYPE && subType != DARKELIXIRCOLLECTOR_TYPE &&
         subType != DARKELIXIRCOLLECTORSTORAGE_TYPE;
}

Allowances allowancesAt(int townHallLevel) {
  Allowances allowances;
  for (const ShopRow& offer : config::shop()) {
    const BuildingRow* building = config::buildings().find(offer.building_id);
    // Offers whose building has no row are passed over.
    if (!building || !isAnnounced(building->sub_type)) continue;
    const int count = config::getBuildingLimitNum(townHallLevel, building->sub_type);
    // Entered even when the count is 0. Every level walks the same offers and so has the same sub
    // types, which the `at(subType)` in `calcNewBuilding` relies on. If two offers share a sub
    // type, the later one stays.
    allowances[building->sub_type] = {count, count, building->id, offer.id, true};
  }
  return allowances;
}

// A level's allowances in the stored table form, or "nil" when the level has none.
std::string describeLevel(int townHallLevel) {
  const auto found = townHallLimitBuilding().find(townHallLevel);
  if (found == townHallLimitBuilding().end()) return "nil";
  serializable::Table allowances;
  for (const auto& [subType, allowance] : found->second) {
    allowances.set(subType, serializable::Table{{"count", allowance.count},
                                                {"maxBuy", allowance.maxBuy},
                                                {"buildingId", allowance.buildingId},
                                                {"isNew", allowance.isNew},
                                                {"shopCfgId", allowance.shopCfgId}});
  }
  return serializable::serialize(allowances);
}

// The limit table's row for that level and sub type, in the loadable form.
std::string limitRow(int townHallLevel, int subType) {
  const int id = config::buildingLimitId(townHallLevel, subType);
  return serializable::serialize(serializable::Table{{"id", id}, {"limit_value", config::getBuildingLimitNum(id)}});
}

std::vector<const ArmyRow*> unlockedAt(int level, int firstType, int lastType) {
  std::vector<const ArmyRow*> rows;
  for (int type = firstType; type <= lastType; ++type) {
    const ArmyRow& row = config::getArmyConfig(type, 1);
    // Only an exact match counts: asking for level 3 leaves out what level 2 unlocked.
    if (row.barrack_lv == level) rows.push_back(&row);
  }
  return rows;
}

}  // namespace

const std::map<int, Allowances>& townHallLimitBuilding() {
  return config::cached([] {
    std::map<int, Allowances> levels;
    for (const BuildingRow& row : config::buildings()) {
      if (row.sub_type == TOWNHALL_TYPE) levels[row.level] = allowancesAt(row.level);
    }
    return levels;
  });
}

std::vector<Allowance> calcNewBuilding(int level, int nextLevel) {
  // Equal levels are allowed and give an empty result.
  if (level < 1 || nextLevel < level) {
    cclog("calcNewBuilding1 invalid _level:{}, _nextlevel:{}", level, nextLevel);
    fail("error");
  }
  const auto& levels = townHallLimitBuilding();
  if (!levels.contains(level) || !levels.contains(nextLevel)) {
    cclog("calcNewBuilding2 invalid _level:{}, _nextlevel:{}, countConfig:{}, countNextConfig:{}", level, nextLevel,
          describeLevel(level), describeLevel(nextLevel));
    fail("error");
  }

  std::vector<Allowance> unlocks;
  for (const auto& [subType, next] : levels.at(nextLevel)) {
    const int before = levels.at(level).at(subType).count;
    // An allowance may not shrink as the town hall grows. Both limit rows are logged before the
    // failure, to show which entries disagree.
    if (next.count < before) {
      cclog("{}", limitRow(level, subType));
      cclog("{}", limitRow(nextLevel, subType));
      fail("invalid config");
    }
    // With 2 allowed before and 3 now, the entry has a count of 1 and a maxBuy of 3. `isNew` is
    // left false here, unlike in the table.
    if (next.count > before) unlocks.push_back({next.count - before, next.count, next.buildingId, next.shopCfgId});
  }
  return unlocks;
}

std::vector<const ArmyRow*> calcNewSoldier(int level) { return unlockedAt(level, ARMY_BARBARIAN, ARMY_IRONCLAD); }

// For spells, `barrack_lv` is compared with the spell factory's level.
std::vector<const ArmyRow*> calcNewSpell(int level) { return unlockedAt(level, ARMY_SPELL_LIGHTNING, ARMY_SPELL_JUMP); }

Point forecastNextPos(Point position, Point latest, Point earlier, Point offset) {
  const Point step = latest - earlier;
  // Two equal positions also end here: with no movement at all the result lies `offset.y` below
  // `position.y`.
  if (step.x == 0 || std::abs(step.y) > std::abs(step.x)) return position + Point{0, step.y > 0 ? offset.y : -offset.y};
  // An exact diagonal goes towards positive x whatever its direction: steps of (1, 1) and (-1, -1)
  // both add `offset.x`, while (-2, 1) subtracts it.
  const bool diagonal = std::abs(step.x) == std::abs(step.y);
  return position + Point{diagonal || step.x > 0 ? offset.x : -offset.x, 0};
}

}  // namespace stockade::calc
