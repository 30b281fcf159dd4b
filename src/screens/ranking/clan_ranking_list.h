// The clan tab of the ranking window: clans by rank under the week's banner. Touching a clan shows its members in the
// list's place, with a back button where the clan tab stands.
#pragma once

#include <map>
#include <vector>

#include "screens/ranking/ranking_host.h"
#include "session/ranking/rankings.h"
#include "widgets/rows/top_clan_rows.h"

namespace stockade {

// Anchored at its lower left, as large as the window's parchment less its margin (see the window for the figures).
class ui_top_clans_t final : public Node, private RankingListener {
 public:
  static inline Weak<ui_top_clans_t> g_layer;

  ui_top_clans_t(Size size, RankingHost& host);

  // From the clan ranking's cache; every call builds the table anew.
  void setTopClansData();
  void onBack();
  void setShown(bool shown);

  TableView* table() const { return table_.get(); }
  bool isTouchedClan() const { return isTouchedClan_; }

  // Below this row count a new table cannot be dragged.
  static constexpr int minCellCanTouchMove_ = 7;

 private:
  void onRanking(Ranking ranking) override;
  void onCleanup() override;

  Size cellSize(int cell) const;
  void fillCell(Node& cell, int index);
  void tableCellTouched(int index);

  RankingHost& host_;
  std::vector<ClanRowRecord> data_;  // From 1; row 0 is the banner.
  int dataLen_ = 0;
  Weak<TableView> table_;
  std::map<int, Weak<ui_top_clans_node_t>> clansNode_;
  Button* backButton_;
  bool isTouchedClan_ = false;
};

}  // namespace stockade
