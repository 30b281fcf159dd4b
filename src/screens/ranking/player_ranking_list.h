// The list of one player ranking on its tab of the ranking window: power, trophies or plunder. Touching another
// player opens the player's pop-up, which can show that player's clan in the list's place.
#pragma once

#include <map>
#include <vector>

#include "screens/ranking/ranking_host.h"
#include "session/ranking/rankings.h"
#include "widgets/rows/top_rows.h"

namespace stockade {

// Anchored at its lower left, as large as the window's parchment less its margin (see the window for the figures).
class ui_top_players_t final : public Node, private RankingListener {
 public:
  // Each kind's live list.
  static inline Weak<ui_top_players_t> g_layer;  // Trophies.
  static inline Weak<ui_top_players_t> sword_rank_layer;
  static inline Weak<ui_top_players_t> g_topPillage_layer;

  ui_top_players_t(Size size, int rankingType, RankingHost& host);

  // From the ranking's cache; nothing is built before the first rows.
  void setTopPlayerData();
  // Leaves a shown clan's member list.
  void onBack();
  void setShown(bool shown);

  TableView* table() const { return table_.get(); }
  bool isAtVisitClan() const { return isAtVisitClan_; }
  int rankingType() const { return rankingType_; }
  // Of the rows in sight, by record.
  ui_top_players_node_t* rowOf(int record) const;

 private:
  void onRanking(Ranking ranking) override;
  void onCleanup() override;

  RankingTab ownTab() const;
  void readCache();
  int recordOf(int cell) const { return rankingType_ == TOP_LIST_BY_KIND ? cell + 1 : cell; }
  Size cellSize(int cell) const;
  void fillCell(Node& cell, int index);
  void tableCellTouched(int index);
  void visitClan(int clanId);

  int rankingType_;
  RankingHost& host_;
  std::map<int, TopRowRecord> tableData_;  // By record index.
  int tableLen_ = 0;
  Weak<TableView> table_;
  std::map<int, Weak<ui_top_players_node_t>> playersNode_;  // By record, as last built; a recycled cell drops out.
  Button* backButton_;
  Weak<Node> members_;
  bool isAtVisitClan_ = false;
  bool shown_ = true;
};

}  // namespace stockade
