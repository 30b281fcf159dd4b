#include "widgets/dialogs/goods_detail.h"

#include "config/tables/goods.h"
#include "foundation/text/text_tools.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr Size kDetailSize{324, 243};
constexpr double kDetailPriceY = 40;

constexpr double kMargin = 22;
constexpr double kTileSide = 100;
constexpr double kEdgeGap = 10;
constexpr std::size_t kMostCharacters = 40;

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
  setSize(size);
  add(popupPanel(size), size.center());
  add(itemTile(goodsIconFrame(goods.GoodsId), formatText("x%d", goods.GoodsNum), kTileSide), {kMargin, top},
      anchor::kTopLeft);
  add(paragraph(shortened(row.description), {inner - kTileSide - 12, kTileSide}, {.size = 20, .align = Align::Left}),
      {size.width - kMargin, top}, anchor::kTopRight);
  add(inkLabel(row.name, 24, theme::kRedInk, inner), {kMargin, top - kTileSide - 22}, anchor::kLeft);
  add(divider(inner), {size.width / 2, top - kTileSide - 48});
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
  const Ref<Row> line = row({inkLabel(text("sellPrice")), createIBMLable(std::int64_t{price.amount} * count, 26),
                             icon(config::imagesForCost(price.type), 32)},
                            8);
  line->setMaxWidth(width() - 2 * kMargin);
  priceLine_.remove();
  priceLine_ = add(line, {width() / 2, y});
}

ui_goods_detail_t::ui_goods_detail_t(tGoods goods, Point iconAt)
    : GoodsPopup(goods, kDetailSize, iconAt, getArtOriginalSize("backpack_cell_bg.png").width / 2) {
  g_layer = this;
  showSalePrice(1, kDetailPriceY);
}

void showGoodsDetail(tGoods goods, const Node& icon) {
  if (!ui_goods_detail_t::g_layer) show<ui_goods_detail_t>(goods, icon.toWorld(icon.size().center()));
}

}  // namespace stockade
