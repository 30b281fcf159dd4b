/*
 * Clears a battle's tallies and gathers what the player can attack with. Gathering rebuilds the
 * shared armyData_ and armyCampData from the home buildings, then asks the village listener for
 * the heroes. The caller gets its own copy of the army.
 */
#include "session/battle/battle_state.h"

#include "config/tables/buildings.h"
#include "foundation/listener.h"
#include "foundation/saturating.h"
#include "session/listeners/village.h"
#include "session/village/home.h"

namespace stockade::global {

void restBattleCalcData() {
  battleDamagePercent_ = 0;
  battleStarCount_ = 0;
  battleLostArmy_.clear();
}

AttackForces getArmyFromHomeData(bool withRestingHeroes) {
  armyData_.clear();
  armyCampData.clear();
  for (const ObjDataPtr& building : homeData.buildingsData) {
    const BuildingRow* row = config::buildings().find(building->buildingId);
    if (!row || row->sub_type != ARMYCAMP_TYPE) continue;
    armyCampData.push_back(building);
    for (const UnitEntry& housed : building->extra_unit) {
      const auto level = homeData.armyLevel.find(housed.unit_type);
      ArmyEntry& entry = armyData_[housed.unit_type];
      // The old count is read before the entry is overwritten, so camps add up: 20 and 15 of one
      // type give 35. A type without a known level counts as level 1.
      entry = {housed.unit_type, level == homeData.armyLevel.end() ? 1 : level->second,
               saturatedSum(entry.count, housed.unit_count)};
    }
  }

  AttackForces forces{armyData_};
  for (const auto& [record, isAtFullHealth] : Listeners<VillageListener>::ask({}, &VillageListener::friendHeroes)) {
    if (isAtFullHealth || withRestingHeroes || record.BelongType == HERO_CALL) forces.heroes.push_back(record);
  }
  return forces;
}

}  // namespace stockade::global
