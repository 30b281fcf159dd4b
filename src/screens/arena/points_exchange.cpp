/*
 * Shows the rows in which arena points or a reached rank are turned into goods, gold or elixir,
 * and the receipt that follows an exchange. Each row is drawn from the config table and from the
 * live session: the points, the marks of rows already taken, the player's level, and the rank that
 * the open arena screen knows. Tapping a row's button sends a request with the row's id. The reply
 * comes back through upTableview, which redraws the rows and the points and then opens the receipt
 * for that id.
 */
#include "screens/arena/points_exchange.h"

#include "config/tables/goods.h"
#include "config/tables/rankings.h"
#include "config/text.h"
#include "foundation/constants/rankings.h"
#include "foundation/text/text_format.h"
#include "screens/arena/arena_look.h"
#include "screens/arena/arena_screen.h"
#include "session/player/player.h"
#include "widgets/animation/animations.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kList{557, 666};
constexpr Size kRow{500, 130};
constexpr Size kBox{101, 101};
constexpr Size kButton{130, 58};
constexpr double kGoodsStep = 75;
constexpr std::string_view kSheet = "ui/arena/arena_points_exchange.plist";
constexpr Size kTitleBar{360, 60};
constexpr Point kTitleAt{kList.width / 2, kList.height - 36};
constexpr double kTitleSize = 28;
constexpr Point kCloseAt{kList.width - 34, kList.height - 34};
constexpr Size kReceipt{365, 449};
// Our gold and elixir pictures are 44 points, drawn for the counters; 0.9 of them would be 40, less than half of a
// goods icon here. They are drawn at 0.9 of the 101-point goods box instead.
constexpr double kReceiptResourceSide = 0.9 * kBox.width;
constexpr int kReceiptBackdrop = 210;
// Until the ladder has shown the player's place, no rank condition is met.
constexpr int kUnknownRank = 100000;

// Empty when no arena screen is open, so the exchange can be drawn without one; rows with a rank
// condition are then refused in canExchange.
std::optional<int> shownRank() {
  if (ui_arena_t* arena = ui_arena_t::g_layer.get()) return arena->ladder().myRank();
  return std::nullopt;
}

// Takes the first goods entry, then gold, then elixir. A goods id that the goods table lacks falls
// through to the resources, and a row with none of these is called "none".
std::string nameOf(const ArenaExchangeRow& row) {
  const auto& goods = config::goods_config();
  if (!row.goods_list.empty() && goods.contains(row.goods_list.front().GoodsId))
    return goods.at(row.goods_list.front().GoodsId).name;
  // These two are the words that follow an amount; as a name they begin with a capital.
  const auto word = [](std::string text) {
    // Text made up of spaces alone finds no other character, and the erase then empties it; hence
    // the check before front() is read. Only the letters a to z are raised, so the first byte of
    // any other script stays as it is.
    text.erase(0, text.find_first_not_of(' '));
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
      text.front() = static_cast<char>(text.front() - 'a' + 'A');
    return text;
  };
  if (row.res_list.gold) return word(text("ui_buy_tips_gold"));
  if (row.res_list.elixir) return word(text("ui_buy_tips_elixir"));
  return "none";
}

// An icon that opens the goods' details when tapped, unless a details layer is already open.
Ref<Node> createGoodsIcon(tGoods goods, double scale) {
  const auto& table = config::goods_config();
  Ref<Sprite> picture = sprite(table.contains(goods.GoodsId) ? table.at(goods.GoodsId).icon_id + ".png" : "");
  picture->setScale(scale);
  // Taken before the move below, after which `picture` may no longer be used. The tap handler
  // needs the sprite itself, to hand it to the details layer.
  Sprite& shown = *picture;
  Ref<Button> button = make<Button>(std::move(picture));
  button->onTap([goods, &shown] {
    if (!ui_goods_detail_t::g_layer) showGoodsDetail(goods, shown);
  });
  return button;
}

// A count as the rows write it, with the edition's thousands separator.
std::string countText(int count) { return "X" + formatText("%'d", count); }

// The gold and elixir that a row gives, each in the box with its count at the box's lower right.
void createResByType(Node& box, const ArenaExchangeRow& exchange) {
  constexpr double kInset = 8;
  for (const auto& [amount, frame] : {std::pair{exchange.res_list.gold, "home_icon_2/gold.png"},
                                      std::pair{exchange.res_list.elixir, "home_icon_2/elixir.png"}}) {
    // Tests whether an amount is present, not whether it is above zero: a row that names gold with
    // 0 would still show its picture and "X0".
    if (!amount) continue;
    box.add(icon(frame, 60), box.size().at(0.5, 0.58));
    box.add(label(countText(*amount), 20, COLOR_WHITE, box.width() - 2 * kInset), {box.width() - kInset, kInset},
            anchor::kBottomRight);
  }
}

}  // namespace

// A row marked 1 in recordInfo is spent whatever else holds. A need_rank of 0 means no rank
// condition; otherwise smaller is better, so with need_rank 100 the ranks 1 to 100 pass and 101
// fails, as does an unknown rank. A row that costs nothing is held to the player's level instead
// of the points, and a row with both a rank and a cost must meet both.
bool canExchange(const ArenaExchangeRow& row, std::optional<int> rank, int playerLevel, int points) {
  if (arena::recordInfo.contains(row.id) && arena::recordInfo.at(row.id) == 1) return false;
  if (row.need_rank != 0 && rank.value_or(kUnknownRank) > row.need_rank) return false;
  if (row.cost == 0) return playerLevel >= kArenaRankRewardLevel;
  return points >= row.cost;
}

ui_arena_point_t::ui_arena_point_t() {
  g_layer = this;
  resmng::holdPlistRes(*this, {kSheet});
  Window& window = addWindow(kList, "", {.closeButton = false});
  // The exchange's own title bar and close button, over the window's wood.
  Node& title = window.add(stretched("arena_points_exchange/title.png", kTitleBar), kTitleAt);
  title.add(label(text("ui_arena_point_tittle"), kTitleSize, COLOR_WHITE, kTitleBar.width - 60), title.size().center());
  window.add(createCloseBtn([this] { close(); }, kEnlargedSide, "arena_points_exchange/close.png"), kCloseAt, 1);
  const Rect body = window.body();
  constexpr double kFooter = 56;
  Node& footer = window.add(nineSlice("arena_points_exchange/title_down.png", {body.width - 20, kFooter}, 14),
                            {body.center().x, body.y + kFooter / 2 + 6});
  Ref<Label> points = createIBMLable(arena::score, 24, arena_look::kGreen);
  // The row in the footer holds the label; this weak reference lets updateFooter find it again
  // after an exchange.
  points_ = Weak<Label>(points.get());
  footer.add(row({label(text("ui_arena_point_cur"), 22), points}, 6), {16, kFooter / 2}, anchor::kLeft);
  const std::optional<int> rank = shownRank();
  // A rank not yet known is passed as 0. This line is written once, when the window opens:
  // updateFooter renews the points alone.
  footer.add(arena_look::dailyPointsLine(config::arenaPointsOfRank(rank.value_or(0)), 20),
             {footer.width() - 16, kFooter / 2}, anchor::kRight);

  // The footer covers 6 to 62 above the body's lower edge and the list starts at 72, which leaves
  // a gap of 10. Of the 80 points taken off the height, 72 lie below the list and 8 above it.
  const Size view{kRow.width, body.height - kFooter - 24};
  TableOptions options{.count = config::arena_exch_config().size(),
                       .cellSize = kRow,
                       .fill = [this](Node& cell, int index) { createTableNode(cell, index); }};
  table_ =
      &window.add(make<TableView>(view, std::move(options)), {body.center().x - view.width / 2, body.y + kFooter + 16});
  // Registered last, because upTableview uses table_ without a check and a reply must not reach it
  // before the table exists.
  keep(Listeners<ArenaListener>::add(*this));
}

void ui_arena_point_t::createTableNode(Node& cell, int index) {
  // Cells count from 0 and the table's keys from 1, so cell 0 shows row 1. The keys have to run up
  // to the table's size without a gap, since the cell count is taken from that size.
  const ArenaExchangeRow& row = config::arena_exch_config().at(index + 1);
  cell.add(nineSlice("arena_points_exchange/exchange_frame.png", {kRow.width, kRow.height - 8}, 20),
           cell.size().center());
  Node& box =
      cell.add(stretched("arena_points_exchange/exchange_box.png", kBox), {16 + kBox.width / 2, kRow.height / 2});
  for (int i = 0; i < std::ssize(row.goods_list); ++i) {
    // The icons are children of the cell, not of the box, so their places are worked out from the
    // box's position: the first is centred on it and each further one stands 75 to the right.
    Node& goods =
        cell.add(createGoodsIcon(row.goods_list[i], 0.9), box.position() + Point{i * kGoodsStep, 0}, anchor::kCenter);
    goods.add(label(countText(row.goods_list[i].GoodsNum), 20), {goods.width(), 6}, anchor::kBottomRight);
  }
  createResByType(box, row);
  const double textX = 16 + kBox.width + 24;
  constexpr double kTextWidth = 190;
  cell.add(label(nameOf(row), 24, theme::kGold, kTextWidth), {textX, kRow.height / 2 + 22}, anchor::kLeft);
  // A row without a cost has no points to ask for and shows its own description of the condition.
  const std::string condition = row.cost != 0 ? text("ui_arena_point_need", row.cost) : row.lvDescribe;
  cell.add(label(condition, 20, COLOR_WHITE, kTextWidth), {textX, kRow.height / 2 - 18}, anchor::kLeft);

  // The same test as the first one in canExchange, made again because a disabled button has two
  // captions: "exchanged" for a row already taken, the usual one for a row whose conditions are
  // not met.
  const bool taken = arena::recordInfo.contains(row.id) && arena::recordInfo.at(row.id) == 1;
  const bool enabled = canExchange(row, shownRank(), g_mainPlayer.getPlayerLevel(), arena::score);
  // The tap changes nothing on the screen. The row keeps its look until the reply has the table
  // refreshed.
  TextButton& exchange = cell.add(button(text(taken ? "ui_arena_point_exchanged" : "ui_arena_point_exchange"),
                                         [id = row.id] { gamesvr::getArenaScoreExchange(id); }, {.size = kButton}),
                                  {kRow.width - 16 - kButton.width / 2, kRow.height / 2});
  exchange.setEnabled(enabled);
  exchange.setGrey(!enabled);
}

void ui_arena_point_t::updateFooter() {
  if (Label* points = points_.get()) {
    points->setText(groupedDigits(arena::score));
    // The label's parent is the row made in the constructor. Without a new arrangement the caption
    // and the number would keep the places they had for the old width.
    if (auto* line = dynamic_cast<Row*>(points->parent())) line->arrange();  // After their caption, as they grow.
  }
}

// All rows are refreshed, not just the one exchanged, since the points spent may put others out of
// reach: with 500 points, taking a row that costs 300 leaves 200, and another row at 300 turns
// grey.
void ui_arena_point_t::upTableview(int itemId) {
  table_->refresh();
  updateFooter();
  show<ui_arena_point_comfirm_t>(itemId);
}

// `itemId` must be a key of the exchange table, as it is looked up without a check.
ui_arena_point_comfirm_t::ui_arena_point_comfirm_t(int itemId) {
  g_layer = this;
  const ArenaExchangeRow& row = config::arena_exch_config().at(itemId);
  centerAs(kReceipt, false);
  addGrayBackgroundToNode(*this).setOpacity(kReceiptBackdrop);
  // A node of its own, so that the scaling at the end acts on the receipt and not on the grey
  // background behind it.
  Node& panel = add(make<Node>(kReceipt), kReceipt.center(), anchor::kCenter);
  panel.add(stretched("arena_points_exchange/exchange_bg04.png", kReceipt), kReceipt.center());
  panel.add(ribbon(text("ui_arena_point_rev"), kReceipt.width - 40), {kReceipt.width / 2, kReceipt.height - 30});
  // At 0.7 of the height rather than three quarters, where the icon's top would run under our title ribbon.
  const Point iconAt{kReceipt.width / 2, kReceipt.height * 0.7};
  if (!row.goods_list.empty()) {
    panel.add(createGoodsIcon(row.goods_list.front(), 101.0 / 72), iconAt, anchor::kCenter);
  } else {
    // Without goods the row counts as a resource: gold if it names any, otherwise elixir.
    panel.add(icon(row.res_list.gold ? "home_icon_2/gold.png" : "home_icon_2/elixir.png", kReceiptResourceSide),
              iconAt);
  }
  Node& name = panel.add(stretched("arena_points_exchange/coloured_ ribbon.png", {260, 44}), {kReceipt.width / 2, 220});
  name.add(label(nameOf(row), 22, COLOR_WHITE, 230), name.size().center());
  // Follows the same order as the picture, so that number and icon agree: the first goods entry,
  // then gold, then elixir, and 1 if the row names no amount at all.
  const int amount = !row.goods_list.empty() ? row.goods_list.front().GoodsNum
                                             : row.res_list.gold.value_or(row.res_list.elixir.value_or(1));
  Node& count = panel.add(nineSlice("home_icon_2/shop_word_bg.png", {220, 38}, 12), {kReceipt.width / 2, 176});
  count.add(label(text("ui_arena_point_num") + " " + countText(amount), 20), count.size().center());
  panel.add(paragraph(row.useDescribe, {kReceipt.width * 0.8, 70}), {kReceipt.width / 2, 118});
  // The goods were booked with the reply; their tips and fly-in come as the receipt goes.
  panel.add(button(text("ui_arena_point_sure"),
                   [this, goods = row.goods_list] {
                     // The handler has its own copy of the whole goods list, so every entry is
                     // announced although the receipt pictures the first alone. For a gold or
                     // elixir row the list is empty.
                     close();
                     g_mainPlayer.announceBagItems(goods);
                   },
                   {.size = {130, 58}}),
            {kReceipt.width / 2, 46});
  // Springs from half size to 1.2 and settles at 1.1, where it stays: the 365 by 449 receipt comes
  // to rest at about 401 by 494.
  panel.setScale(0.5);
  panel.run(sequence(scaleTo(0.05, 1.2), easeOut(scaleTo(0.4, 1.1), 2)));
}

}  // namespace stockade
