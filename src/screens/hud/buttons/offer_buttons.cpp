#include "screens/hud/buttons/offer_buttons.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "config/tables/vip.h"
#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "foundation/saturating.h"
#include "screens/hud/buttons/button_badges.h"
#include "session/account/profile.h"
#include "session/listeners/any_listener.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "widgets/animation/animations.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/pieces/hud_pieces.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Point kReminderAt = kBoard.at(0.5, 0.3);
constexpr std::string_view kReminderFace = "home_icon_2/Remind.png";
// Where the gift's upper right corner lies, and how large its box is drawn.
constexpr Point kGiftCorner = kBoard.at(0.78, 0.9);
constexpr double kGiftScale = 0.7;
constexpr int kLastGiftId = 2 * kMaxVipLevel;
constexpr std::string_view kVipSheet = "ui/vip/vip.plist";

// The boxes of the first VIP levels; every other gift comes in the plain one.
constexpr std::array<std::string_view, 5> s_tHomeIconGiftRes{"vip/vip_Copper_box.png", "vip/vip_silver_box.png",
                                                             "vip/vip_gold_box.png", "vip/vip_diamond_box.png",
                                                             "vip/vip_extreme_box.png"};

std::string_view giftFrame(int giftId) {
  return giftId <= std::ssize(s_tHomeIconGiftRes) ? s_tHomeIconGiftRes[giftId - 1] : "home_icon_2/gift.png";
}

// A gift that would not fit is asked about first, and may be taken all the same.
void onGetGift(int giftId) {
  const auto claim = [giftId] { resmng::sendGsData(gamesvr::packGetVipReward(giftId)); };
  const std::optional<Cost> overflow = g_mainPlayer.checkGetRewardId(giftId);
  if (!overflow) return claim();
  const auto [type, amount] = *overflow;
  ask({.title = text("attentionTitle"),
       .content = type == COST_GOODS ? text("get_reward_full_bag_warnning")
                                     : text("get_reward_full_resource_warnning", amount, storedResourceWord(type)),
       .onOk = claim,
       .actionBar = true});
}

int waitingGifts(int giftId) {
  const auto found = g_mainPlayer.VipReward.find(giftId);
  return found == g_mainPlayer.VipReward.end() ? 0 : found->second;
}

int nextVipLevel() {
  const int level = g_mainPlayer.VipLevel;
  const int next = level >= 2 * kTrialVipOffset ? 1 : level % kTrialVipOffset + 1;
  return std::clamp(waitingGifts(level) > 0 ? level : next, 1, kMaxVipLevel);
}

Sprite& pictureOf(const Button& button) { return static_cast<Sprite&>(*button.face()); }

}  // namespace

OfferButtons::OfferButtons(HudFrame& frame) : frame_(frame) {
  frame.layer.keep(Listeners<DiscountListener>::add(*this));
  frame.layer.keep(Listeners<SealListener>::add(*this));
  frame.layer.keep(Listeners<VipListener>::add(*this));

  checkNewDailyGiftBag();
  global::displayActivityInHome ? updateActivityIcon() : createDailyBuyIcon();
  redemptionItem_ = &addOffer("home_icon_2/Altar_2.png", SlotGrid::kQueue, [] { openOverBar(to::Altar{}); });
  updateRedemptionIcon();
  if (g_mainPlayer.isOffLineAttacked) createOffLineAttactedIcon();
}

Button& OfferButtons::addOffer(const Picture& picture, int slot, std::function<void()> open) {
  Button& offer = frame_.addButton(sprite(picture), [open = std::move(open)] {
    if (isCanClick()) open();
  });
  offer.setPressScale(1);  // A picture alone, which stays as it is under the finger.
  frame_.slots.setAnctionButonPosition(SlotLine::kTopRow, slot, offer);
  return offer;
}

// A button that is to show stands also where the server's word comes while the HUD shows none, so that the activity
// is not left without its door for as long as the player stays at home: the HUD makes its buttons again only when
// the home scene next opens.
void OfferButtons::updateActivityIcon() {
  const std::string sheet = g_res_prefix + std::string(global::kActivityIconSheet);
  if (!global::displayActivityInHome) {
    if (!firstPayItem_) return;
    // The others stay where they are, and the daily pack takes the gap.
    firstPayItem_.remove();
    resmng::unloadPlistRes(sheet);
    return createDailyBuyIcon();
  }
  if (!firstPayItem_)
    firstPayItem_ =
        frame_.file("ACTIVITY", addOffer("home_icon_2/first_pay.png", 1, [] { openOverBar(to::FirstTopUp{}); }));
  if (!global::isActivityAnimation) return;
  resmng::loadPlistRes(sheet);
  pictureOf(*firstPayItem_).stopActions();
  pictureOf(*firstPayItem_)
      .run(forever(animate(ani_factory_t::framesWhilePresent("activity_icon_%03d.png", 0, 5, 0.1))));
}

void OfferButtons::createDailyBuyIcon() {
  // Before the counts come, none bought today reads the same as not known: the button would offer a pack the player may
  // have bought already, and nothing takes it away when the counts then say so (their push only adds it).
  const bool isKnown = daily_buy::curTime != 0;
  if (DailyBuyItem_ || !isKnown || daily_buy::todayBuyTimes != 0) return;
  DailyBuyItem_ = addOffer("home_icon_2/Preferential.png", SlotGrid::kQueue, [] { openOverBar(to::DailyPack{}); });
  frame_.file("DAILYBUY", *DailyBuyItem_);
}

void OfferButtons::onDailyPackBought() {
  if (DailyBuyItem_) frame_.slots.removeActionButton(*DailyBuyItem_, SlotLine::kTopRow);
}

void OfferButtons::createNextPayIcon(int slot) {
  if (m_oNextPayItem_ || g_mainPlayer.VipLevel >= kMaxVipLevel) return;
  m_oNextPayItem_ = addOffer("home_icon_2/Upgrade_vip.png", slot, [] {
    const int level = nextVipLevel();
    openOverBar(to::ChargeReward{level, config::vip_fun_config().at(level).need_rmb - g_mainPlayer.AccMoney});
  });
  frame_.file("ACTIVITY", *m_oNextPayItem_);
}

void OfferButtons::updateRedemptionIcon() {
  pictureOf(*redemptionItem_).setFrame(seals::isAnyOpen() ? "home_icon_2/Altar_1.png" : "home_icon_2/Altar_2.png");
}

void OfferButtons::createOffLineAttactedIcon() {
  if (offLineAttacted_) return;
  const auto onAttack = [this] {
    if (!reportClick("ARENA") || !isCanClick()) return;
    g_mainPlayer.isOffLineAttacked = false;
    offLineAttacted_.remove();
    openOverBar(to::Arena{.actionBar = true});
  };
  offLineAttacted_ = frame_.file(
      "OFFLINEATTACTED", frame_.addButton(getInsideButton(kReminderFace, kReminderFace, {}), onAttack, kReminderAt));
  offLineAttacted_->add(label(text("ui_arena_attacked_warmming"), 22), offLineAttacted_->size().at(0.5, 0),
                        anchor::kTop);
}

void OfferButtons::checkNewDailyGiftBag() {
  dailyGiftMenu_.remove();
  int total = 0;
  int first = 0;
  for (int giftId = kLastGiftId; giftId >= 1; --giftId) {
    if (waitingGifts(giftId) <= 0) continue;
    total = saturatedSum(total, waitingGifts(giftId));
    first = giftId;
  }
  if (total == 0) return;
  const std::string sheet = g_res_prefix + std::string(kVipSheet);
  if (!engine().frames().has(s_tHomeIconGiftRes[0])) resmng::loadPlistRes(sheet);
  const Ref<Sprite> box = sprite(giftFrame(first));
  const Ref<Node> face = make<Node>(Size{box->width() * kGiftScale, box->height() * kGiftScale});
  face->add(box, face->size().center()).setScale(kGiftScale);
  dailyGiftMenu_ = frame_.addButton(
      face, [first] { onGetGift(first); }, kGiftCorner);
  dailyGiftMenu_->setAnchor(anchor::kTopRight);
  dailyGiftMenu_->on(NodeEvent::Cleanup, [sheet] {
    if (!anyListener(&VipListener::drawsFromVipSheet)) resmng::unloadPlistRes(sheet);
  });
  badgeOn(*dailyGiftMenu_, {.at = {0.85, 0.85}, .cornerOnLargerScreens = false}).setCount(total);
}

}  // namespace stockade
