/*
 * Builds the scrolling rank list that the rich and expedition rankings share, and fills its rows
 * on demand. createRichTableView sizes the table and gives it a fill callback; for each index the
 * callback looks up the rank's holder in the session's globals and adds a row node to the cell. An
 * expedition row draws its ground and reward tiles for every rank, and the player's columns only
 * with a record. The board keeps a handle to the table, and the caller places the returned frame.
 */
#include "screens/activities/rank_rows.h"

#include "config/tables/activities.h"
#include "foundation/text/text_tools.h"
#include "screens/activities/page_builders.h"
#include "screens/notices/rich_reward_row.h"
#include "session/activities/activities.h"
#include "session/activities/activity_pages.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kItemStep = 70;
constexpr double kItemSide = 52;
constexpr double kHeads = 40;
constexpr double kRankAt = 52;  // The centre of the rank, which is at most this wide.
constexpr double kRankWidth = 90;
// The name starts at 52 + 45 + 6 = 103 and is at most 96 wide, so it ends at 199. In a row of 595
// the goods start at 0.35 * 595 = 208.25, just clear of it; widening one column means moving the
// next.
constexpr double kNameGap = 6;
constexpr double kNameWidth = 96;
constexpr double kGoodsStart = 0.35;  // Of the row's width, for the first goods' left edge.

const RankRewardRow& rewardOfRank(const Table<RankRewardRow>& table, int rank) {
  // Static, because the function returns a reference that must outlive the call when the table is
  // empty.
  static const RankRewardRow none;
  if (table.size() == 0) return none;
  // Reward rows are numbered from 1, hence the - 1. The number must lie within the table, as
  // nothing here checks it.
  return *(table.begin() + (activities::rewardRowOfRank(rank, table.size()) - 1));
}

void addRowGround(Node& row, int rank) {
  row.add(nineSlice("activity/getgift_bg2.png", row.size(), 5), row.size().center());
  row.add(divider(row.width() - 20), {row.width() / 2, 1});
  row.add(label(text("rank_amount", rank), 20, theme::kGold, kRankWidth), {kRankAt, row.height() / 2});
}

void addGoods(Node& row, const GoodsList& goods, double x) {
  for (std::size_t i = 0; i < goods.size(); ++i) {
    // x is the first tile's left edge, while tiles are placed by their centres: from x = 208.25
    // the centres fall at 234.25, 304.25 and so on, with 18 between tiles.
    Node& tile = row.add(goodsTile(goods[i], kItemSide),
                         {x + kItemSide / 2 + kItemStep * static_cast<double>(i), row.height() / 2});
    // Copied into the tap handler, so that a later tap does not depend on the goods list. The tile
    // can be held by reference because the button is its child.
    const tGoods shown = pages::entryOfGoods(goods, goods[i].GoodsId, pages::RepeatedGoods::kFirst);
    // The button takes only touches on the part of the tile in sight, however far the row has scrolled.
    tile.add(make<Button>(tile.size(), [shown, &tile] { showGoodsDetail(shown, tile); }), tile.size().center());
  }
}

}  // namespace

ui_expeditionary_node_t::ui_expeditionary_node_t(const std::optional<ExpeditionRankRow>& record, int rank, Size size)
    : Node(size, anchor::kBottom), index_(rank) {
  createBackground();
  if (record) {
    // From the right edge of the widest rank on, so that a long rank and a long name never run together.
    add(label(tools::validUtf8(record->playerName), 18, COLOR_WHITE, kNameWidth),
        {kRankAt + kRankWidth / 2 + kNameGap, size.height / 2}, anchor::kLeft);
    add(createIBMLable(record->progress.gateNum, 20, COLOR_WHITE), {size.width * 0.7, size.height / 2});
    const auto [date, time] = activities::expeditionPassTime(record->progress.passTime);
    add(label(date, 16, COLOR_WHITE, 110), {size.width * 0.88, size.height / 2 + 10});
    add(label(time, 16, COLOR_WHITE, 110), {size.width * 0.88, size.height / 2 - 10});
  }
  const RankRewardRow& reward = rewardOfRank(config::expeditionary_reward_config(), rank);
  const double goodsAt = size.width * kGoodsStart;
  createResourceGoodsList(reward.goods_list, goodsAt);
  // The resources continue the same line of tiles: after two goods they start 140 further right.
  createResourceGoodsList(reward.resource_list, goodsAt + kItemStep * static_cast<double>(reward.goods_list.size()));
}

void ui_expeditionary_node_t::createBackground() { addRowGround(*this, index_); }

void ui_expeditionary_node_t::createResourceGoodsList(const GoodsList& goods, double x) { addGoods(*this, goods, x); }

namespace pages {

// The row of one rank, with its player when one holds it.
void richTableCellAtIndex(Node& row, int index, int activityId, Size cell) {
  // Cells count from 0 and ranks from 1. A rank that nobody holds is missing from the map and
  // still gets its row, with the reward alone.
  const int rank = index + 1;
  if (activityId == ACTIVITY_RICH_RANKING) {
    const auto found = global::tBullyRank.find(rank);
    const std::optional<RichRankRow> record =
        found == global::tBullyRank.end() ? std::nullopt : std::optional(found->second);
    row.add(make<ui_rich_node_t>(record, rank, cell), {cell.width / 2, 0});
    return;
  }
  const auto found = global::tExpeditionData.find(rank);
  const std::optional<ExpeditionRankRow> record =
      found == global::tExpeditionData.end() ? std::nullopt : std::optional(found->second);
  // The row is anchored at its bottom centre, so this point makes it cover the cell exactly.
  row.add(make<ui_expeditionary_node_t>(record, rank, cell), {cell.width / 2, 0});
}

Node& createRichTableView(ui_notice_activities_t& board, int activityId, Size size) {
  const bool rich = activityId == ACTIVITY_RICH_RANKING;
  // Each row is 77.5 high. The table in a frame of 300 is 300 - 40 - 6 = 254 high, so a little
  // over three rows show at once.
  const Size cell{595, (320.0 - 10) / 4};
  const TableOptions options{
      .count = rich ? activities::richRankRows() : activities::expeditionRankRows(),
      .cellSize = cell,
      .fill = [activityId, cell](Node& row, int index) { richTableCellAtIndex(row, index, activityId, cell); }};
  const Ref<NineSlice> frame = nineSlice("activity/getgift_bg.png", size, 10);
  auto& table =
      frame->add(make<TableView>(Size{cell.width, size.height - kHeads - 6}, options), {5, 5}, anchor::kBottomLeft);
  board.ccTableViewAttendanceRebate_ = &table;
  return board.ccSpriteRightViewBg().add(frame);
}

}  // namespace pages
}  // namespace stockade
