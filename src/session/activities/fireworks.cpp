/*
 * Answers the server's fireworks packets and keeps the bag's count, the shots that wait and the
 * goods won in step with them. A handler that changes the shared state in the fireworks namespace
 * tells the layer about it through FireworksListener. Goods won take one of two paths: without a
 * layer they go straight into the bag, and with one they wait in a list until showGetGoods moves
 * them there.
 */
#include "session/activities/fireworks.h"

#include <algorithm>
#include <utility>

#include "config/text.h"
#include "foundation/saturating.h"
#include "protocol/village/fireworks_packets.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/bag.h"
#include "session/player/player.h"
#include "session/village/purchases.h"

namespace stockade {
namespace {

using Fireworks = Listeners<FireworksListener>;

bool obtainLayer() { return Fireworks::ask(false, &FireworksListener::getSharedLayer); }

}  // namespace

void fireworks::updateFireworksAmount() {
  fireworksAmount = global::g_mainPlayer.getBagItemsFromId(kFireworksGoodsId);
  obtainLayer();
}

void fireworks::showGetGoods() {
  if (tAddGoodsList.empty()) return;
  const GoodsList held = std::exchange(tAddGoodsList, {});
  global::g_mainPlayer.addBagItems(held);
}

namespace gamesvr {
namespace {

void onCannonFireGuns(const FireGunsReply& reply) {
  // The layer is asked for before the result is looked at, so a refused shot obtains it too.
  const bool hasLayer = obtainLayer();
  if (reply.result != 0) {
    // After a refusal the bag is requested again, so that the local one does not go on from a
    // count the server did not accept.
    resmng::sendGsData(packageRequestBag());
    showColorTips(text("ui_daily_shelling_t_fire_fail"));
  } else if (hasLayer) {
    Fireworks::notify(&FireworksListener::myFireworks, reply.count);
  }
}

// The number is another player's firing, as the server passes it on. One below 0 would leave the waiting count in
// debt, and the fireworks of the broadcasts after it would pay that debt instead of being shown; it adds none.
void onBroadcastCannonPlay(const CannonPlayPush& push) {
  fireworks::fireworksOthers = saturatedSum(fireworks::fireworksOthers, std::max(push.count, 0));
  Fireworks::notify(&FireworksListener::othersFireWorks);
}

void onCannonActivityState(const CannonActivityStatePush& push) {
  fireworks::isActiveClose = !push.isOpen;
  global::setShopGoodsOffTheShelf(global::kFireworksOffers, !push.isOpen);
  if (push.isOpen) {
    obtainLayer();
    return;
  }
  // The layer is told while the counters and the queue still hold their values. They are cleared
  // afterwards, so nothing that closing does to them outlasts this call. The goods in
  // tAddGoodsList are left alone, as they still have to reach the bag.
  Fireworks::notify(&FireworksListener::closeActivity);
  fireworks::fireworksOthers = 0;
  fireworks::fireworksAmount = 0;
  fireworks::emissionQeueue_1.clear();
}

void onCannonAddGoods(const CannonAddGoodsPush& push) {
  if (obtainLayer()) {
    // Appended rather than assigned: the goods of several pushes add up until showGetGoods takes
    // them all at once.
    fireworks::tAddGoodsList.insert(fireworks::tAddGoodsList.end(), push.goods.begin(), push.goods.end());
  } else {
    global::g_mainPlayer.addBagItems(push.goods);
  }
}

void onDeleteGoods(const DeleteGoodsPush& push) {
  for (const tGoods& goods : push.goods) global::g_mainPlayer.removeBagItemById(goods);
}

}  // namespace

Packet packCannonFireGuns(int count) { return encode(FireGunsRequest{count}); }

// A handler is registered by its function alone, so its parameter type is what ties it to a
// packet.
void addFireworksHandlers(HandlerTable& table) {
  table.on(onCannonFireGuns);
  table.on(onBroadcastCannonPlay);
  table.on(onCannonActivityState);
  table.on(onCannonAddGoods);
  table.on(onDeleteGoods);
}

}  // namespace gamesvr
}  // namespace stockade
