#include "session/bag/offers.h"

#include <algorithm>

#include "config/tables/shop.h"
#include "protocol/activities/offer_packets.h"
#include "session/listeners/result_tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;

void onDailyDiscountData(const DailyDiscountPush& push) {
  daily_buy::curTime = push.curTime;
  // The count is the server's; below 0 it would name a pack before the first, which the screen could not offer, so it
  // is taken as none bought.
  daily_buy::buyTimes = std::clamp(push.buyTimes, 0, config::daily_discount_config().size());
  daily_buy::todayBuyTimes = push.todayBuyTimes;
  if (push.todayBuyTimes == 0) Listeners<DiscountListener>::notify(&DiscountListener::createDailyBuyIcon);
}

void onBuyDailyDiscountItem(const BuyDailyDiscountReply& reply) {
  const auto showResult = [&reply] { showListedTip(reply.result + 1, "ui_daily_buy_ret"); };
  if (reply.result != DISCOUNT_INTO_BAG && reply.result != DISCOUNT_BY_MAIL) return showResult();

  // The counts that include this purchase have come just before. Without them it was the first pack.
  const DailyDiscountRow& pack = config::daily_discount_config().at(std::max(daily_buy::buyTimes, 1));
  if (reply.result == DISCOUNT_INTO_BAG) grantReward(pack.goods_list, pack.resource);
  showResult();
  g_mainPlayer.addGems(-pack.sale_price);
  Listeners<DiscountListener>::notify(&DiscountListener::onDailyPackBought);
}

void onBuyVipGift(const OffersNotOnSalePush& push) {
  global::nonBuyGiftId_ = {push.shopIds.begin(), push.shopIds.end()};
}

void onSendShopGoodsBuyTimeStamp(const OfferPurchasesPush& push) {
  for (const auto& [shopId, buyTime] : push.purchases) {
    if (const ShopRow* offer = config::shop().find(shopId)) {
      g_mainPlayer.buyShieldInfo[shopId] = std::int64_t{buyTime} + offer->buy_cd.seconds();
    }
  }
}

}  // namespace

// A second press before the result sends a second request, which the server refuses once today's pack is sold.
void buyDailyGoods() { resmng::sendGsData(BuyDailyDiscountRequest{}); }

void addOfferHandlers(HandlerTable& table) {
  table.on(onDailyDiscountData);
  table.on(onBuyDailyDiscountItem);
  table.on(onBuyVipGift);
  table.on(onSendShopGoodsBuyTimeStamp);
}

}  // namespace stockade::gamesvr
