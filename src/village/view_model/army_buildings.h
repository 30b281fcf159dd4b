// The player's training buildings, in the order in which their views were made. The training screens page through them.
#pragma once

#include <optional>
#include <vector>

#include "foundation/constants/buildings.h"
#include "session/state.h"

namespace stockade {

struct ArmyBuilding {
  BuildingSubType buildingType{};  // A barracks or a spell factory.
  int id = 0;
  ObjectState status_ = STATE_NORMAL;

  bool operator==(const ArmyBuilding&) const = default;
};

// A view lists its building for as long as it shows in the player's own village.
namespace army_buildings {

inline auto& armyBuildingId = perAccount<std::vector<ArmyBuilding>>();
// The barracks alone.
inline auto& soldiersBuildingId = perAccount<std::vector<int>>();
// The building whose selection changed last, or that a training screen has turned to.
inline auto& selectId = perAccount<std::optional<int>>();

}  // namespace army_buildings
}  // namespace stockade
