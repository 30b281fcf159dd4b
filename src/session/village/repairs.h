// Buildings under repair after a raid, and those that are set to recover by themselves.
#pragma once

#include <vector>

#include "foundation/listener.h"
#include "protocol/village/repair_packets.h"
#include "session/player/repair_list.h"
#include "session/state.h"

namespace stockade {

// Whoever has paid for a trap's recovery ahead of the reply.
class AutoRecoverListener {
 public:
  virtual ~AutoRecoverListener() = default;
  virtual void onAutoRecoverAnswered(int id, bool accepted) = 0;
};

namespace global {

// The longest repair left, in seconds: 600 until the first login reply, which sets it to 0.
inline int& g_repairBuildMaxTime = perRun(600);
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
