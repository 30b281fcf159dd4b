// The buildings under repair after a raid.
#pragma once

#include <vector>

#include "session/state.h"

namespace stockade {

struct BuildingRepair {
  int id = 0;
  int time = 0;         // Seconds left when the list came.
  int timeProcess = 0;  // Seconds that the HUD has counted since.
};

namespace global {

// While it is not empty, most of what the player can do at home is refused, and no prompt shows.
inline auto& g_repairBuildingData = perAccount<std::vector<BuildingRepair>>();

}  // namespace global
}  // namespace stockade
