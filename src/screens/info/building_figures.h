// What the building panel tells about a building, now and at its next level.
#pragma once

#include <functional>

#include "screens/info/panel_parts.h"
#include "village/land/obj.h"
#include "widgets/pieces/unit_grid.h"

namespace stockade {

// The row before the first of the levels 1 to 100 that `rowAt` does not find: null when it finds no first level, and
// null too when it finds all hundred, which no table of ours has and which is taken for a broken one.
const BuildingRow* lastLevelRow(const std::function<const BuildingRow*(int level)>& rowAt);
// The highest level of a sub type, so found.
const BuildingRow* getMaxLevelConfig(int subType);

// What it holds and can take at this moment.
std::vector<Attribute> presentAttributes(const obj_t& building);
// What it can take, and what the next level adds.
std::vector<Attribute> upgradeAttributes(const BuildingRow& row, const BuildingRow& next);

// Null for a building without a weapon.
Ref<Node> addDefenceObjInfo(const BuildingRow& row);

// The troops of all army camps, or the spells of all spell factories.
std::vector<ShownUnits> getAllUnits(const obj_t& building);

// How full the picture of `shown` looks with the building's stock: 0 to 100, in quarters.
int fillLevel(const obj_t& building, const BuildingRow& shown);

enum UpgradeCheck : int {
  INFO_UPGRADE_NORMAL = 0,
  INFO_UPGRADE_NO_MONEY = 1,
  INFO_UPGRADE_NO_TOWN_LEVEL = 2,
};

struct UpgradeInfo {
  UpgradeCheck result = INFO_UPGRADE_NORMAL;
  std::optional<Cost> cost;
};

UpgradeInfo getUpgradeInfo(const BuildingRow& next, int townHallLevel);

}  // namespace stockade
