#include "screens/activities/page_builders.h"

#include <algorithm>

#include "config/tables/goods.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "session/activities/activities.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/layout/panels.h"
#include "widgets/navigation/over_home.h"
#include "widgets/rewards/reward_bar.h"

namespace stockade::pages {
namespace {

constexpr Size kButton{145, 54};
constexpr double kButtonFontSize = 30;
constexpr double kSubContentSize = 24;
constexpr Color kContentGrey{64, 64, 64};
constexpr double kSlot = 58;
constexpr double kSlotGap = 12;
constexpr int kShownGoods = 5;
constexpr double kSlotIconScale = 0.6;
constexpr double kGoodsStart = 0.25;  // Of the cell's width.
constexpr double kRowTextAt = 10;
constexpr double kRowTextGap = 6;
constexpr double kVictoryGoodsShift = 40;
constexpr double kVictoryHeads = 50;
constexpr double kResourceStep = 75;
constexpr double kResourceGroundCap = 14;
constexpr double kBarFirst = 40;
constexpr double kBarHeight = 90;
constexpr double kBarPerGoods = 70;
constexpr double kStripStep = 67;
constexpr int kAnyTouchPriority = -128;

// The goods of a row as a tile with its count, and a touch over it that opens the goods' detail while the tile is in
// sight, with the count of the row's last entry of that goods.
Ref<Node> goodsSlot(ui_notice_activities_t& board, const GoodsList& list, tGoods goods, double side) {
  const GoodsRow* row = config::goods_config().find(goods.GoodsId);
  require(row != nullptr, "invalid, v.GoodsId-->{}", goods.GoodsId);
  const Ref<Node> slot = make<Node>(Size{side, side}, anchor::kLeft);
  slot->add(nineSlice("activity/item_bg.png", {side, side}, 10), slot->size().center());
  slot->add(sprite(goodsIconFrame(goods.GoodsId)), slot->size().center()).setScale(kSlotIconScale);
  slot->add(createIBMLable(std::int64_t{goods.GoodsNum}, 18, COLOR_WHITE), {side - 5, 5}, anchor::kBottomRight);
  Node* place = slot.get();
  const tGoods told = entryOfGoods(list, goods.GoodsId, RepeatedGoods::kLast);
  slot->add(make<Button>(Size{side, side},
                         [told, place, &board] {
                           // A row scrolled out of the table's view is clipped away, and its goods take no touch.
                           // The band of 18% to 75% of the background is that view where the pages stand their table;
                           // ours stand under texts of their own length, at 18% to 72% of it on the top-up page, 22%
                           // to 76% on the sign-in page, 23% and 32% to 72% on the builders' and the ranking's, so
                           // each table's own clip is its band.
                           if (place->isClippedAt(place->toWorld(place->size().center()))) return;
                           require(told.GoodsNum > 0, "error");
                           // On the page's background, which it goes with.
                           showGoodsDetail(told, *place, board.ccSpriteRightViewBg());
                         }),
            slot->size().center(), anchor::kCenter);
  return slot;
}

// The elixir and the amount, as a victory reward row lists them: over an item's ground that is not drawn, and a touch
// that takes a tap there and does nothing with it.
Ref<Node> elixirItem(int amount) {
  const Ref<Node> item = make<Node>(Size{kSlot, kSlot}, anchor::kLeft);
  item->add(nineSlice("activity/item_bg.png", {kSlot, kSlot}, kResourceGroundCap), item->size().center()).setOpacity(0);
  Sprite& elixir = item->add(sprite("home_icon_2/elixir.png"), {0, kSlot / 2}, anchor::kLeft);
  elixir.setScale((kSlot - 5) / elixir.width());
  item->add(make<Button>(Size{kSlot, kSlot}, [] {}), item->size().center()).setPressScale(1);
  item->add(label("X" + groupedDigits(amount), 22), {kSlot, kSlot / 2}, anchor::kLeft);
  return item;
}

}  // namespace

Sprite& createActiveTitle(ui_notice_activities_t& board, std::string_view frame, Point at) {
  return board.ccSpriteRightViewBg().add(sprite(frame), at, anchor::kBottom);
}

Sprite& createPageTitle(ui_notice_activities_t& board, std::string_view frame, std::string_view title) {
  const Size pane = board.ccSpriteRightViewBg().size();
  Sprite& banner = createActiveTitle(board, frame, {pane.width / 2, pane.height - 62});
  banner.add(label(title, 26, COLOR_WHITE, 300), {banner.width() / 2, banner.height() / 2 + 2});
  return banner;
}

Label& createActiveContent(ui_notice_activities_t& board, std::string_view text, Point at, double width) {
  return board.ccSpriteRightViewBg().add(
      paragraph(text, {width, 0}, {.size = 18, .color = kContentGrey, .align = Align::Left}), at, anchor::kTopLeft);
}

PlateButton& createActiveButton(ui_notice_activities_t& board, std::string_view face, std::string_view caption,
                                Point at, std::function<void()> onTap) {
  return board.ccSpriteRightViewBg().add(
      button(caption, std::move(onTap), {.size = kButton, .face = face, .fontSize = kButtonFontSize}), at);
}

Label& createActiveLabelTitle(ui_notice_activities_t& board, const ActivityRow& row, Point at, Color color,
                              std::optional<Color> stroke) {
  Ref<Label> title = stroke ? label(row.title, 26, color, 560) : inkLabel(row.title, 26, color, 560);
  return board.rightNode().add(title, at, anchor::kBottomLeft);
}

Label& createSubContentTitle(ui_notice_activities_t& board, std::string_view text, Point at) {
  return board.rightNode().add(inkLabel(text, 24, theme::kInk, 200), at, anchor::kTopLeft);
}

double createSubContentLabel(ui_notice_activities_t& board, std::string_view title, std::string_view text, double x1,
                             double x2, double y, double width, bool scrolled) {
  createSubContentTitle(board, title, {x1, y});
  Ref<Label> body = paragraph(text, {width, 0}, {.size = kSubContentSize, .color = COLOR_BLACK, .align = Align::Left});
  if (!scrolled) {
    board.rightNode().add(body, {x2, y}, anchor::kTopLeft);
    return body->height();
  }
  const double visible = std::max(0.0, std::min(y - 30, body->height()));
  auto& view = board.rightNode().add(make<ScrollView>(Size{width, visible}, body->size()), {x2, y}, anchor::kTopLeft);
  view.content().add(body, {0, 0}, anchor::kBottomLeft);
  view.scrollToStart();
  return visible;
}

Node& addAttendanceRebateTableView(ui_notice_activities_t& board, int activityId, Size size, RewardRowLooks looks) {
  board.refreshBullyScheduler_.cancel();
  const bool victories = activityId == ACTIVITY_VICTORIES;
  const Ref<NineSlice> background = nineSlice("activity/getgift_bg.png", size, 10);
  const Size view{kRewardCell.width, size.height - 10 - (victories ? kVictoryHeads : 0)};
  ui_notice_activities_t* owner = &board;
  const auto fill = [owner, activityId, victories, looks](Node& cell, int index) {
    const int row = index + 1;
    if (row > std::ssize(owner->goodsRewardList_)) return;
    const activityRewardRow& data = owner->goodsRewardList_[index];
    const RewardRowLook look = looks(row);
    cell.add(nineSlice(look.background, kRewardCell, 5), kRewardCell.center());
    const double goodsAt = kRewardCell.width * kGoodsStart + (victories ? kVictoryGoodsShift : 0);
    if (look.text) {
      if (victories) {
        cell.add(createIBMLable(*look.text, 22, COLOR_WHITE), {90, kRewardCell.height / 2});
      } else {
        // A box, not a line: at 22 our longest row text, "Top up 20,000 gems" (the local server's highest tier), is
        // 215 wide, and "Nạp 20.000 ngọc" 178, where the room from 10 in to the first goods, a quarter into the 595
        // cell, is 139, less a gap of 6; one line would run under the goods' tiles, so it takes a second. It is
        // outlined because the chosen row's ground is our orange, #f7902a, on which a plain gold #ffd84a stands at a
        // contrast of 1.7 to 1.
        const Size box{goodsAt - kRowTextAt - kRowTextGap, kRewardCell.height - kRowTextGap};
        cell.add(paragraph(*look.text, box, {.color = theme::kGold, .align = Align::Left, .outlined = true}),
                 {kRowTextAt, kRewardCell.height / 2}, anchor::kLeft);
      }
    }
    createGoodsReward(*owner, cell, data.goodsList, {goodsAt, kRewardCell.height / 2});
    if (victories && !data.resource_list.empty()) {
      const double goods = static_cast<double>(data.goodsList.size());
      createResourceGoodsList(cell, data.resource_list, {goodsAt + goods * (kSlot + kSlotGap), kRewardCell.height / 2});
    }
    if (look.mark) cell.add(sprite(*look.mark), {kRewardCell.width - 5, kRewardCell.height / 2}, anchor::kRight);
  };
  const TableOptions options{.order = FillOrder::BottomUp,
                             .count = static_cast<int>(board.goodsRewardList_.size()),
                             .cellSize = kRewardCell,
                             .fill = fill};
  auto& table = background->add(make<TableView>(view, options), {5, 5}, anchor::kBottomLeft);
  board.ccTableViewAttendanceRebate_ = &table;
  return board.ccSpriteRightViewBg().add(background);
}

Node* createGoodsReward(ui_notice_activities_t& board, Node& parent, const GoodsList& goods, Point at) {
  if (goods.empty()) return nullptr;
  Node* first = nullptr;
  for (int k = 0; k < std::min<int>(kShownGoods, std::ssize(goods)); ++k) {
    Node& slot = parent.add(goodsSlot(board, goods, goods[k], kSlot), {at.x + k * (kSlot + kSlotGap), at.y});
    if (!first) first = &slot;
  }
  return first;
}

tGoods entryOfGoods(const GoodsList& goods, int goodsId, RepeatedGoods which) {
  const auto matches = [goodsId](const tGoods& entry) { return entry.GoodsId == goodsId; };
  if (which == RepeatedGoods::kFirst) {
    const auto found = std::ranges::find_if(goods, matches);
    return found == goods.end() ? tGoods{goodsId, 0} : *found;
  }
  const auto found = std::ranges::find_if(goods.rbegin(), goods.rend(), matches);
  return found == goods.rend() ? tGoods{goodsId, 0} : *found;
}

void createResourceGoodsList(Node& parent, const std::vector<ResourceReward>& list, Point at) {
  for (const ResourceReward& entry : list) {
    parent.add(elixirItem(entry.GoodsNum), at);
    at.x += kResourceStep;
  }
}

void addGiftCabinet2(ui_notice_activities_t& board, const ActivityRow& row, Point at, Node* heading) {
  const RewardPackRow* reward = row.reward > 0 ? config::reward_config().find(row.reward) : nullptr;
  if (!reward || reward->goods_list.empty()) {
    if (heading) heading->setVisible(false);
    return;
  }
  board.rightNode().add(rewardBar(reward->goods_list), at, anchor::kTopLeft);
}

void createAllGoodsDetailed(Node& parent, const GoodsList& goods) {
  const Size strip{kBarPerGoods * static_cast<double>(goods.size()), kBarHeight};
  // It hangs inside the parent from the middle of its right edge, so that it stays on the board.
  auto& bar = parent.add(nineSlice("activity/item_bar_bg.png", strip, 14), {parent.width(), parent.height() / 2},
                         anchor::kRight, 10);
  for (std::size_t i = 0; i < goods.size(); ++i) {
    bar.add(goodsTile(goods[i], 60), {kBarFirst + kStripStep * static_cast<double>(i), kBarHeight / 2});
  }
  // The next touch anywhere takes it away, and goes on to whatever it was meant for.
  bar.onTouch({.priority = kAnyTouchPriority, .swallows = false, .began = [shown = Weak<Node>(&bar)](const Touch&) {
                 if (Node* node = shown.get()) node->remove();
                 return false;
               }});
}

void dailyShellingGotoShop() {
  openShopByType(GOODS_TYPE_SHIELD, [](int offerId) { return offerId == 611 || offerId == 612; });
}

std::string datedContent(const ActivityRow& row) { return activities::activityText(row); }

}  // namespace stockade::pages
