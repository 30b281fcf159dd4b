// After a raid: the repair of ruins, and the recovery of traps that have gone off.
#include <algorithm>

#include "config/formulas/gem_prices.h"
#include "protocol/village/repair_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

// Lets the player buy the repair of all ruins at once and choose which traps recover by
// themselves. The settlement of a raid leaves repair times, fallen traps and a tally of recoveries
// on the player; pushRepairs tells the client of them, and the handlers change them on request.
constexpr int kFailed = 1;
constexpr int kMostRecovering = 127;

void onRepairNow(Exchange& exchange) {
  Player& player = exchange.player();
  // The longest repair alone sets the price, not the sum: with 30, 90 and 45 seconds left, it is
  // that of 90.
  const double longest = std::ranges::max(player.buildings, {}, &Building::repairLeft).repairLeft;
  pay(player, {COST_GEMS, global::calGemByRepair(wholeSeconds(longest))});
  for (Building& building : player.buildings) building.repairLeft = 0;
  exchange.sendGems();
  exchange.send(RepairNowReply{});
}

// A trap that has gone off and cannot be paid for stays as it is, as it does on the client.
void onSetRecovery(Exchange& exchange, const SetAutoRecoverRequest& request) {
  Player& player = exchange.player();
  const auto trap = std::ranges::find(player.buildings, request.id, &Building::id);
  // The end is ruled out first, as the next test reads the trap. With 126 recovering, one more is
  // let in; at 127, even a repeat for a trap already among them is refused.
  refuseUnless(trap != player.buildings.end() && trap->row().type == BUILDING_TYPE_TRAPS &&
                   std::ranges::count_if(player.buildings, &Building::recoversItself) < kMostRecovering,
               "that cannot recover", SetAutoRecoverReply{kFailed, request.id});
  trap->recoversItself = true;
  if (trap->state == STATE_DESTROYED) recoverTrap(player, *trap);
  exchange.send(SetAutoRecoverReply{0, request.id});
}

void onCancelRecovery(Exchange& exchange, const CancelAutoRecoverRequest& request) {
  // A trap that has gone off stays so; this changes only what happens later.
  buildingOf(exchange.player(), request.id).recoversItself = false;
  exchange.send(CancelAutoRecoverReply{0, request.id});
}

}  // namespace

void pushRepairs(Exchange& exchange) {
  Player& player = exchange.player();
  // ruin() clears this when a raid is settled.
  player.repairsRun = true;
  RepairBuildingInfoPush ruins;
  LoginAutoRecoverPush recovering;
  for (const Building& building : player.buildings) {
    if (building.repairLeft > 0) ruins.buildings.push_back({building.id, wholeSeconds(building.repairLeft)});
    if (building.recoversItself) recovering.ids.push_back(building.id);
  }
  exchange.send(ruins);
  exchange.send(recovering);

  // Taken out and emptied in one step, so that each recovery is reported once.
  Recoveries recoveries = std::exchange(player.recoveries, {});
  if (recoveries.traps.empty()) return;
  AutoRecoverReportPush report{recoveries.spent[COST_GOLD], recoveries.spent[COST_GEMS], recoveries.spent[COST_ELIXIR]};
  for (const auto& [rowId, count] : recoveries.traps) report.buildingList.push_back({rowId, count});
  exchange.send(report);
}

void addRepairRoutes(Routes& routes) {
  routes.on(C2S_ONE_KEY_FIX_DESTORYED_BUILDING, onRepairNow).orElse(RepairNowReply{kFailed});
  routes.on(onSetRecovery).orElse(SetAutoRecoverReply{kFailed});
  routes.on(onCancelRecovery).orElse(CancelAutoRecoverReply{kFailed});
}

}  // namespace stockade::server
