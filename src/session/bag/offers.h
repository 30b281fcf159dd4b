// The daily discount pack, and the shop offers that the server withholds.
#pragma once

#include <cstdint>
#include <set>

#include "session/state.h"

namespace stockade {

// The HUD, for its discount button, and the discount screen.
class DiscountListener {
 public:
  virtual ~DiscountListener() = default;
  // No pack has been bought today. The button may be there already.
  virtual void createDailyBuyIcon() {}
  // The button goes and the screen closes.
  virtual void onDailyPackBought() {}
};

namespace daily_buy {

inline auto& curTime = perAccount<std::int64_t>();  // The server's, when it sent the counts; 0 before that.
inline int& buyTimes = perAccount(0);               // Packs bought in all, up to the number of packs.
inline int& todayBuyTimes = perAccount(0);

}  // namespace daily_buy

namespace global {

// Offers that the shop leaves out.
inline auto& nonBuyGiftId_ = perAccount<std::set<int>>();

}  // namespace global

namespace gamesvr {

// Sends its request itself, at each call.
void buyDailyGoods();

}  // namespace gamesvr
}  // namespace stockade
