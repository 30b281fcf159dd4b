/*
 * Builds a modal window with a scrolling table of one weekly ranking's rewards above a fixed row
 * for the player's own result. The constructor asks for both rankings' winners, lays everything
 * out from what is already held, and registers as a listener last, because the callbacks use the
 * table, labels and button made before. Later news arrives through two callbacks: one reloads the
 * table if it concerns this window's ranking, the other redraws the claim button and own rank.
 * Both the rows and the own row draw their goods through the same strip, which opens a panel when
 * goods are left out.
 */
#include "screens/ranking/rank_reward_window.h"

#include "config/tables/rankings.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "session/net/resmng.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rankings.h"

namespace stockade {
namespace {

constexpr Size kWindow{635, 570};
constexpr double kRowHeight = 78;
// The mark after three goods is half the size the window's row was drawn for: at 80 it stands 108 wide, so after three
// 64 tiles with their gaps from 0.24 of the row it ends at 459, and runs 29 into a winner's name of 100 centred at 0.8
// of the row (a name may take 168 there); at 40 it ends at 405, clear of such a name.
constexpr double kMoreMarkSize = 40;
constexpr double kHeaderHeight = 40;
constexpr double kOwnRowHeight = 92;
constexpr double kTileSide = 64;
constexpr double kTileCap = 10;
constexpr double kIconScale = 0.8;
constexpr double kCountSize = 20;
constexpr double kCountInset = 4;
constexpr double kTitleSize = 35;
constexpr double kTileGap = 5;
constexpr int kShownGoods = 3;
constexpr int kGoodsPerLine = 4;
constexpr Size kReceive{110, 55};
constexpr double kRankColumn = 0.12;
constexpr double kGoodsColumn = 0.24;
constexpr double kNameColumn = 0.8;
constexpr int kPopupZ = 10;

// This and the two selectors below treat whatever is not the plunder ranking as the power ranking,
// which holds because checkedType lets just those two through.
const std::map<int, int>& rankMapOf(RewardedRanking ranking) {
  return ranking == RANK_TYPE_ROB ? config::g_tRobRankAwardMap() : config::g_tPowerRankAwardMap();
}

const std::vector<RankWinner>& winnersOf(RewardedRanking ranking) {
  return ranking == RANK_TYPE_ROB ? rank_rewards::g_tLastWeekRobRankRewardPlayers
                                  : rank_rewards::g_tSwordRankRewardPlayers;
}

int ownRankOf(RewardedRanking ranking) {
  return ranking == RANK_TYPE_ROB ? rank_rewards::g_robRewardRank : rank_rewards::g_swordRewardRank;
}

// The highest rank reached from 1 without a gap.
int gaplessRanks(const std::map<int, int>& ranks) {
  // The table has one row per rank and no way to skip one, so counting stops at the first gap:
  // ranks 1, 2, 3 and 5 give 3 rows, and an empty map or one without rank 1 gives 0.
  int count = 0;
  while (ranks.contains(count + 1)) ++count;
  return count;
}

// Runs in the constructor's initializer list, so an unknown ranking fails before anything is
// requested or built.
RewardedRanking checkedType(int rankType) {
  require(rankType == RANK_TYPE_SWORD || rankType == RANK_TYPE_ROB, "ranking {} has no weekly rewards", rankType);
  return static_cast<RewardedRanking>(rankType);
}

// Each column is a caption and its centre as a share of the width, so bars of the same width line
// up with the rows beneath. A caption gets at most 0.3 of the width.
Ref<Node> headerBar(double width, const std::vector<std::pair<std::string, double>>& columns) {
  const Ref<Node> bar = make<Node>(Size{width, kHeaderHeight}, anchor::kBottomLeft);
  bar->add(darkPlate({width, kHeaderHeight}), Point{width / 2, kHeaderHeight / 2});
  for (const auto& [caption, at] : columns) {
    bar->add(label(caption, 20, theme::kGold, width * 0.3), Point{width * at, kHeaderHeight / 2});
  }
  return bar;
}

// This window's own tile for goods: the events' item frame, the goods' icon at 0.8 of its size in the middle, and the
// count in yellow outlined in black in the lower right corner.
Ref<Node> rewardTile(const tGoods& goods) {
  const Ref<Node> tile = nineSlice("activity/item_bg.png", {kTileSide, kTileSide}, kTileCap);
  tile->setCascadeOpacity(true);
  tile->add(sprite(goodsIconFrame(goods.GoodsId)), tile->size().center()).setScale(kIconScale);
  tile->add(addLabel("x" + groupedDigits(goods.GoodsNum), kCountSize, COLOR_YELLOW, COLOR_BLACK),
            Point{kTileSide - kCountInset, kCountInset}, anchor::kBottomRight);
  return tile;
}

const Route<to::RankRewards> kRankRewards([](const to::RankRewards& to) { return make<ui_top_reward_t>(to.rankType); });

}  // namespace

// Heights are stacked from both ends of the body and the table takes the rest. Measured from the
// body's foot, the own row starts at 12, the lower bar at 12 + 92 + 6 = 110 and the table at 110 +
// 40 + 6 = 156; its top lies 12 + 40 + 6 = 58 below the body's top, so its height is the body's
// less 214.
ui_top_reward_t::ui_top_reward_t(int rankType) : rankType_(checkedType(rankType)) {
  rank_rewards::requestRobRankRewardPlayers();
  rank_rewards::requestSwordRankRewardPlayers();
  g_layer = this;
  tableLen_ = gaplessRanks(rankMapOf(rankType_));

  Window& window = addWindow(kWindow, text("ui_achieve_t_receiveRewards"));
  window.title().setFontSize(kTitleSize).setColor(COLOR_WHITE);
  const Rect body = window.body();
  const double inner = body.width - 30;
  const double left = body.x + 15;
  const double top = body.top() - 12;
  window.add(headerBar(inner, {{text("previous_rank"), kRankColumn},
                               {text("previous_reward"), kGoodsColumn + 0.16},
                               {text("winners_name"), kNameColumn}}),
             Point{left, top - kHeaderHeight});

  const double ownBottom = body.y + 12;
  const double lowerBar = ownBottom + kOwnRowHeight + 6;
  window.add(headerBar(inner, {{text("ui_notice_my_rank"), kRankColumn}, {text("my_reward"), kGoodsColumn + 0.16}}),
             Point{left, lowerBar});
  const Size view{inner, top - kHeaderHeight - 6 - (lowerBar + kHeaderHeight + 6)};
  // 8 larger than the view and centred on it, so a rim of 4 shows on every side.
  window.add(well({view.width + 8, view.height + 8}),
             Point{left + view.width / 2, lowerBar + kHeaderHeight + 6 + view.height / 2});
  table_ =
      &window.add(make<TableView>(view, TableOptions{.count = tableLen_,
                                                     .cellSize = {view.width, kRowHeight},
                                                     .fill = [this](Node& cell, int index) { fillRow(cell, index); }}),
                  Point{left, lowerBar + kHeaderHeight + 6});
  // A table that fits its view has nowhere to scroll, so it is not draggable.
  table_->setDragEnabled(table_->minOffset().y < 0);
  addOwnRow(window, {left, ownBottom, inner, kOwnRowHeight});
  keep(Listeners<RankRewardListener>::add(*this));
  // addOwnRow leaves the rank text empty and both rank labels in the same place; this first call
  // fills and sorts them out.
  updateGetAwardBtnState();
}

void ui_top_reward_t::fillRow(Node& cell, int index) {
  // The table may hand over a cell that still holds another row's nodes.
  cell.removeChildren();
  const int rank = index + 1;
  const Size size = cell.size();
  if (rank % 2 == 0) cell.add(nineSlice("interface/card.png", {size.width, size.height - 2}), size.center());
  cell.add(createIBMLable(rank, 30), Point{size.width * kRankColumn, size.height / 2});
  cell.add(goodsStrip(rank_rewards::getRewardList(rankType_, rank)), Point{size.width * kGoodsColumn, size.height / 2},
           anchor::kLeft);
  const std::vector<RankWinner>& winners = winnersOf(rankType_);
  // The winners come separately from the reward table and may be fewer than its rows, or not there
  // yet; such a row keeps its goods and gets an empty name.
  const std::string name = index < std::ssize(winners) ? winners[index].playerName : std::string();
  cell.add(inkLabel(name, 20, theme::kInk, size.width * 0.28), Point{size.width * kNameColumn, size.height / 2});
  if (rank < tableLen_) cell.add(divider(size.width - 20), Point{size.width / 2, 1});
}

Ref<Node> ui_top_reward_t::goodsStrip(const GoodsList& goods) {
  Nodes tiles;
  // Four goods are shown in full, since the mark would save no place by standing for just one.
  // From five on, three tiles and the mark appear.
  const bool cut = std::ssize(goods) > kShownGoods + 1;
  const int shown = cut ? kShownGoods : static_cast<int>(goods.size());
  for (int at = 0; at < shown; ++at) {
    tiles.push_back(rewardTile(goods[at]));
  }
  if (cut) {
    // The list is captured by value, because the parameter is a reference that need not last until
    // the tap.
    tiles.push_back(makeScaleBtn(label("...", kMoreMarkSize), guard([this, goods] { showAllGoods(goods); })));
  }
  return row(tiles, kTileGap);
}

// Removes the former panel first, so two never lie on each other.
void ui_top_reward_t::showAllGoods(const GoodsList& goods) {
  allGoods_.remove();
  Nodes tiles;
  for (const tGoods& item : goods) {
    tiles.push_back(rewardTile(item));
  }
  // Rounds up to whole lines: 5 goods give (5 + 3) / 4 = 2, so the panel is 4 x 74 + 30 = 326 wide
  // and 2 x 74 + 30 = 178 high.
  const int lines = (static_cast<int>(goods.size()) + kGoodsPerLine - 1) / kGoodsPerLine;
  const Size cell{kTileSide + 10, kTileSide + 10};
  const Size panelSize{kGoodsPerLine * cell.width + 30, lines * cell.height + 30};
  // Over the whole board, so that the next touch anywhere closes it.
  const Ref<Node> panel = make<Node>(kBoard);
  panel->add(nineSlice("activity/item_bar_bg.png", panelSize), kBoard.center());
  panel->add(grid(tiles, kGoodsPerLine, cell), kBoard.center());
  // The handler belongs to the panel itself, so it holds the panel weakly; a strong reference
  // would keep the panel alive through its own handler.
  panel->onTouch({.priority = kMenuPriority - 1, .began = [weak = Weak<Node>(panel.get())](const Touch&) mutable {
                    weak.remove();
                    return true;
                  }});
  // The screen's origin is converted to this node's space, so the panel covers the board wherever
  // the window's node stands.
  allGoods_ = add(panel, toLocal({0, 0}), kPopupZ);
}

// Sets the three pointers that updateGetAwardBtnState uses without a check, so it has to run
// before that method can be called.
void ui_top_reward_t::addOwnRow(Node& at, Rect area) {
  at.add(card({area.width, area.height}), area.center());
  const Point rankAt{area.x + area.width * kRankColumn, area.y + area.height / 2};
  ownRank_ = &at.add(createIBMLable("", 30), rankAt);
  noRank_ = &at.add(inkLabel(text("ui_notice_no_rank"), 20, theme::kInk, area.width * 0.2), rankAt);
  at.add(goodsStrip(rank_rewards::getRewardList(rankType_, ownRankOf(rankType_))),
         Point{area.x + area.width * kGoodsColumn, area.y + area.height / 2}, anchor::kLeft);
  // The handler copies the ranking and needs nothing else of the window. The button's state is not
  // changed here; that is left to updateGetAwardBtnState.
  receive_ = &at.add(button(text("get_button_tips"),
                            [ranking = rankType_] {
                              resmng::sendGsData(ranking == RANK_TYPE_ROB ? gamesvr::packGetRobRankReward()
                                                                          : gamesvr::packGetSwordRankReward());
                            },
                            {.size = kReceive, .fontSize = 28}),
                     Point{area.right() - kReceive.width / 2 - 14, area.y + area.height / 2});
}

// A rank of 0 or less means no rank, so exactly one of the two labels is visible after each call.
void ui_top_reward_t::updateGetAwardBtnState() {
  const bool enabled = rank_rewards::canClaim(rankType_);
  receive_->setEnabled(enabled);
  receive_->setGrey(!enabled);
  const int rank = ownRankOf(rankType_);
  ownRank_->setText(groupedDigits(rank));
  ownRank_->setVisible(rank > 0);
  noRank_->setVisible(rank <= 0);
}

void ui_top_reward_t::updateRankRewardTable(RewardedRanking ranking) {
  // The window asks for both rankings, so news of the other one can arrive here too.
  if (ranking != rankType_) return;
  tableLen_ = gaplessRanks(rankMapOf(rankType_));
  table_->reload(tableLen_);
  // The row count may have changed with the reload, so whether the table can scroll is decided
  // again.
  table_->setDragEnabled(table_->minOffset().y < 0);
}

void ui_top_reward_t::onCleanup() {
  // A newer window may already have put itself here, and its entry must stay.
  if (g_layer.get() == this) g_layer.reset();
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
