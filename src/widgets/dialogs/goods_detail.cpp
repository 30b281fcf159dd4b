#include "widgets/dialogs/goods_detail.h"

#include <algorithm>

#include "config/tables/goods.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kDetailSize{324, 243};
constexpr double kDetailPriceShare = 0.15;  // Of the height, for the price line.

constexpr double kMargin = 22;
constexpr double kEdgeGap = 10;
constexpr std::size_t kMostCharacters = 40;
constexpr double kDescriptionShare = 0.4;  // Of the width, at which the description wraps.
constexpr double kNameSize = 24;
constexpr double kNameGap = 22;  // From the cell's foot to the name's middle.
constexpr double kDescriptionSize = 20;
constexpr double kAmountSize = 20;
constexpr double kPriceSize = 26;
constexpr double kPriceGap = 10;
constexpr double kCostIconScale = 0.7;
constexpr double kBackgroundCap = 25;
constexpr double kCellCap = 18;
constexpr std::string_view kBackpackSheet = "ui/backpack/backpack.plist";
constexpr int kOverParts = 100;  // Its z in a parent that it shares with the parts of a page.

// The cell at its frame's own size, with the icon as it is drawn: our goods icons are 72 points, the cell 80.
Ref<Node> goodsCell(tGoods goods, double side) {
  const Ref<Node> cell = nineSlice("backpack_cell_bg.png", {side, side}, kCellCap);
  cell->setCascadeOpacity(true).add(sprite(Picture(goodsIconFrame(goods.GoodsId))), cell->size().center());
  cell->add(createIBMLable(formatText("x%d", goods.GoodsNum), kAmountSize), {side - 6, 3}, anchor::kBottomRight)
      .setMaxWidth(side - 12);
  return cell;
}

std::string shortened(const std::string& description) {
  const auto characters = tools::convertStringToTable(description).characters;
  if (characters.size() <= kMostCharacters) return description;
  std::string start;
  for (std::size_t i = 0; i < kMostCharacters; ++i) start += characters[i].str;
  return start + ". . .";
}

}  // namespace

// On the screen base, which takes every touch while it shows, as the base was given: the tap that sends the popup away
// is spent on that, also where it lands on a button under it, such as a top-up gift's "Top up". A second tap presses
// it.
GoodsPopup::GoodsPopup(tGoods goods, Size size, Point iconAt, double clearance)
    : ui_layer_base_t({.closesOutside = true}), goodsId_(goods.GoodsId) {
  resmng::loadPlistRes(g_res_prefix + std::string(kBackpackSheet));
  const GoodsRow& row = config::goods_config().at(goods.GoodsId);
  const double top = size.height - kMargin;
  const double inner = size.width - 2 * kMargin;
  const double cell = getArtOriginalSize("backpack_cell_bg.png").width;
  setSize(size);
  add(nineSlice("backpack_layer_bg2.png", size, kBackgroundCap), size.center());
  add(goodsCell(goods, cell), {kMargin, top}, anchor::kTopLeft);
  const double description = size.width * kDescriptionShare;
  Ref<Label> words =
      paragraph(shortened(row.description), {description, 0}, {.size = kDescriptionSize, .align = Align::Left});
  // Both editions take the regional edition's alignment, from the cell's left edge: the cell's middle stands 62
  // points from the popup's side, and our names are 102 to 246 points wide at their size ("Stardust" to
  // "Sellsword's Contract"), so centred under the cell all but two would run off the popup. A description longer
  // than the cell is high pushes the name down, clear of its last line.
  const double nameY = std::min(top - cell, top - words->scaledSize().height) - kNameGap;
  add(label(row.name, kNameSize, theme::kRedInk, inner), {kMargin, nameY}, anchor::kLeft);
  add(std::move(words), {size.width - kMargin - description, top}, anchor::kTopLeft);
  autoAdjustDisPlay(iconAt, clearance);
}

void GoodsPopup::onCleanup() {
  resmng::unloadPlistRes(g_res_prefix + std::string(kBackpackSheet));
  ui_layer_base_t::onCleanup();
}

void GoodsPopup::autoAdjustDisPlay(Point iconAt, double clearance) {
  const bool toTheLeft = iconAt.x > kBoard.width - width() - clearance;
  const double reach = height() / 2 + kEdgeGap;
  const double level = iconAt.y < reach ? 0.15 : iconAt.y > kBoard.height - reach ? 0.85 : 0.5;
  setAnchor({toTheLeft ? 1.0 : 0.0, level}).setPosition(iconAt + Point{toTheLeft ? -clearance : clearance, 0});
}

// The price in the middle, the caption before it and the currency after it.
void GoodsPopup::showSalePrice(int count, double y) {
  const Cost price = config::getCostTypeAndVal(config::goods_config().at(goodsId_).sell_price);
  const Ref<Label> amount = createIBMLable(std::int64_t{price.amount} * count, kPriceSize);
  const double half = amount->scaledSize().width / 2;
  const Ref<Node> line = make<Node>(Size{width(), 0});
  line->add(amount, Point{width() / 2, 0});
  line->add(inkLabel(text("sellPrice"), 22, theme::kInk, width() / 2 - half - kPriceGap - kMargin / 2),
            {width() / 2 - half - kPriceGap, 0}, anchor::kRight);
  line->add(sprite(config::imagesForCost(price.type)), {width() / 2 + half + kPriceGap, 0}, anchor::kLeft)
      .setScale(kCostIconScale);
  priceLine_.remove();
  priceLine_ = add(line, {0, y}, anchor::kBottomLeft);
}

ui_goods_detail_t::ui_goods_detail_t(tGoods goods, Point iconAt)
    : GoodsPopup(goods, kDetailSize, iconAt, getArtOriginalSize("backpack_cell_bg.png").width / 2) {
  g_layer = this;
  showSalePrice(1, kDetailSize.height * kDetailPriceShare);
}

void showGoodsDetail(tGoods goods, const Node& icon) {
  if (!ui_goods_detail_t::g_layer) show<ui_goods_detail_t>(goods, icon.toWorld(icon.size().center()));
}

void showGoodsDetail(tGoods goods, const Node& icon, Node& parent) {
  if (ui_goods_detail_t::g_layer) return;
  const Ref<ui_goods_detail_t> popup = make<ui_goods_detail_t>(goods, icon.toWorld(icon.size().center()));
  // Made in the scene's space, which is the world's.
  const Transform toParent = parent.toWorldTransform().inverse();
  popup->setScale(toParent.xAxis.length(), toParent.yAxis.length());
  parent.add(popup, toParent.apply(popup->position()), kOverParts);
}

}  // namespace stockade
