#include "screens/shop/shop_page.h"

#include <algorithm>
#include <array>

#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "screens/shop/offer_card.h"
#include "session/listeners/tutorial.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The window's width by four fifths of its height, centred.
constexpr Rect kPage{0, kBoard.height * 0.1, kBoard.width, kBoard.height * 0.8};
constexpr int kColumns = 3;
constexpr double kColumnWidth = kPage.width / kColumns;
constexpr double kRowGap = 10;
// Each page sizes its own cards. Were the first size of the run kept for every page after it, a page opened after the
// editor's would take the editor's cards; on one device a page's size is the same each time all the same.
constexpr Size kTallCard{kColumnWidth - 20, kPage.height * 0.7};
constexpr Size kTabletCard{kColumnWidth - 20, kPage.height / 2 - 50};
// The editor shows every building on a shield's card, whose caption and time stand a tenth of its height apart in type
// of 30, the capitals of our face 21 high: half the page less 150, 157, would set them 16 apart, one across the other,
// and the price of 30 in a bar of 31. At 264, the most that two rows take below the shop's awning, they stand 26 apart
// and the bar is 53.
constexpr Size kEditorCard{kColumnWidth - 50, 264};
constexpr Point kBackAt{64, 716};

std::string_view categorySheet(ShopCategory category) {
  constexpr std::array<std::string_view, 6> kSheets{"ui/shop/wealth_sort.plist",   "ui/shop/resource_sort.plist",
                                                    "ui/shop/decorate_sort.plist", "ui/shop/army_sort.plist",
                                                    "ui/shop/defense_sort.plist",  "ui/shop/shield_sort.plist"};
  const auto place = static_cast<std::size_t>(category - GOODS_TYPE_TREASURE);
  require(place < kSheets.size(), "the shop has no category {}", int{category});
  return kSheets[place];
}

int groupsOf(int count, int size) { return (count + size - 1) / size; }

}  // namespace

ui_shop_sub_layer_t::ui_shop_sub_layer_t(Options options)
    : options_(std::move(options)),
      data_(options_.editor ? shop::settleEditorData(options_.category)
                            : shop::settleAllData(options_.category, options_.subType)) {
  g_layer = this;
  if (!options_.editor) resmng::holdPlistRes(*this, {categorySheet(options_.category)});
  if (options_.filter && !options_.editor) {
    std::erase_if(data_, [this](const shop::ListedOffer& offer) { return !options_.filter(offer.id()); });
  }
  const auto back = [this] {
    if (guide::Achieve(GUIDE_CLICKBUTTON, "BACK")) options_.back();
  };
  expose("backButton", add(createBackBtn(back), kBackAt)).setHitScale(2, 1.5);
  if (options_.editor) {
    addEditorTableView();
    return;
  }
  addList();
  guide::Achieve(GUIDE_ADDSCENE, "SHOP_SUB", {}, this);
}

void ui_shop_sub_layer_t::addList() {
  const int rows = platformFacts().tablet ? 2 : 1;
  const auto fill = [this, rows](Node& cell, int index) {
    fillCell(cell, index * rows, 1, rows, rows == 1 ? kTallCard : kTabletCard);
  };
  const int cells = std::max(kColumns, groupsOf(offerCount(), rows));
  const TableOptions table{
      .axis = Axis::Horizontal, .count = cells, .cellSize = {kColumnWidth, kPage.height}, .fill = fill};
  auto& list = add(make<TableView>(Size{kPage.width, kPage.height}, table), {kPage.x, kPage.y});
  expose("ccTableViewShop_", list);
}

void ui_shop_sub_layer_t::addEditorTableView() {
  constexpr int kRows = 2;
  constexpr int kPerPage = kColumns * kRows;
  const Size size{kPage.width, kPage.height};
  const Point footer{kBoard.width / 2, kPage.y / 2};
  // Pages count from 0 here, the first page "0", as the list reports them and as "pre" and "next" count them.
  Label& pageLabel = add(label("0", 30), footer);
  const auto showPage = [&pageLabel](int page) { pageLabel.setText(std::to_string(page)); };
  const TableOptions table{
      .axis = Axis::Horizontal,
      .count = groupsOf(offerCount(), kPerPage),
      .cellSize = size,
      .fill = [this](Node& cell, int page) { fillCell(cell, page * kPerPage, kColumns, kRows, kEditorCard); },
      .paged = true,
      .settled = showPage};
  auto& list = add(make<TableView>(size, table), {kPage.x, kPage.y});
  const auto turn = [this, &list, showPage](int by) {
    if (editorPage_ + by < 0 || editorPage_ + by >= list.count()) return;
    list.scrollToCell(editorPage_ += by);
    showPage(editorPage_);
  };
  add(button("pre", [turn] { turn(-1); }), footer - Point{150, 0});
  add(button("next", [turn] { turn(1); }), footer + Point{150, 0});
}

void ui_shop_sub_layer_t::fillCell(Node& cell, int first, int columns, int rows, Size cardSize) {
  for (int place = 0; place < columns * rows && first + place < offerCount(); ++place) {
    const shop::ListedOffer& offer = data_[first + place];
    const int column = place / rows;
    const double aboveMiddle = ((rows - 1) / 2.0 - place % rows) * (cardSize.height + kRowGap);
    const Point at{(column + 0.5) * kColumnWidth, kPage.height / 2 + aboveMiddle};
    expose(std::to_string(offer.id()), cell.add(makeCard(offer, cardSize), at));
  }
}

Ref<Node> ui_shop_sub_layer_t::makeCard(const shop::ListedOffer& offer, Size size) const {
  const OnTap buy = [buy = options_.buy, id = offer.id()] { buy(id); };
  if (options_.editor || options_.category == GOODS_TYPE_SHIELD) return make<ui_shop_button_six_t>(offer, size, buy);
  if (options_.category == GOODS_TYPE_TREASURE) return make<ui_shop_button_one_t>(offer, size, buy);
  return make<ui_shop_button_other_t>(offer, size, buy);
}

}  // namespace stockade
