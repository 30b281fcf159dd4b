// The two screens of a top-up's reward: the first top-up's gift, and the gift of the next VIP level with what is still
// to top up for it. Each has one button, to the shop or to claim.
#include <algorithm>
#include <vector>

#include "config/pictures.h"
#include "config/tables/activities.h"
#include "config/tables/vip.h"
#include "foundation/platform_facts.h"
#include "session/account/profile.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/kit.h"
#include "widgets/layout/offer_panel.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"
#include "widgets/rewards/reward_bar.h"
#include "widgets/rewards/top_up_button.h"
#include "widgets/text/vip_mark.h"

namespace stockade {
namespace {

constexpr Size kSize{907, 571};
constexpr Point kButtonAt{640, 130};
constexpr double kRightHalf = 640;  // The gift picture fills the left of the board.
constexpr Point kCloseAt{868, 506};

// The gift words of the levels 1 to 5; a higher level shows the last.
constexpr std::string_view kGiftWords[] = {"activity/firstcost_5.png", "activity/firstcost_4.png",
                                           "activity/firstcost_3.png", "activity/firstcost_2.png",
                                           "activity/firstcost_1.png"};

constexpr std::string_view kActivitySheet = "ui/activity/activity.plist";
constexpr std::string_view kGoodsSheet = "ui/backpack/goods.plist";
constexpr std::string_view kVipSheet = "ui/vip/vip.plist";

// Our pictures hold no words (docs/art.md, "Pictures hold no words"): the title words and the gift word are the
// edition's texts laid on the bare plates that stand for them, and the amount still to top up stands in a sentence
// that names what it buys (docs/activities.md).
// What both screens are made of; they differ in their words, their gift, their button and the sheets they ask for.
class TopUpScreen : public ui_layer_base_t {
 protected:
  explicit TopUpScreen(std::vector<std::string_view> sheets) : ui_layer_base_t({.actionBar = true}) {
    resmng::holdPlistRes(*this, std::move(sheets));
    centerAs(kSize);
    add(offerPanel(), kSize.center());
    add(createCloseBtn([this] { close(); }), kCloseAt);
  }

  void addGifts(const GoodsList& goods) { add(rewardBar(goods), {kRightHalf, 250}); }

  TopUpButtonOptions closing() {
    const Weak<TopUpScreen> self(this);
    const auto leave = [self] {
      if (self) self->close();
    };
    return {.toShop = leave, .claimed = leave};
  }
};

class ui_first_reward_t final : public TopUpScreen {
 public:
  static inline Weak<ui_first_reward_t> g_layer;

  explicit ui_first_reward_t(int activityId) : TopUpScreen({kActivitySheet, kGoodsSheet}), activityId_(activityId) {
    g_layer = this;
    auto& word = add(sprite("activity/firstcost_word.png"), {kSize.width / 2, 470});
    word.add(label(text("ui_first_reward_title"), 36, theme::kGold, word.width() - 80), word.size().center());
    initBtn(*this, activityId_, kButtonAt, closing());
    const int reward =
        config::activities_config().find(activityId) ? config::activities_config().at(activityId).reward : 0;
    if (global::activitesGetReward.contains(activityId) || reward > 0) {
      if (const RewardPackRow* pack = config::reward_config().find(reward)) addGifts(pack->goods_list);
    }
    becomeSubScreen();
  }

 private:
  int activityId_;
};

class ui_charge_reward_t final : public TopUpScreen {
 public:
  static inline Weak<ui_charge_reward_t> g_layer;

  // A top-up names what it buys, as players asked (docs/activities.md, "A top-up tier names what it buys"): the amount
  // still to top up is written in the gems that it buys, the figure the VIP screen gives for the same amount. A level
  // already reached, whose gift waits, has nothing left to top up.
  ui_charge_reward_t(int vipLevel, double missing)
      : TopUpScreen({kActivitySheet, kGoodsSheet, kVipSheet}),
        m_nVip(vipLevel),
        m_nMoney(vip::topUpGems(std::max(missing, 0.0))) {
    g_layer = this;
    if (titled()) {
      auto& word = add(sprite("activity/firstcost_word2.png"), {kSize.width / 2, 470});
      word.add(label(text("ui_charge_reward_title"), 36, theme::kGold, word.width() - 80), word.size().center());
    }
    add(row({label(text("ui_charge_reward_desc", m_nMoney), 26, COLOR_WHITE, 300), vipLevelMark(m_nVip, 30)}, 10),
        {kRightHalf, 390});
    const int giftWord = std::clamp(m_nVip, 1, static_cast<int>(std::size(kGiftWords)));
    auto& gift = add(sprite(kGiftWords[giftWord - 1]), {kRightHalf, 330});
    gift.add(row({vipLevelMark(m_nVip, 24), label(text("ui_vip_join_gift"), 22, COLOR_WHITE, 60)}, 6),
             gift.size().center());
    initChargeBtn(*this, m_nVip, kButtonAt, closing());
    if (const VipRow* level = config::vip_fun_config().find(m_nVip); level && level->buy_reward_id > 0) {
      if (const VipRewardRow* reward = config::vip_reward_config().find(level->buy_reward_id)) {
        addGifts(reward->goods_list);
      }
    }
    becomeSubScreen();
  }

 private:
  // The regional channels show no title word: neither its plate nor its text.
  static bool titled() {
    const int platform = get_game_platform();
    return platform < 7 || platform > 8;
  }

  int m_nVip;
  long long m_nMoney;
};

// Shown only once the server has told which activities are done, as the HUD's button is.
const Route<to::FirstTopUp> kFirstTopUp([](const to::FirstTopUp& to) -> Ref<Node> {
  if (!global::activitiesKnown) return nullptr;
  return make<ui_first_reward_t>(to.activityId);
});

const Route<to::ChargeReward> kChargeReward([](const to::ChargeReward& to) {
  return make<ui_charge_reward_t>(to.vipLevel, to.missingAmount);
});

}  // namespace
}  // namespace stockade
