/*
 * Turns a village record into the map's form, giving each object its own shared copy, so that
 * changes made in place there leave the record untouched.
 */
#include "protocol/village/village_packets.h"

namespace stockade {

homeData VillageRecord::toHomeData() const {
  homeData home{.armyLevel = armyLevel,
                .armyUpgradeType = armyUpgradeType,
                .armyUpgradeTime = armyUpgradeTime,
                .maxBuildingId = maxBuildingId,
                .boostBuildings = boosts,
                .tHeros = heroes};
  for (const auto* objects : {&buildings, &walls, &decorations, &traps, &obstacles, &tombs}) {
    for (const objData& object : *objects) home.buildingsData.push_back(std::make_shared<objData>(object));
  }
  // Must follow the copy of `boosts`: an id in both lists ends at 0 seconds spent.
  for (const int id : freshBoosts) home.boostBuildings[id] = 0;
  for (const tWish& wish : wishes) home.tWish[wish.ObjId] = wish;
  return home;
}

}  // namespace stockade
