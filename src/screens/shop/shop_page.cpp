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

constexpr Rect kPage{0, 108, 1024, 540};  // Between the counter and the awning.
constexpr int kColumns = 3;
constexpr double kColumnWidth = kPage.width / kColumns;
constexpr double kRowGap = 10;
// A card of a phone is seven tenths of a page of four fifths of the window, as our page's would be; a tablet's and the
// editor's keep the height that a card's picture, price and counts need, which half our shorter page less 50 or 150
// would not give them.
constexpr Size kTallCard{kColumnWidth - 20, 430};
constexpr Size kTabletCard{kColumnWidth - 20, 252};
constexpr Size kEditorCard{kColumnWidth - 50, 252};
constexpr Size kScrollBar{360, 12};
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
  if (data_.empty()) {
    const bool isTreasure = options_.category == GOODS_TYPE_TREASURE;
    add(label(text(isTreasure ? "shop_storages_full" : "shop_sold_out"), 28, theme::kCream, 900), kBoard.center());
  }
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
  if (cells > kColumns) addScrollBar(list);
}

// Three cards fill the window exactly, so nothing else shows that there are more.
void ui_shop_sub_layer_t::addScrollBar(TableView& list) {
  Node& track = add(nineSlice("shop/scroll_track.png", kScrollBar, 6), {kBoard.width / 2, kPage.y + 6});
  if (!platformFacts().tablet) track.setY(kPage.y + 26);
  const Size size{kScrollBar.width * kColumns / list.count(), kScrollBar.height};
  Node& thumb = track.add(nineSlice("shop/scroll_thumb.png", size, 6), {0, 0}, anchor::kBottomLeft);
  list.onScroll([&list, &thumb] {
    thumb.setX((kScrollBar.width - thumb.width()) * std::clamp(list.offset().x / list.minOffset().x, 0.0, 1.0));
  });
}

void ui_shop_sub_layer_t::addEditorTableView() {
  constexpr int kRows = 2;
  constexpr int kPerPage = kColumns * kRows;
  const Size size{kPage.width, kPage.height};
  const Point footer{kBoard.width / 2, kPage.y / 2};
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
    const Point at{(column + 0.5) * kColumnWidth, kPage.height / 2 + 4 + aboveMiddle};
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
