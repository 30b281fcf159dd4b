/*
 * Serves the power, plunder and trophy rankings with one class. The ranking type decides the
 * cache, the tab, the static slot and whether a banner leads the rows. An answer for the list's
 * own ranking fills tableData_, and the cells find their records there by number. A touch on
 * another player's row opens the actions for that player, and from there visitClan puts a clan's
 * members over the lists until onBack.
 */
#include "screens/ranking/player_ranking_list.h"

#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Returns a reference, so that the constructor can fill the slot and onCleanup can empty it. Each
// type has a slot of its own; any other value counts as the trophy list, as it does in the
// functions below.
Weak<ui_top_players_t>& slotOf(int rankingType) {
  if (rankingType == TOP_LIST_SWORD) return ui_top_players_t::sword_rank_layer;
  if (rankingType == TOP_LIST_PILLAGE) return ui_top_players_t::g_topPillage_layer;
  return ui_top_players_t::g_layer;
}

double rowHeight() { return Picture("top/behind_three_bg.png").size().height; }
double bannerHeight() { return Picture("top_logo/clan_banner1.png").size().height; }

// Row 0 of the power and plunder lists is their banner; the trophy list begins with the player's own row at 1.
std::map<int, TopRowRecord> recordsOf(int rankingType) {
  std::map<int, TopRowRecord> records;
  // The cache's head becomes record 0 and data[0] becomes record 1, so a player's record number is
  // the same with a banner as without.
  auto withBanner = [&](const HeadedCache<RankedPlayer, int>& cache) {
    records.emplace(0, RankBannerRecord{cache.head});
    for (int i = 0; i < std::ssize(cache.data); ++i) records.emplace(i + 1, rankedRecord(cache.data[i]));
  };
  if (rankingType == TOP_LIST_SWORD) {
    withBanner(global::swordRankData);
  } else if (rankingType == TOP_LIST_PILLAGE) {
    withBanner(global::g_pillageRankData);
  } else {
    const auto& rows = global::playerRankData.data;
    for (int i = 0; i < std::ssize(rows); ++i) records.emplace(i + 1, rankedRecord(rows[i]));
  }
  return records;
}

// This is the cache's own count and not the number of records, so a cell may turn out to have no
// record.
int countOf(int rankingType) {
  if (rankingType == TOP_LIST_SWORD) return global::swordRankData.count;
  if (rankingType == TOP_LIST_PILLAGE) return global::g_pillageRankData.count;
  return global::playerRankData.count;
}

}  // namespace

ui_top_players_t::ui_top_players_t(Size size, int rankingType, RankingHost& host)
    : Node(size), rankingType_(rankingType), host_(host) {
  // The back button takes the place of the host's clan tab button; visitClan and onBack show one
  // and hide the other.
  backButton_ = &add(createBackBtn([this] { onBack(); }), host_.clanTabButtonAt());
  backButton_->setVisible(false);
  slotOf(rankingType_) = this;
  keep(Listeners<RankingListener>::add(*this));
}

RankingTab ui_top_players_t::ownTab() const {
  if (rankingType_ == TOP_LIST_SWORD) return TAB_SWORD;
  if (rankingType_ == TOP_LIST_PILLAGE) return TAB_PILLAGE;
  return TAB_CUPS;
}

void ui_top_players_t::onRanking(Ranking ranking) {
  // The list hears the answers for all rankings and acts on its own alone.
  const bool mine = (ranking == Ranking::kPower && rankingType_ == TOP_LIST_SWORD) ||
                    (ranking == Ranking::kPlunder && rankingType_ == TOP_LIST_PILLAGE) ||
                    (ranking == Ranking::kTrophies && rankingType_ == TOP_LIST_BY_KIND);
  if (mine) setTopPlayerData();
}

void ui_top_players_t::setTopPlayerData() {
  tableData_ = recordsOf(rankingType_);
  tableLen_ = countOf(rankingType_);
  // With nothing to show, no table is made, so the other methods ask whether there is one before
  // they use it.
  if (tableLen_ > 0) {
    const Size view{width(), height() * kTableShare};
    if (TableView* table = table_.get()) {
      // A standing table is reloaded and not replaced. It can be dragged only if its lowest offset
      // is below 0, that is, when the rows do not all fit the view.
      table->reload(tableLen_);
      table->setDragEnabled(table->minOffset().y < 0);
    } else {
      table_ = add(make<TableView>(view, TableOptions{.count = tableLen_,
                                                      .sizeAt = [this](int cell) { return cellSize(cell); },
                                                      .fill = [this](Node& cell, int index) { fillCell(cell, index); },
                                                      .tapped = [this](int index) { tableCellTouched(index); }}),
                   Point{0, height() - view.height});
      table_->setDragEnabled(table_->minOffset().y < 0);
    }
  }
  // An answer may arrive while another tab is open, while a clan's members are shown or while the
  // list is hidden; the table must not appear in any of these cases.
  if (host_.currentTab() != ownTab() || isAtVisitClan_ || !shown_) {
    if (TableView* table = table_.get()) table->setVisible(false);
  }
}

Size ui_top_players_t::cellSize(int cell) const {
  // The trophy list has no banner, so its cell 0 is as high as any other row. The gap added here
  // is taken off again in fillCell.
  const bool banner = cell == 0 && rankingType_ != TOP_LIST_BY_KIND;
  return {width(), (banner ? bannerHeight() : rowHeight()) + kRowGap};
}

void ui_top_players_t::fillCell(Node& cell, int index) {
  cell.removeChildren();
  const int record = recordOf(index);
  const auto found = tableData_.find(record);
  // A cell without a record is left empty.
  if (found == tableData_.end()) return;
  const Size size = cellSize(index);
  const Size rowSize{size.width, size.height - kRowGap};
  playersNode_[record] =
      &cell.add(make<ui_top_players_node_t>(found->second, record, rowSize, rankingType_), size.center());
}

// Gives null for a record that was never drawn, and also for one whose row node has gone since,
// because the map holds weak references.
ui_top_players_node_t* ui_top_players_t::rowOf(int record) const {
  const auto found = playersNode_.find(record);
  return found == playersNode_.end() ? nullptr : found->second.get();
}

void ui_top_players_t::tableCellTouched(int index) {
  TableView* table = table_.get();
  if (!table || table->lastTouchEnd().y < 0) return;
  const int record = recordOf(index);
  const auto found = tableData_.find(record);
  if (found == tableData_.end()) return;
  const auto* player = std::get_if<TopPlayerRecord>(&found->second);
  ui_top_players_node_t* row = rowOf(record);
  // Passes over the banner, which is no player record, a row without a player id, the player's own
  // row, and a row without a visit button, since the actions open at that button's centre.
  if (!player || !player->playerId || *player->playerId == g_mainPlayer.playerId_ || !row || !row->ccSprVisit_) return;
  // Copied, because the callback runs later, when a new answer may have replaced the record.
  const int clanId = player->clanId;
  showScreen(to::PlayerActions{.playerId = *player->playerId,
                               .playerName = player->playerName,
                               .clanId = clanId,
                               .at = row->ccSprVisit_->toWorld(row->ccSprVisit_->size().center()),
                               .visitClan = guard([this, clanId] { visitClan(clanId); })});
}

void ui_top_players_t::visitClan(int clanId) {
  resmng::sendGsData(gamesvr::packViewClan(clanId));
  if (TableView* table = table_.get()) table->setVisible(false);
  backButton_->setVisible(true);
  // While this is set, an answer that arrives leaves the table hidden, and onBack knows that it
  // has something to undo.
  isAtVisitClan_ = true;
  host_.showClanTabButton(false);
  members_ = host_.addOverLists(openMemberList({width(), height()}));
}

void ui_top_players_t::onBack() {
  // The member list is shared, so a list that did not open it must not close it.
  if (!isAtVisitClan_) return;
  closeMemberList();
  members_.reset();
  host_.showClanTabButton(true);
  backButton_->setVisible(false);
  if (TableView* table = table_.get()) table->setVisible(true);
  isAtVisitClan_ = false;
}

void ui_top_players_t::setShown(bool shown) {
  // Stored before anything else, since setTopPlayerData reads it when an answer comes later.
  shown_ = shown;
  // onBack shows the table again, so it must run before the table is hidden below.
  if (!shown) onBack();
  setVisible(shown);
  if (TableView* table = table_.get()) table->setVisible(shown);
}

void ui_top_players_t::onCleanup() {
  // The slot is emptied only if it still points here; a newer list of the same type keeps it.
  if (slotOf(rankingType_).get() == this) slotOf(rankingType_).reset();
  Node::onCleanup();
}

}  // namespace stockade
