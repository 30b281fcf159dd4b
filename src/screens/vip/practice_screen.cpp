// Practice with the war god: up to four options, each once a day, for experience at once and a bonus on the
// experience of battles for a while. The VIP level opens more of them.
#include <algorithm>
#include <cmath>

#include "config/tables/vip.h"
#include "foundation/time/clock.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tutorial.h"
#include "session/listeners/village.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{943, 713};
constexpr int kOptions = 4;
constexpr double kSpacing = 215;
constexpr Size kCard{205, 136};
constexpr double kRowY = 226;
// A card's rows from its foot: the button, the bonus in up to two lines, the experience, then the frame.
constexpr double kButtonY = 26;
constexpr double kBonusY = 78;
constexpr double kExpY = 112;
constexpr double kFrameFoot = 126;
constexpr Size kCardSize{kCard.width, kFrameFoot + kCard.height};
constexpr double kBandMargin = 14;
constexpr Size kStatue{150, 210};
constexpr Size kBanner{340, 52};
constexpr int kPractisedTip = 5;
constexpr int kBonusRunsTip = 6;
constexpr Color kBonusGreen{43, 232, 18};
constexpr Color kDescGrey{51, 51, 51};
constexpr double kDescSize = 26;

struct PracticeOption {
  std::string_view icon;
  std::string_view nameKey;
  Color color;
};

constexpr std::array<PracticeOption, kOptions> s_tCostList{{
    {"vip_understand/muse_1.png", "ui_vip_understand_muse_1", {255, 255, 255}},
    {"vip_understand/muse_2.png", "ui_vip_understand_muse_2", {22, 120, 254}},
    {"vip_understand/muse_3.png", "ui_vip_understand_muse_3", {235, 73, 245}},
    {"vip_understand/muse_4.png", "ui_vip_understand_muse_4", {255, 235, 0}},
}};

// The options that a level opens; a level without a row opens none.
int openLimit(int vipLevel) {
  for (const VipRow& row : config::vip_fun_config()) {
    if (row.vip_lv == vipLevel) return row.practice_lv;
  }
  return 0;
}

// The name of the lowest level that opens the option. Level names count from level 1. Our table opens the second option
// at VIP 1, the third at VIP 3 and the fourth at VIP 5 (`practice_lv` 1, 2, 2, 3, 3, 4 from VIP 0), so the option's own
// entry of the names, "VIP 2" for the second, would send a chief to a level that the option does not wait for, and
// would contradict the tip that a tap on the card gives ("This practice opens at VIP 1.").
std::string levelOpening(int option) {
  for (const VipRow& row : config::vip_fun_config()) {
    if (row.vip_lv >= 1 && row.vip_lv <= kMaxVipLevel && row.practice_lv >= option)
      return textAt("ui_vip_name", row.vip_lv);
  }
  return textAt("ui_vip_name", option);
}

Cost costOf(int option) {
  const PracticeRow& row = config::practice_config().at(option);
  return option == 1 ? Cost{COST_GOLD, row.need_resource.gold.value_or(0)} : Cost{COST_GEMS, row.need_gem};
}

int held(CostType type) { return type == COST_GEMS ? g_mainPlayer.gem_ : g_mainPlayer.GetResource(type).stored; }

// Whole numbers grouped as the purse shows them, and ten thousands and more in short form: 25000 is "2.5k".
std::string priceText(int cost) {
  constexpr double kShortUnit = 10000;
  if (cost / kShortUnit > 1) return text("ui_vip_understand_res", formatText("%g", cost / kShortUnit));
  return formatText("%'d", cost);
}

// 1 for the players who are not VIP yet, 2 on the way up, 3 at the top.
int bannerOf(int vipLevel) {
  if (vipLevel >= 1 && vipLevel < vip::s_nVipLvMax()) return 2;
  if (vipLevel == vip::s_nVipLvMax()) return 3;
  return 1;
}

class ui_vip_understand_t final : public ui_layer_base_t, private VipListener {
 public:
  static inline Weak<ui_vip_understand_t> g_layer;

  explicit ui_vip_understand_t(int level) : ui_layer_base_t({.actionBar = true}), m_nLevel(level) {
    resmng::holdPlistRes(*this, {"ui/vip/vip.plist", "ui/vip_understand/vip_understand.plist"});
    window_ = &addWindow(kSize, text("ui_vip_understand_title"));
    addDescLab();
    const Size band{kSize.width - 60, kCardSize.height + 2 * kBandMargin};
    window_->add(nineSlice("vip/vip_understand_bg.png", band), {kSize.width / 2, kRowY});
    // The statue stands on the band, under the banner.
    window_->add(fitted("vip_understand/vip_hero_statue.png", kStatue),
                 {window_->body().right() - kBanner.width / 2 - 16, kRowY + band.height / 2 - 4}, anchor::kBottom);
    createList();
    g_layer = this;
    keep(Listeners<VipListener>::add(*this));
  }

 private:
  void onCloseButton() override {
    if (guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) close();
  }

  void addDescLab() {
    const Rect body = window_->body();
    const double bannerLeft = body.right() - 16 - kBanner.width;
    double y = body.top() - 30;
    for (const std::string_view key :
         {"ui_vip_understand_desc_up1", "ui_vip_understand_desc_up2", "ui_vip_understand_desc_up3"}) {
      window_->add(inkLabel(text(key), kDescSize, kDescGrey, bannerLeft - body.x - 44), {body.x + 30, y},
                   anchor::kLeft);
      y -= 32;
    }
    const int banner = bannerOf(g_mainPlayer.VipLevel);
    auto& ribbon = window_->add(fitted(formatText("vip_understand/Banners_tips_%02d.png", banner), kBanner),
                                {bannerLeft + kBanner.width / 2, body.top() - 50});
    ribbon.add(label(text(formatText("ui_vip_understand_banner%d", banner)), 20, COLOR_WHITE, kBanner.width * 0.8),
               ribbon.size().center());
  }

  void createList() {
    const int count = std::min(m_nLevel + 2, kOptions);
    const double first = kSize.width / 2 - kSpacing * (count - 1) / 2;
    for (int option = 1; option <= count; ++option) {
      window_->add(getButton(option), {first + kSpacing * (option - 1), kRowY});
    }
  }

  Ref<Node> getButton(int option) {
    const PracticeOption& look = s_tCostList[option - 1];
    const PracticeRow& practice = config::practice_config().at(option);
    const Cost cost = costOf(option);
    const Ref<Node> card = make<Node>();
    card->setSize(kCardSize);
    card->setAnchor(anchor::kCenter);
    const Point middle{kCard.width / 2, kFrameFoot + kCard.height / 2};
    card->add(sprite("vip/vip_unders_frame.png"), middle);
    card->add(fitted("vip/vip_light.png", {110, 110}), middle + Point{0, 10});
    card->add(fitted(look.icon, {72, 72}), middle + Point{0, 18});
    // The names keep their own colours, which read only on something dark.
    card->add(darkPlate({kCard.width - 28, 30}), middle + Point{0, -46});
    card->add(label(text(look.nameKey), 20, look.color, kCard.width - 40), middle + Point{0, -46});
    if (practice.add_exp > 0) {
      card->add(label(text("ui_vip_understand_hero_exp", practice.add_exp), 17, COLOR_WHITE, kCard.width - 16),
                {middle.x, kExpY});
    }
    card->add(paragraph(text("ui_vip_understand_hero_add_exp", formatText("%g", practice.exp_add_time / 3600.0),
                             std::lround(practice.exp_add_rate * 100)),
                        {kCard.width - 24, 40}, {.size = 14, .color = kBonusGreen, .outlined = true}),
              {middle.x, kBonusY});

    const bool locked = option > openLimit(m_nLevel);
    const Color priceColor = cost.amount > held(cost.type) ? Color{255, 60, 50} : COLOR_WHITE;
    Ref<Node> face;
    if (locked) {
      face = label(text("ui_daily_buy_need_vip", levelOpening(option)), 18, priceColor, 130);
    } else {
      face = row({label(priceText(cost.amount), 20, priceColor),
                  icon(cost.type == COST_GOLD ? "home_icon_2/gold.png" : "home_icon_2/jewel.png", 26)},
                 4);
    }
    auto& press =
        card->add(make<PlateButton>([this, option] { fCostFunc(option); },
                                    ButtonLook{.size = {150, 44}, .face = locked ? face::kBlue : face::kGreen}),
                  {middle.x, kButtonY});
    press.setContent(face);
    if (locked) press.setGrey(true);
    const bool practised = global::marsIds.contains(option);
    auto& mark = card->add(sprite("vip_understand/understood.png"), {middle.x, kButtonY});
    mark.setVisible(practised);
    press.setVisible(!practised);
    return card;
  }

  void fCostFunc(int option) {
    const PracticeRow& row = config::practice_config().at(option);
    if (global::marsIds.contains(option)) return showListedTip(kPractisedTip, "ui_vip_understand_tips");
    if (option > openLimit(m_nLevel)) return showListedTip(option, "ui_vip_understand_tips");
    if (g_mainPlayer.ExpAddExpireTimestamp - gameClock().now() > 0) {
      return showListedTip(kBonusRunsTip, "ui_vip_understand_tips");
    }
    if (row.need_resource.gold.value_or(0) > g_mainPlayer.GetResource(COST_GOLD).stored) {
      return showColorTips(text("goldIsNotEnough"));
    }
    if (row.need_gem > g_mainPlayer.gem_) return showColorTips(text("ui_buy_gem_tips_title"));
    if (passesTownHallCap(row)) return askFirst(option);
    ExcuteCost(option);
  }

  // Worked out on copies, so that nothing sounds or changes before the server has answered.
  static bool passesTownHallCap(const PracticeRow& row) {
    const VillageListener* village = Listeners<VillageListener>::current();
    const std::optional<int> hall = village ? village->townHallLevel() : std::nullopt;
    if (!hall) return false;
    return player_t::upgradeLv(g_mainPlayer.playerLv_, g_mainPlayer.playerCurExp_, row.add_exp, *hall, false, true)
        .capped;
  }

  void askFirst(int option) {
    const Weak<ui_vip_understand_t> self(this);
    auto& dialog = show<ui_confirm_t>(false, ui_confirm_t::Look{});
    dialog.setContent(text("ui_town_limit_hero_understand_title"), 24, COLOR_WHITE);
    dialog.setExtWarning(text("ui_town_limit_hero_level_understand"), 20, theme::kRedInk);
    dialog.setButtonLabel(text("iThinkAgain"), false);
    dialog.setOkCallback([self, option] {
      if (self) ExcuteCost(option);
    });
  }

  static void ExcuteCost(int option) { resmng::sendGsData(gamesvr::packPractice(option)); }

  void onPracticeDone() override { close(); }

  void onCleanup() override {
    ui_layer_base_t::onCleanup();
    if (homeHud()) setObjAttrBtnHide(false);
  }

  Window* window_ = nullptr;
  int m_nLevel;
};

const Route<to::VipPractice> kPractice([](const to::VipPractice&) {
  return make<ui_vip_understand_t>(global::g_mainPlayer.VipLevel);
});

}  // namespace
}  // namespace stockade
