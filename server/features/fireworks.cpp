// The fireworks of the daily shelling: a firing takes the fireworks from the bag, wins a prize for each, and is shown
// to every other player online.
#include <map>

#include "protocol/village/fireworks_packets.h"
#include "server/features/features.h"
#include "server/player/activity_windows.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

constexpr int kFireworkGoods = 121;
// What a firework may bring, one drawn for each.
constexpr int kPrizes[] = {1, 2, 3, 7};

void onFireGuns(Exchange& exchange, const FireGunsRequest& request) {
  Player& player = exchange.player();
  const FireGunsReply refused{.result = 1};
  refuseUnless(isActivityOpen(ACTIVITY_FIREWORKS, exchange.now()), "the shelling is closed", refused);
  refuseUnless(request.count > 0 && countInBag(player, kFireworkGoods) >= request.count, "too few fireworks", refused);
  std::map<int, int> won;
  for (int i = 0; i < request.count; ++i) ++won[kPrizes[exchange.random().between(0, std::size(kPrizes) - 1)]];
  GoodsList prizes;
  for (const auto& [goodsId, count] : won) prizes.push_back({goodsId, count});
  takeFromBag(player, {kFireworkGoods, request.count});
  refuseUnless(fitsInBag(player, prizes), "the bag is full", refused);
  addToBag(player, prizes);

  exchange.send(FireGunsReply{0, request.count});
  exchange.send(CannonAddGoodsPush{prizes});
  for (const int other : exchange.onlinePlayers()) {
    if (other != player.id) exchange.tell(other, CannonPlayPush{player.id, request.count});
  }
}

}  // namespace

void pushFireworksState(Exchange& exchange) {
  exchange.send(CannonActivityStatePush{isActivityOpen(ACTIVITY_FIREWORKS, exchange.now())});
}

void addFireworksRoutes(Routes& routes) { routes.on(onFireGuns); }

}  // namespace stockade::server
