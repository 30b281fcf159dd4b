/*
 * Sums one unit type over a village's troop houses, taking queued troops from `unit` and trained
 * ones from `extra_unit`.
 */
#include "session/tutorial/housed_troops.h"

#include "config/tables/buildings.h"

namespace stockade {
namespace {

bool isTroopHouse(const objData& building) {
  const BuildingRow* row = config::buildings().find(building.buildingId);
  // A building id without a table row counts as no troop house.
  return row && (row->sub_type == ARMYCAMP_TYPE || row->sub_type == BARRACKS_TYPE);
}

// A type may be listed more than once: 5 and 4 of it give 9.
int countOf(const std::vector<UnitEntry>& units, int unitType) {
  int count = 0;
  for (const UnitEntry& entry : units) {
    if (entry.unit_type == unitType) count += entry.unit_count;
  }
  return count;
}

}  // namespace

HousedTroops housedTroops(const std::vector<ObjDataPtr>& buildings, int unitType) {
  HousedTroops troops;
  for (const ObjDataPtr& building : buildings) {
    if (!building || !isTroopHouse(*building)) continue;
    troops.training += countOf(building->unit, unitType);
    troops.ready += countOf(building->extra_unit, unitType);
  }
  return troops;
}

}  // namespace stockade
