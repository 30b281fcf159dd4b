// The window of the pack of goods that can be bought at a discount once a day.
#include "config/tables/shop.h"
#include "foundation/time/time_tools.h"
#include "session/bag/offers.h"
#include "session/player/player.h"
#include "widgets/controls/offer_panel.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {
namespace {

constexpr Size kSize{907, 571};
constexpr double kColumnX = 628;  // The middle of the offer, right of the picture.
constexpr Point kTitleAt{453, 522};
constexpr Point kMonthAt{108, 452};
constexpr Point kCloseAt{868, 506};
constexpr double kSlotSide = 88;

Ref<Node> digits(int number, double height) {
  Nodes pictures;
  for (const char digit : std::to_string(number)) {
    pictures.push_back(fitted(formatText("activity/Preferential_%s.png", std::string(1, digit)), {height, height}));
  }
  return row(pictures, -height / 12);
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
  leaf->add(digits(month, 62), {leaf->width() / 2, 44});
  leaf->setRotation(-8);
  return leaf;
}

Ref<Node> goodsSlot(tGoods goods) {
  const Ref<Button> slot =
      make<Button>(itemTile(goodsIconFrame(goods.GoodsId), formatText("x%d", goods.GoodsNum), kSlotSide));
  slot->onTap([goods, &icon = *slot] { showGoodsDetail(goods, icon); });
  return slot;
}

Ref<Node> goodsBar(const DailyDiscountRow& pack) {
  Nodes slots;
  for (const tGoods goods : pack.goods_list) slots.push_back(goodsSlot(goods));
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    if (const std::optional<int> amount = pack.resource.amountOf(resource)) {
      slots.push_back(itemTile(config::imagesForCost(resource), std::to_string(*amount), kSlotSide));
    }
  }
  const Ref<Node> contents = row(slots, 12);
  const Ref<Node> bar = nineSlice("activity/item_bar_bg.png", {contents->width() + 40, kSlotSide + 28});
  bar->add(contents, bar->size().center());
  return bar;
}

class daily_buy_t final : public ui_layer_base_t, private DiscountListener {
 public:
  explicit daily_buy_t(const DailyDiscountRow& pack) {
    centerAs(kSize, false);
    add(offerPanel(), kSize.center());
    add(label(text("daily_pack_title"), 38, theme::kGold, 400), kTitleAt);
    add(monthLeaf(localTime(daily_buy::curTime).tm_mon + 1), kMonthAt);
    add(priceLine("daily_pack_full_price", struckThrough(digits(pack.prime_price, 48)), 24), {kColumnX, 428});
    add(priceLine("daily_pack_sale_price", digits(pack.sale_price, 92), 32), {kColumnX, 342});
    add(goodsBar(pack), {kColumnX, 220});
    add(button(text("daily_pack_buy"), [this, &pack] { buy(pack); }, {.size = {257, 84}}), {kColumnX, 96});
    add(createCloseBtn([this] { close(); }), kCloseAt);
    becomeSubScreen();
    keep(Listeners<DiscountListener>::add(*this));
  }

 private:
  void onDailyPackBought() override { close(); }

  void buy(const DailyDiscountRow& pack) {
    if (pack.sale_price <= global::g_mainPlayer.gem_) return gamesvr::buyDailyGoods();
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
