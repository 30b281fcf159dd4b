// The buttons that come and go with what the server tells: the offers and the altar in the top row, the box of VIP
// gifts, and the reminder of a challenge in the arena.
#pragma once

#include "screens/hud/hud_frame.h"
#include "session/bag/offers.h"
#include "session/village/seals.h"
#include "session/vip/vip.h"

namespace stockade {

class OfferButtons final : public DiscountListener, public SealListener, public VipListener {
 public:
  explicit OfferButtons(HudFrame& frame);

  // The first top-up's button, or the daily pack's in its place.
  void updateActivityIcon();
  void createDailyBuyIcon() override;
  void onDailyPackBought() override;
  void createOffLineAttactedIcon();
  // Offers the gift of the next VIP level.
  void createNextPayIcon(int slot = SlotGrid::kQueue);

  void onSealTimes() override { updateRedemptionIcon(); }
  void onSealOpened(int) override { updateRedemptionIcon(); }
  void onSealTick(int, int) override { updateRedemptionIcon(); }
  void onVipGiftsChanged() override { checkNewDailyGiftBag(); }

 private:
  Button& addOffer(const Picture& picture, int slot, std::function<void()> open);
  void updateRedemptionIcon();
  // Shows the box of the lowest waiting gift with the count of all, or takes it away when none waits. A claim's reply
  // comes here too, through the VIP listener, so that the box and its count are always worked out from what waits
  // rather than from the gift and total that a caller names.
  void checkNewDailyGiftBag();

  HudFrame& frame_;
  Weak<Button> firstPayItem_;
  Weak<Button> DailyBuyItem_;
  Weak<Button> m_oNextPayItem_;
  Weak<Button> dailyGiftMenu_;
  Weak<Button> offLineAttacted_;
  Button* redemptionItem_ = nullptr;
};

}  // namespace stockade
