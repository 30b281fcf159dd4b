/*
 * Shows the clans by rank and, in the same place, the members of a clan that is touched. An answer
 * for the clan ranking rebuilds the table from the global cache. A touch hides the table, asks the
 * server for the clan and adds the member list; onBack undoes this. isTouchedClan_ tells which of
 * the two is shown, and keeps a table rebuilt meanwhile out of sight.
 */
#include "screens/ranking/clan_ranking_list.h"

#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kBannerTrim = 10;

}  // namespace

ui_top_clans_t::ui_top_clans_t(Size size, RankingHost& host) : Node(size), host_(host) {
  backButton_ = &add(createBackBtn([this] { onBack(); }), host_.clanTabButtonAt());
  backButton_->setVisible(false);
  g_layer = this;
  keep(Listeners<RankingListener>::add(*this));
}

void ui_top_clans_t::onRanking(Ranking ranking) {
  if (ranking == Ranking::kClans) setTopClansData();
}

void ui_top_clans_t::setTopClansData() {
  data_.clear();
  for (const RankedClan& clan : global::clanRankData.data) data_.push_back(clanRowRecord(clan));
  dataLen_ = global::clanRankData.count;
  table_.remove();
  const Size view{width(), height() * kTableShare};
  table_ = add(make<TableView>(view, TableOptions{.count = dataLen_,
                                                  .sizeAt = [this](int cell) { return cellSize(cell); },
                                                  .fill = [this](Node& cell, int index) { fillCell(cell, index); },
                                                  .tapped = [this](int index) { tableCellTouched(index); }}),
               Point{0, height() - view.height});
  table_->setDragEnabled(dataLen_ >= minCellCanTouchMove_);
  // A new table starts visible, so it is hidden if another tab is open or a clan's members are
  // shown.
  if (host_.currentTab() != TAB_CLANS || isTouchedClan_) table_->setVisible(false);
}

Size ui_top_clans_t::cellSize(int cell) const {
  if (cell == 0) return {width(), Picture("top_logo/clan_banner1.png").size().height - kBannerTrim};
  return {width(), Picture("top/behind_three_bg.png").size().height + kRowGap};
}

void ui_top_clans_t::fillCell(Node& cell, int index) {
  cell.removeChildren();
  const Size size = cellSize(index);
  // The gap belongs to the cell and not to the row drawn in it; the banner's cell has none.
  const Size rowSize{size.width, index == 0 ? size.height : size.height - kRowGap};
  // Cell 1 shows data_[0]. The banner gets an empty record, as does a cell past the last row,
  // since the table's count is read from the cache and not from data_.
  const ClanRowRecord record = index == 0 || index > std::ssize(data_) ? ClanRowRecord{} : data_[index - 1];
  clansNode_[index] = &cell.add(make<ui_top_clans_node_t>(record, index, rowSize, false), size.center());
}

void ui_top_clans_t::tableCellTouched(int index) {
  TableView* table = table_.get();
  // The banner and cells without a record do not answer a touch.
  if (!table || table->lastTouchEnd().y < 0 || index == 0 || index > std::ssize(data_)) return;
  host_.showClanTabButton(false);
  backButton_->setVisible(true);
  table->setVisible(false);
  isTouchedClan_ = true;
  resmng::sendGsData(gamesvr::packViewClan(data_[index - 1].clanId));
  add(openMemberList({width(), height()}));
}

void ui_top_clans_t::onBack() {
  // Does nothing unless a member list is open, so setShown can call it freely.
  if (!isTouchedClan_ || !table_) return;
  closeMemberList();
  host_.showClanTabButton(true);
  backButton_->setVisible(false);
  table_->setVisible(true);
  isTouchedClan_ = false;
}

void ui_top_clans_t::setShown(bool shown) {
  // This has to come first: onBack makes the table visible again, and the last line then hides it.
  if (!shown) onBack();
  setVisible(shown);
  if (TableView* table = table_.get()) table->setVisible(shown);
}

void ui_top_clans_t::onCleanup() {
  if (g_layer.get() == this) g_layer.reset();
  Node::onCleanup();
}

}  // namespace stockade
