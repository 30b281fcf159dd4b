// The record of one object on a village map: a building, wall, decoration, trap, obstacle or tomb.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "foundation/constants/buildings.h"

namespace stockade {

// Units of one kind in a production queue, an army camp or a clan castle.
struct UnitEntry {
  int unit_type = 0;  // In a battle's clan castle and castle bundle: the id of the army row.
  int unit_count = 0;
  int unit_storedcount = 0;  // Made, but held back in the building.

  bool operator==(const UnitEntry&) const = default;
};

// One record is shared, and changed in place, by the village data, the map object, its view, its AI and its logic
// object. Its configuration row is always the one of `buildingId`.
struct objData {
  int id = 0;
  int buildingId = 0;
  std::optional<int> is_building = STATE_NORMAL;  // A battle's town hall has no state.
  int left_build_time = 0;                        // Seconds left of the construction, upgrade or removal.
  int x = 0;
  int y = 0;

  int gold_stored = 0;
  int elixir_stored = 0;
  int dark_elixir_stored = 0;
  int producted_resource = 0;  // Produced and not yet collected; in a battle, what can be robbed of it.
  int space_used = 0;
  int is_destroyed = 0;
  int is_boost = 0;

  std::vector<UnitEntry> unit;        // The production queue; in a battle, the clan castle's defenders.
  int train_left_time = 0;            // Seconds already *spent* on the first queued unit.
  std::vector<UnitEntry> extra_unit;  // The troops of an army camp.

  int random_gem = 0;  // What removing an obstacle gives.
  int random_exp = 0;
  int deadUnits = 0;  // How many lie in a tomb.

  // Battles and replays only.
  std::optional<int> robbe_resource;    // The loot on offer; the town hall has none of its own.
  std::optional<int> PlayerBuildingId;  // The building's id in its owner's village.

  // Kept by the client alone.
  std::optional<int> goodsId;  // The shop offer through which the building is being bought.
  bool isBreaken = false;      // Under repair.
  bool isBoost_ = false;
  double boostSpeed_ = 1;
  double boostTime_ = 0;  // Seconds of boost left.

  bool operator==(const objData&) const = default;
};

using ObjDataPtr = std::shared_ptr<objData>;

}  // namespace stockade
