#include "widgets/dialogs/goods_detail.h"

#include "config/tables/goods.h"
#include "foundation/text/text_tools.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr Size kDetailSize{324, 243};
constexpr double kDetailPriceShare = 0.15;  // Of the height, for the price line.

constexpr double kMargin = 22;
constexpr double kEdgeGap = 10;
constexpr std::size_t kMostCharacters = 40;
constexpr double kDescriptionShare = 0.4;  // Of the width, at which the description wraps.
constexpr double kNameSize = 24;
constexpr double kPriceGap = 10;
constexpr double kCostIconScale = 0.7;

std::string shortened(const std::string& description) {
  const auto characters = tools::convertStringToTable(description).characters;
  if (characters.size() <= kMostCharacters) return description;
  std::string start;
  for (std::size_t i = 0; i < kMostCharacters; ++i) start += characters[i].str;
  return start + ". . .";
}

}  // namespace

GoodsPopup::GoodsPopup(tGoods goods, Size size, Point iconAt, double clearance)
    : ui_layer_base_t({.closesOutside = true}), goodsId_(goods.GoodsId) {
  const GoodsRow& row = config::goods_config().at(goods.GoodsId);
  const double top = size.height - kMargin;
  const double inner = size.width - 2 * kMargin;
  // The cell at its frame's own size; the icon fits inside it, since our icons are drawn larger than the cell.
  const double cell = getArtOriginalSize("backpack_cell_bg.png").width;
  setSize(size);
  add(popupPanel(size), size.center());
  add(itemTile(goodsIconFrame(goods.GoodsId), formatText("x%d", goods.GoodsNum), cell), {kMargin, top},
      anchor::kTopLeft);
  const double description = size.width * kDescriptionShare;
  add(paragraph(shortened(row.description), {description, cell}, {.size = 20, .align = Align::Left}),
      {size.width - kMargin - description, top}, anchor::kTopLeft);
  // Under the cell, from its left edge: most of our names are wider than the cell, and centred under it they would
  // run off the popup's side.
  add(label(row.name, kNameSize, theme::kRedInk, inner), {kMargin, top - cell - 22}, anchor::kLeft);
  add(divider(inner), {size.width / 2, top - cell - 48});
  autoAdjustDisPlay(iconAt, clearance);
}

void GoodsPopup::autoAdjustDisPlay(Point iconAt, double clearance) {
  const bool toTheLeft = iconAt.x > kBoard.width - width() - clearance;
  const double reach = height() / 2 + kEdgeGap;
  const double level = iconAt.y < reach ? 0.15 : iconAt.y > kBoard.height - reach ? 0.85 : 0.5;
  setAnchor({toTheLeft ? 1.0 : 0.0, level}).setPosition(iconAt + Point{toTheLeft ? -clearance : clearance, 0});
}

void GoodsPopup::showSalePrice(int count, double y) {
  const Cost price = config::getCostTypeAndVal(config::goods_config().at(goodsId_).sell_price);
  Ref<Sprite> currency = sprite(config::imagesForCost(price.type));
  currency->setScale(kCostIconScale);
  const Ref<Row> line =
      row({inkLabel(text("sellPrice")), createIBMLable(std::int64_t{price.amount} * count, 26), std::move(currency)},
          kPriceGap);
  line->setMaxWidth(width() - 2 * kMargin);
  priceLine_.remove();
  priceLine_ = add(line, {width() / 2, y});
}

ui_goods_detail_t::ui_goods_detail_t(tGoods goods, Point iconAt)
    : GoodsPopup(goods, kDetailSize, iconAt, getArtOriginalSize("backpack_cell_bg.png").width / 2) {
  g_layer = this;
  showSalePrice(1, kDetailSize.height * kDetailPriceShare);
}

void showGoodsDetail(tGoods goods, const Node& icon) {
  if (!ui_goods_detail_t::g_layer) show<ui_goods_detail_t>(goods, icon.toWorld(icon.size().center()));
}

}  // namespace stockade
