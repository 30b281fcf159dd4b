#include "screens/bag/bag_screen.h"

#include <algorithm>

#include "config/tables/goods.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "screens/bag/use_popup.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/progress/targets.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/pictures/spinner.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kPages = 2;
constexpr int kColumns = 6;
constexpr int kPerPage = 3 * kColumns;

constexpr Size kWindow{943, 713};
constexpr Size kPlace{144, 172};
constexpr Size kPage{kColumns * kPlace.width, kPerPage / kColumns* kPlace.height};
constexpr Point kPageAt{(kWindow.width - kPage.width) / 2, 98};
constexpr double kCellSide = 118;
constexpr Point kCellAt{kPlace.width / 2, 108};
constexpr Size kNameBox{132, 46};
constexpr double kNameSize = 20;
constexpr double kAndroidNameSize = 30;
constexpr Point kNameAt{kPlace.width / 2, 24};
constexpr double kFooterY = 56;
constexpr int kSpinnerZ = 1;
constexpr Size kEmptyCard{620, 290};

// The bag may have changed since the cell was drawn: what counts is what lies in that place now.
void onCellTouched(int place, const Node& cell) {
  if (ui_use_bag_t::g_layer || boxes::isOpening() || place >= std::ssize(g_mainPlayer.bag_)) return;
  show<ui_use_bag_t>(g_mainPlayer.bag_[place], cell.toWorld(cell.size().center()), kCellSide / 2);
}

const Route<to::Bag> kBag([](const to::Bag& to) { return make<ui_pack_t>(to.actionBar); });

}  // namespace

ui_pack_t::ui_pack_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
  Window& window = addWindow(kWindow, text("ui_pack_t_title"));
  expose("closeButton", window.closeButton());
  window.add(well({kPage.width + 16, kPage.height + 16}), kPageAt + kPage.center());
  window.add(inkLabel(text("hitToUse"), 20, theme::kFaintInk, 380), {kPageAt.x, kFooterY}, anchor::kLeft);
  auto& dots = window.add(make<CUIPageControl>(kPages), {kWindow.width / 2, kFooterY});

  readBag();
  const TableOptions table{.axis = Axis::Horizontal,
                           .count = kPages,
                           .cellSize = kPage,
                           .fill = [this](Node& page, int index) { fillPage(page, index); },
                           .paged = true};
  pages_ = &window.add(make<TableView>(kPage, table), kPageAt);
  pages_->onScroll([this, &dots] { dots.setCurrentPage(pages_->page() + 1); });

  becomeSubScreen();
  g_layer = this;
  keep(Listeners<BagScreenListener>::add(*this));
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_PACK, {}, this);
}

void ui_pack_t::readBag() {
  GoodsList& bag = g_mainPlayer.bag_;
  // A bag beyond its capacity is the server's fault; the screen shows its first two pages and says so in the log.
  if (std::ssize(bag) > kPages * kPerPage) cclog("invalid bag count {}", bag.size());
  std::ranges::stable_partition(bag, [](tGoods stack) { return stack.GoodsId == global::nTargetFirstGoodId; });
  data_ = bag;
}

void ui_pack_t::resetData() {
  readBag();
  pages_->refresh();
}

void ui_pack_t::fillPage(Node& page, int index) {
  Nodes places;
  for (int place = index * kPerPage; place < (index + 1) * kPerPage; ++place) places.push_back(makePlace(place));
  page.add(grid(places, kColumns, kPlace), kPage.center());
  // A new chief owns nothing yet: the first page says where goods come from rather than lie bare.
  if (index == 0 && data_.empty()) {
    page.add(card(kEmptyCard), kPage.center());
    page.add(make<EmptyNote>(empty::kBag, text("ui_pack_t_empty"), kEmptyCard.width - 60), kPage.center());
  }
}

Ref<Node> ui_pack_t::makePlace(int place) {
  const Ref<Node> node = make<Node>(kPlace, anchor::kCenter);
  if (place >= std::ssize(data_)) {
    node->add(nineSlice("backpack_cell_bg.png", {kCellSide, kCellSide}, 18), kCellAt).setOpacity(130);
    return node;
  }
  const auto [goodsId, count] = data_[place];
  Button& cell =
      node->add(make<Button>(itemTile(goodsIconFrame(goodsId), formatText("x%d", count), kCellSide)), kCellAt);
  cell.onTap([place, &cell] { onCellTouched(place, cell); });
  expose(std::to_string(place + 1), cell);
  // One line on the phones, where the names are short; ours may take two lines, and shrink to the box.
  const double nameSize = g_is_android ? kAndroidNameSize : kNameSize;
  node->add(paragraph(config::goods_config().at(goodsId).name, kNameBox,
                      {.size = nameSize, .verticalAlign = VerticalAlign::Top}),
            kNameAt);
  return node;
}

void ui_pack_t::RefreshWaiting(bool show) {
  if (!show) {
    refreshWaitingAction_.remove();
  } else if (const Ref<Node> spinner = loadingAction::createLoadingAction()) {
    refreshWaitingAction_ = add(spinner, size().center(), kSpinnerZ);
  }
}

void ui_pack_t::onCloseButton() {
  if (boxes::isOpening()) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_PACK);
  close();
}

void ui_pack_t::onCleanup() {
  ui_layer_base_t::onCleanup();
  loadingAction::cleanLoadingAction();
  ani_factory_t::stopAndCleanShowGetVipGiftBagAni();
}

}  // namespace stockade
