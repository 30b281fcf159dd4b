// The chain of targets: the records that the client is told at each entry, and the claims, which are taken in order
// and paid once.
#include "config/tables/achievements.h"
#include "protocol/village/target_packets.h"
#include "server/features/features.h"
#include "server/player/progress.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

void onDoneTarget(Exchange& exchange, const DoneTargetRequest& request) {
  Player& player = exchange.player();
  const TargetRow* row = config::target_config().find(request.targetId);
  refuseUnless(row && currentTargetOf(player) == row->id, "it is not the current target",
               DoneTargetReply{FLAG_DONE_TARGET_FAIL});
  refuseUnless(isTargetReached(player, row->id), "it has not been reached", DoneTargetReply{FLAG_DONE_TARGET_FAIL});
  // The client claims without looking for room.
  declineUnless(fitsInBag(player, row->goods_list), "the bag is full", DoneTargetReply{FLAG_DONE_TARGET_BAG_LIMIT});
  declineUnless(fitsInStorages(player, row->resource_list), "the storages are full",
                DoneTargetReply{FLAG_DONE_TARGET_STORAGE_SPACE_LIMIT});
  player.progress.claimedTargets.insert(row->id);
  for (const CostType resource : {COST_GOLD, COST_ELIXIR, COST_DARKELIXIR}) {
    gain(player, {resource, row->resource_list.amountOf(resource).value_or(0)});
  }
  gain(player, {COST_GEMS, row->gem_reward});
  addToBag(player, row->goods_list);
  gainExperience(player, row->exp_reward);
  exchange.send(DoneTargetReply{FLAG_DONE_TARGET_SUCC});
}

}  // namespace

void pushTargets(Exchange& exchange) { exchange.send(targetSyncOf(exchange.player())); }

void addTargetRoutes(Routes& routes) { routes.on(onDoneTarget).orElse(DoneTargetReply{FLAG_DONE_TARGET_FAIL}); }

}  // namespace stockade::server
