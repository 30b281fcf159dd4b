/*
 * Shows the player's goods in a grid of two pages that scroll sideways, and opens the use popup
 * for a tapped stack. readBag puts the shared bag in order and copies it into data_, and the cells
 * are drawn from that copy. A tap goes back to the live bag by place number, so both must have the
 * same order when the pages are built. While the screen is open, BagScreenListener calls have it
 * rebuild its pages or show and remove a waiting spinner.
 */
#include "screens/bag/bag_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "config/tables/goods.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "screens/bag/use_popup.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/progress/targets.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/pictures/spinner.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kPages = 2;
constexpr int kColumns = 6;
// Three rows of six make 18 places a page, so the two pages hold 36 stacks; readBag insists on
// that limit.
constexpr int kPerPage = 3 * kColumns;

constexpr Size kWindow{943, 713};
constexpr Size kPage{kWindow.width - 40, kWindow.height * 0.7};
// The page is shared out evenly: 903 / 6 gives places 150.5 wide, and 499.1 * 6 / 18, a third of
// the height, makes them about 166.4 high.
constexpr Size kPlace{kPage.width / kColumns, kPage.height* kColumns / kPerPage};
constexpr Point kPageAt{(kWindow.width - kPage.width) / 2, 98};
constexpr Size kCell{118, 119};
// Our cell frame's rounded corner reaches 13 in from its edges, and the inner panel's 18, beyond a cap of 10.
constexpr double kCellCap = 14;
constexpr double kPanelCap = 20;
constexpr Point kCellAt{kPlace.width / 2, kPlace.height - kCell.height / 2 - 8};
constexpr Point kCountAt{kCell.width - 6, 3};
constexpr double kCountSize = 22;
constexpr double kNameSize = 20;
constexpr double kAndroidNameSize = 30;
constexpr double kNameWidth = kCell.width + 18;
// The name is centred 16 below the cell's lower edge, at about 23 above the bottom of the place,
// so it moves along when kCellAt or the cell's size changes.
constexpr Point kNameAt{kPlace.width / 2, kCellAt.y - kCell.height / 2 - 16};
constexpr double kFooterY = 56;
constexpr double kHintX = 40;  // Clear of the parchment's rim.
constexpr double kDotSpacing = 50;
constexpr int kSpinnerZ = 1;
constexpr std::array<std::string_view, 3> kSheets{"ui/backpack/backpack.plist", "ui/page_dot/page_dot.plist",
                                                  "ui/backpack/goods.plist"};

// The bag may have changed since the cell was drawn: what counts is what lies in that place now.
void onCellTouched(int place, const Node& cell) {
  // After the bag has shrunk, a cell drawn earlier can stand for a place past its end; the last
  // test keeps the index below within the bag.
  if (ui_use_bag_t::g_layer || boxes::isOpening() || place >= std::ssize(g_mainPlayer.bag_)) return;
  show<ui_use_bag_t>(g_mainPlayer.bag_[place], cell.toWorld(cell.size().center()), kCell.width / 2);
}

const Route<to::Bag> kBag([](const to::Bag& to) { return make<ui_pack_t>(to.actionBar); });

}  // namespace

ui_pack_t::ui_pack_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
  resmng::holdPlistRes(*this, {kSheets.begin(), kSheets.end()});
  Window& window = addWindow(kWindow, text("ui_pack_t_title"));
  expose("closeButton", window.closeButton());
  window.add(nineSlice("backpack_layer_bg1.png", {kPage.width + 16, kPage.height + 16}, kPanelCap),
             kPageAt + kPage.center());
  window.add(inkLabel(text("hitToUse"), 20, theme::kFaintInk, 380), {kHintX, kFooterY}, anchor::kLeft);
  const auto made = make<CUIPageControl>(kPages, kDotSpacing);
  auto& dots = window.add(made, made->placeForRowAt({kWindow.width / 2, kFooterY}));

  // Has to come before the table is made, because fillPage draws from data_.
  readBag();
  const TableOptions table{.axis = Axis::Horizontal,
                           .count = kPages,
                           .cellSize = kPage,
                           .fill = [this](Node& page, int index) { fillPage(page, index); },
                           .paged = true};
  pages_ = &window.add(make<TableView>(kPage, table), kPageAt);
  // The table counts its pages from 0 and the dots count from 1.
  pages_->onScroll([this, &dots] { dots.setCurrentPage(pages_->page() + 1); });

  becomeSubScreen();
  g_layer = this;
  // Only now may the listener be called: resetData uses pages_, which has no value until the table
  // has been added.
  keep(Listeners<BagScreenListener>::add(*this));
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_PACK, {}, this);
}

// Works on the player's own bag, not on a copy: stacks of nTargetFirstGoodId move to the front and
// the others keep their order, so 5, T, 7 becomes T, 5, 7. Copying afterwards gives a place the
// same stack in data_ as in the bag, which onCellTouched relies on.
void ui_pack_t::readBag() {
  GoodsList& bag = g_mainPlayer.bag_;
  require(std::ssize(bag) <= kPages * kPerPage, "invalid bag count {}", bag.size());
  std::ranges::stable_partition(bag, [](tGoods stack) { return stack.GoodsId == global::nTargetFirstGoodId; });
  data_ = bag;
}

// The data must be read first, as the refresh fills the pages from it.
void ui_pack_t::resetData() {
  readBag();
  pages_->refresh();
}

void ui_pack_t::fillPage(Node& page, int index) {
  Nodes places;
  // Page 0 takes the places 0 to 17 and page 1 those from 18 to 35. Places without goods are made
  // too, so the grid is always full.
  for (int place = index * kPerPage; place < (index + 1) * kPerPage; ++place) places.push_back(makePlace(place));
  page.add(grid(places, kColumns, kPlace), kPage.center());
}

Ref<Node> ui_pack_t::makePlace(int place) {
  const Ref<Node> node = make<Node>(kPlace, anchor::kCenter);
  const Ref<NineSlice> frame = nineSlice("backpack_cell_bg.png", kCell, kCellCap);
  // An empty place gets the bare frame, with no button, name or exposed number.
  if (place >= std::ssize(data_)) {
    node->add(frame, kCellAt);
    return node;
  }
  const auto [goodsId, count] = data_[place];
  frame->add(sprite(goodsIconFrame(goodsId)), kCell.center());
  frame->add(createIBMLable(formatText("x%d", count), kCountSize), kCountAt, anchor::kBottomRight);
  Button& cell = node->add(make<Button>(frame), kCellAt);
  // The handler keeps the place number rather than the stack, so that the tap can look up what
  // lies there by then. The cell it refers to is the button that carries the handler.
  cell.onTap([place, &cell] { onCellTouched(place, cell); });
  expose(std::to_string(place + 1), cell);
  // One line; it shrinks where a name of ours would run into the next, as "Sellsword's Contract" does at 20.
  const double nameSize = g_is_android ? kAndroidNameSize : kNameSize;
  node->add(label(config::goods_config().at(goodsId).name, nameSize, COLOR_WHITE, kNameWidth), kNameAt);
  return node;
}

// The spinner may come back empty, in which case nothing is added and the reference stays as it
// was.
void ui_pack_t::RefreshWaiting(bool show) {
  if (!show) {
    refreshWaitingAction_.remove();
  } else if (const Ref<Node> spinner = loadingAction::createLoadingAction()) {
    refreshWaitingAction_ = add(spinner, size().center(), kSpinnerZ);
  }
}

// While boxes are being opened the tap is dropped. Otherwise the guide hears of the closing before
// the screen goes.
void ui_pack_t::onCloseButton() {
  if (boxes::isOpening()) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_PACK);
  close();
}

// The spinner and the gift bag animation are run by shared helpers rather than by members of this
// screen, so they are ended here by name.
void ui_pack_t::onCleanup() {
  ui_layer_base_t::onCleanup();
  loadingAction::cleanLoadingAction();
  ani_factory_t::stopAndCleanShowGetVipGiftBagAni();
}

}  // namespace stockade
