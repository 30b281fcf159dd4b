// The daily discount pack, and what the server says about the shop's offers.
#pragma once

#include <vector>

#include "protocol/wire.h"

namespace stockade {

struct DailyDiscountPush {
  static constexpr PacketId kId = S2C_DAILY_DISCOUNT_DATA;
  int curTime = 0;  // The server's.
  int buyTimes = 0;
  int todayBuyTimes = 0;

  void layout(auto& wire) {
    wire.i32(curTime);
    wire.i16(buyTimes);
    wire.i8(todayBuyTimes);
  }
};

using BuyDailyDiscountRequest = EmptyPacket<C2S_BUY_DAILY_DISCOUNT_ITEM>;

enum DailyDiscountResult : int { DISCOUNT_INTO_BAG = 0, DISCOUNT_BY_MAIL = 1, DISCOUNT_FAILED = 2 };

// A success must follow the DailyDiscountPush that counts the purchase.
using BuyDailyDiscountReply = ResultReply<S2C_BUY_DAILY_DISCOUNT_ITEM>;

struct OffersNotOnSalePush {
  static constexpr PacketId kId = S2C_BUY_VIP_GIFT;
  std::vector<int> shopIds;

  void layout(auto& wire) {
    wire.list8(shopIds, [&](int& id) { wire.i32(id); });
  }
};

struct OfferPurchase {
  int shopId = 0;
  int buyTime = 0;

  void layout(auto& wire) {
    wire.i16(shopId);
    wire.i32(buyTime);
  }
};

// When offers with a cool-down were last bought.
struct OfferPurchasesPush {
  static constexpr PacketId kId = S2C_SEND_SHOP_GOODS_BUY_TIME_STAMP;
  std::vector<OfferPurchase> purchases;

  void layout(auto& wire) { wire.list16(purchases); }
};

}  // namespace stockade
