#include "session/village/repairs.h"

#include <algorithm>

#include "config/text.h"
#include "session/listeners/hud.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/timers.h"

namespace stockade::gamesvr {
namespace {

// In seconds: the shortest repair that is counted down, where the count stops, and what is taken off when it does.
constexpr int kShortestCounted = 10;
constexpr int kCountStopsAt = 20;
constexpr int kHandOverAllowance = 3;

constexpr int kAlreadyRecovering = 2;

// The list comes before the home scene stands. The banner takes the count over by changing the time itself.
void countDownUntilBannerShows() {
  global::ScriptFuncIdBuild = timers::every(1, [expected = global::g_repairBuildMaxTime](double) mutable {
    if (global::g_repairBuildMaxTime == expected && expected > kCountStopsAt) {
      global::g_repairBuildMaxTime = --expected;
    } else {
      global::g_repairBuildMaxTime -= kHandOverAllowance;
      global::ScriptFuncIdBuild.reset();
    }
  });
}

void onGsRepairBuildingInfo(const RepairBuildingInfoPush& push) {
  // Any new list ends the count of the last, also one too short to be counted: left running, that count would take its
  // three seconds off the new list's time.
  global::ScriptFuncIdBuild.reset();
  global::g_repairBuildingData.clear();
  global::g_repairBuildMaxTime = 0;
  for (const auto& [id, time] : push.buildings) {
    global::g_repairBuildingData.push_back({id, time});
    global::g_repairBuildMaxTime = std::max(global::g_repairBuildMaxTime, time);
  }
  if (global::g_repairBuildMaxTime >= kShortestCounted) countDownUntilBannerShows();
}

void onGsFinishRepairBuilding(const FinishRepairPush&) { global::g_repairBuildIsFinish = true; }

void onGsRepairBuildingNow(const RepairNowReply& reply) {
  global::g_repairBuildIsFinish = reply.result == 0;
  if (global::g_repairBuildIsFinish) return;
  showColorTips(text("ui_objAttrLayer_repairBuilding_repair_faild"));
  Listeners<DialogListener>::notify(&DialogListener::createIntoShopTips);
}

void addRecovering(int id) {
  if (std::ranges::count(global::autoRecoverBudinglsId, id) == 0) global::autoRecoverBudinglsId.push_back(id);
}

void onSetAutoRecoverBuilding(const SetAutoRecoverReply& reply) {
  const bool accepted = reply.result == 0 || reply.result == kAlreadyRecovering;
  Listeners<AutoRecoverListener>::notify(&AutoRecoverListener::onAutoRecoverAnswered, reply.id, accepted);
  if (accepted) {
    addRecovering(reply.id);
  } else {
    showColorTips(text("ui_obj_recover_failed"));
  }
  Listeners<HudListener>::notify(&HudListener::updateObj);
}

void onCancelAutoRecoverBuilding(const CancelAutoRecoverReply& reply) {
  if (reply.result == 0) std::erase(global::autoRecoverBudinglsId, reply.id);
  Listeners<HudListener>::notify(&HudListener::updateObj);
}

void onLoginAutoRecoverBuilding(const LoginAutoRecoverPush& push) {
  global::autoRecoverBudinglsId.clear();
  for (const int id : push.ids) addRecovering(id);
}

void onGsBattleLogAutoRecover(const AutoRecoverReportPush& push) { global::battlRecoverBuilding = push; }

}  // namespace

void repairBuildingNow() { resmng::sendGsData(RepairNowRequest{}); }
void packSetAutoRecoverBuilding(int id) { resmng::sendGsData(SetAutoRecoverRequest{id}); }
void packCancelAutoRecoverBuilding(int id) { resmng::sendGsData(CancelAutoRecoverRequest{id}); }

void addRepairHandlers(HandlerTable& table) {
  table.on(onGsRepairBuildingInfo);
  table.on(onGsFinishRepairBuilding);
  table.on(onGsRepairBuildingNow);
  table.on(onSetAutoRecoverBuilding);
  table.on(onCancelAutoRecoverBuilding);
  table.on(onLoginAutoRecoverBuilding);
  table.on(onGsBattleLogAutoRecover);
}

}  // namespace stockade::gamesvr
