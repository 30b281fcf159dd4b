// Buildings under repair after a raid, and those that are set to recover by themselves.
#pragma once

#include <vector>

#include "foundation/listener.h"
#include "protocol/village/repair_packets.h"
#include "session/state.h"

namespace stockade {

struct BuildingRepair {
  int id = 0;
  int time = 0;         // Seconds left when the list came.
  int timeProcess = 0;  // Seconds that the HUD has counted since.
};

// Whoever has paid for a trap's recovery ahead of the reply.
class AutoRecoverListener {
 public:
  virtual ~AutoRecoverListener() = default;
  virtual void onAutoRecoverAnswered(int id, bool accepted) = 0;
};

namespace global {

// While it is not empty, most of what the player can do at home is refused.
inline auto& g_repairBuildingData = perAccount<std::vector<BuildingRepair>>();
inline int& g_repairBuildMaxTime = perAccount(0);
inline int& g_repairBuildNeedGem = perAccount(0);
inline bool& g_repairBuildIsFinish = perAccount(false);
// Counts g_repairBuildMaxTime down until the HUD's banner takes over.
inline auto& ScriptFuncIdBuild = perAccount<Subscription>();

// Object ids, each at most once.
inline auto& autoRecoverBudinglsId = perAccount<std::vector<int>>();
inline auto& battlRecoverBuilding = perAccount<AutoRecoverReportPush>();

}  // namespace global

// These send their requests themselves.
namespace gamesvr {

void repairBuildingNow();
void packSetAutoRecoverBuilding(int id);
void packCancelAutoRecoverBuilding(int id);

}  // namespace gamesvr
}  // namespace stockade
