// The player's training buildings, in the order in which their views were made. The training screens page through them,
// and the daily task opens the training of one of `soldiersBuildingId`, so these are the barracks, where troops are
// trained, and not the camps, where they wait.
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

namespace army_buildings {

inline auto& armyBuildingId = perAccount<std::vector<ArmyBuilding>>();
// The barracks alone.
inline auto& soldiersBuildingId = perAccount<std::vector<int>>();
// The building whose selection changed last, or that a training screen has turned to.
inline auto& selectId = perAccount<std::optional<int>>();

// For the views. Any building that is made in another village empties the lists.
void enlist(int id, BuildingSubType subType);
void strikeOff(int id);
void updateBuildingStatus(int id, ObjectState state);

}  // namespace army_buildings
}  // namespace stockade
