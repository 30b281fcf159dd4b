// Prices as the player sees them, and buying missing gold through the mine.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "foundation/color.h"
#include "foundation/constants/economy.h"
#include "foundation/goods_entry.h"
#include "foundation/listener.h"
#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {

// What the dialog that buys a refill, a shield or goods for gems says.
struct ShopTips {
  CostType type = COST_GOLD;
  std::string title;
  std::string content;
  double value = 0;  // The amount of the resource, or the shield's seconds.
  tGoods goods;      // For COST_GOODS.
  int gems = 0;
};

namespace global {

// Offers that the shop hides for now. The fireworks come back when their activity opens.
inline constexpr std::array kFireworksOffers{611, 612};
inline auto& tOffTheShelf = perAccount(std::set<int>(kFireworksOffers.begin(), kFireworksOffers.end()));

void setShopGoodsOffTheShelf(std::span<const int> offers, bool off);

Color getColor3ByCost(CostType type, int amount, Color affordable = COLOR_WHITE,
                      Color unaffordable = UPGRADE_NO_RESOURCE_COLOR);

// Absent for an offer that is not bought through that dialog.
std::optional<ShopTips> getTipsInfoForShop(int goodsId);

// `then` runs when the gold is there, unless its owner has gone or the player has logged in again meanwhile: it retries
// an order given in a village that the new login has laid out anew, perhaps another player's, whose buildings and
// camps the order never saw. The gold of the reply is booked all the same, and the numbers go on over the login, so
// that a late reply is never taken for a purchase made after it.
void BuyGoldByAutoDigMind(int gold, const Lifetime& owner, std::function<void()> then);

}  // namespace global

namespace gamesvr {

// The request of BuyGoldByAutoDigMind, whose number comes back in the reply.
Packet packAutoDigMind(int gold, int number);

}  // namespace gamesvr
}  // namespace stockade
