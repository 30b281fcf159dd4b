// The window of the pack of goods that can be bought at a discount once a day.
#include <array>

#include "config/tables/shop.h"
#include "foundation/time/time_tools.h"
#include "screens/discount/goods_bar.h"
#include "session/bag/offers.h"
#include "session/player/player.h"
#include "widgets/bases/home_hud.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"
#include "widgets/layout/offer_panel.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kSize{907, 571};
constexpr double kColumnX = 628;  // The middle of the offer, right of the picture.
constexpr Point kMonthAt{108, 452};
constexpr Point kCloseAt{868, 506};
// The leaf's cream face, below its red band and rings, is 74 of the banner's 124 units: one digit's square stands on
// that face, where a square as high as the whole banner would cover the band that carries the caption.
constexpr double kMonthSide = 62;
constexpr double kSlotPitch = 75;
constexpr double kSlotSide = 70;
constexpr Size kBarRim{40, 95};  // The bar is as wide as its slots and this, and this high.
constexpr double kResourceGap = 10;
constexpr Size kBuyButton{257, 84};
constexpr std::string_view kBuyFace = "activity/button.png";
constexpr std::array<std::string_view, 3> kSheets{"ui/activity/activity.plist", "ui/backpack/goods.plist",
                                                  "ui/milestones/milestones.plist"};

Picture digitPicture(char digit) { return formatText("activity/Preferential_%s.png", std::string(1, digit)); }

Ref<Node> digits(int number, double height) {
  Nodes pictures;
  for (const char digit : std::to_string(number)) pictures.push_back(fitted(digitPicture(digit), {height, height}));
  return row(pictures, -height / 12);
}

// One digit fills a square of the side; two share it, each half as wide.
Ref<Node> squareOfDigits(int number, double side) {
  const std::string written = std::to_string(number);
  const double width = side / static_cast<double>(written.size());
  Nodes pictures;
  for (const char digit : written) pictures.push_back(stretched(digitPicture(digit), {width, side}));
  return row(pictures, 0);
}

Ref<Node> struckThrough(Ref<Node> node) {
  node->add(stretched("activity/line.png", {node->width() + 20, node->height() * 0.6}), node->size().center());
  return node;
}

Ref<Node> priceLine(std::string_view captionKey, Ref<Node> price, double captionSize) {
  const double gemSide = price->height() * 0.8;
  return row({label(text(captionKey), captionSize, theme::kCream, 190), price, icon("home_icon_2/jewel.png", gemSide)},
             12);
}

// A leaf of a calendar.
Ref<Node> monthLeaf(int month) {
  const Ref<Node> leaf = sprite("activity/mnthly.png");
  leaf->add(label(text("daily_pack_month"), 22, COLOR_WHITE, 90), {leaf->width() / 2, 95});
  leaf->add(squareOfDigits(month, kMonthSide), {leaf->width() / 2, 44});
  leaf->setRotation(-8);
  return leaf;
}

// The goods picture as wide as the slot less 5, its count at its lower right.
Ref<Node> goodsSlot(tGoods goods) {
  // The slot's frame is 80 in our art, wider than the step of 75: it is drawn at 70.
  const Ref<Node> tile = nineSlice("activity/item_bg.png", {kSlotSide, kSlotSide}, 10);
  const Node& picture =
      tile->add(fitted(goodsIconFrame(goods.GoodsId), {kSlotSide - 5, kSlotSide - 5}), tile->size().center());
  tile->add(label(formatText("X%d", goods.GoodsNum), 30, COLOR_WHITE, kSlotSide),
            Point{picture.bounds().right(), picture.bounds().y}, anchor::kBottomRight);
  const Ref<Button> slot = make<Button>(tile);
  slot->onTap([goods, &icon = *slot] { showGoodsDetail(goods, icon); });
  return slot;
}

Ref<Node> resourceSlot(CostType resource, int amount) {
  return row({createIBMLable(formatText("%d", amount), 20), sprite(config::imagesForCost(resource))}, 0);
}

}  // namespace

// The goods stand on the pitch of a slot; the resources follow them, each 10 after the one before.
Ref<Node> goodsBar(const DailyDiscountRow& pack) {
  Nodes resources;
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    if (const std::optional<int> amount = pack.resource.amountOf(resource)) {
      resources.push_back(resourceSlot(resource, *amount));
    }
  }
  const double slots = static_cast<double>(pack.goods_list.size() + resources.size());
  const Ref<Node> bar = nineSlice("activity/item_bar_bg.png", {kBarRim.width + kSlotPitch * slots, kBarRim.height});
  double x = kBarRim.width / 2;
  for (const tGoods goods : pack.goods_list) {
    bar->add(goodsSlot(goods), {x + kSlotPitch / 2, kBarRim.height / 2});
    x += kSlotPitch;
  }
  for (const Ref<Node>& resource : resources) {
    bar->add(resource, {x, kBarRim.height / 2}, anchor::kLeft);
    x += resource->width() + kResourceGap;
  }
  return bar;
}

namespace {

// The words of the full price, the sale price and the buy button are labels in the edition's language where pictures
// of words would serve one edition only; the month's leaf carries its caption so.
class daily_buy_t final : public ui_layer_base_t, private DiscountListener {
 public:
  explicit daily_buy_t(const DailyDiscountRow& pack) {
    // Given back as the window goes, as every counted request is, so that the counts of the sheets stay true.
    resmng::holdPlistRes(*this, {kSheets.begin(), kSheets.end()});
    centerAs(kSize, false);
    add(offerPanel(), kSize.center());
    add(monthLeaf(localTime(daily_buy::curTime).tm_mon + 1), kMonthAt);
    add(priceLine("daily_pack_full_price", struckThrough(digits(pack.prime_price, 48)), 24), {kColumnX, 428});
    add(priceLine("daily_pack_sale_price", digits(pack.sale_price, 92), 32), {kColumnX, 342});
    add(goodsBar(pack), {kColumnX, 220});
    add(button(text("daily_pack_buy"), [this, &pack] { buy(pack); }, {.size = kBuyButton, .face = kBuyFace}),
        {kColumnX, 96});
    add(createCloseBtn([this] { close(); }), kCloseAt);
    becomeSubScreen();
    keep(Listeners<DiscountListener>::add(*this));
  }

 private:
  void onDailyPackBought() override { close(); }

  void buy(const DailyDiscountRow& pack) {
    // The gems as the HUD shows them at this moment, which may still be counting toward the player's.
    const HomeHud* hud = homeHud();
    const int gems = hud ? hud->curShowJewel().value_or(global::g_mainPlayer.gem_) : global::g_mainPlayer.gem_;
    if (pack.sale_price <= gems) return gamesvr::buyDailyGoods();
    ui_factory_t::createIntoShopTips();
    close();
  }
};

// There is no pack on offer until the server has sent its counts.
const Route<to::DailyPack> kDailyPack([](const to::DailyPack&) -> Ref<Node> {
  if (daily_buy::curTime == 0) return nullptr;
  const Table<DailyDiscountRow>& packs = config::daily_discount_config();
  return make<daily_buy_t>(packs.at(std::min(daily_buy::buyTimes + 1, packs.size())));
});

}  // namespace
}  // namespace stockade
