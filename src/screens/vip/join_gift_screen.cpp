// Congratulates on a VIP level just reached, tells the total topped up, and offers the level's gift.
#include <algorithm>

#include "config/pictures.h"
#include "screens/vip/vip_gift_claim.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/animation/animations.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/vip_mark.h"

namespace stockade {
namespace {

constexpr Size kSize{623, 487};
constexpr double kGlowFrame = 0.15;
constexpr int kGlowFrames = 10;
constexpr double kLightShare = 0.95;   // Of the parchment, in each direction.
constexpr double kFirstLineAt = 0.75;  // Of the window's height, from its foot.
constexpr double kLineGap = 40;

// By gift id; the ids beyond it show the gift bag.
constexpr std::string_view tBoxResMap[] = {"vip/vip_Copper_box.png", "vip/vip_silver_box.png", "vip/vip_gold_box.png",
                                           "vip/vip_diamond_box.png", "vip/vip_extreme_box.png"};

std::string_view boxOf(int giftId) {
  return giftId <= std::ssize(tBoxResMap) ? tBoxResMap[giftId - 1] : "vip/vip_gift_bag_ok.png";
}

class ui_vip_join_layer_t final : public ui_layer_base_t, public VipListener {
 public:
  static inline Weak<ui_vip_join_layer_t> g_layer;

  explicit ui_vip_join_layer_t(const to::VipJoinGift& gift) : giftId_(std::max(gift.giftId, 1)) {
    resmng::holdPlistRes(*this, {"ui/vip/vip.plist", "effects/vip_button_effect.plist", "ui/shop/shop.plist"});
    g_layer = this;
    keep(Listeners<VipListener>::add(*this));
    Window& window = addWindow(kSize, text("vip_tittle"));
    const Rect body = window.body();
    // Our window's wood takes 21 units at each side and at the foot and 70 above, so its parchment is 581 by 396, 93 %
    // by 81 % of the window: a light of 95 % of the window, 592 by 463, would reach 58 units up into that wood, over
    // the title. It lies on the parchment instead, at 95 % of it, inside the frame as the window's inner panel.
    window.add(stretched("shop/bg_light.png", {body.width * kLightShare, body.height * kLightShare}), body.center());
    const double middle = body.center().x;
    window.add(row({inkLabel(text("ui_vip_join_layer_content4", vip::topUpGems(global::g_mainPlayer.AccMoney)), 22),
                    vipLevelMark(gift.level, 22), inkLabel(text("ui_vip_join_layer_content5"), 22)},
                   6),
               {middle, kSize.height * kFirstLineAt});
    window.add(
        inkLabel(text("ui_vip_join_layer_content6", vip::levelWord(gift.level)), 22, theme::kInk, body.width - 40),
        {middle, kSize.height * kFirstLineAt - kLineGap});
    window.add(fitted(boxOf(giftId_), {120, 120}), {middle, body.y + 150});
    auto& claim =
        window.add(makeScaleBtn(sprite("vip/vip_button_get.png"), [this] { onClaim(); }), {middle, body.y + 50});
    claim.add(label(text("ui_vip_join_get"), 26, COLOR_WHITE, 150), claim.size().center());
    claim.add(make<Sprite>(), claim.size().center())
        .run(
            forever(animate(ani_factory_t::framesWhilePresent("vip/vip_effect_%04d.png", 0, kGlowFrames, kGlowFrame))));
    becomeSubScreen();
  }

 private:
  void onClaim() {
    const Weak<ui_vip_join_layer_t> self(this);
    claimVipGift(giftId_, [self] {
      if (self) self->close();
    });
  }

  bool drawsFromVipSheet() override { return true; }

  void onCleanup() override {
    ui_layer_base_t::onCleanup();
    Listeners<VipListener>::notify(&VipListener::onVipGiftsChanged);
  }

  int giftId_;
};

const Route<to::VipJoinGift> kJoinGift([](const to::VipJoinGift& gift) { return make<ui_vip_join_layer_t>(gift); });

}  // namespace
}  // namespace stockade
