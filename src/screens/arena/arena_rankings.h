// The arena's ranking: every ranked player by rank, read page by page from a cache that keeps each page for five
// minutes.
#pragma once

#include <map>
#include <vector>

#include "engine/controls/table_view.h"
#include "session/arena/arena.h"
#include "widgets/bases/modal.h"

namespace stockade {

// The rows to show, from the unbroken run of pages from page 1: its last page first, each page in its stored order,
// so that a table filled from the bottom shows the best at the top.
std::vector<ArenaRankedPlayer> gnerateArenaRankData(const PagedCache<ArenaRankedPlayer>& cache);

class ui_arena_rank_t final : public ui_layer_base_t, private ArenaListener {
 public:
  static inline Weak<ui_arena_rank_t> g_layer;

  ui_arena_rank_t();

 private:
  void onRankingPage(ArenaRanking ranking) override;
  void onTopArena();
  void updateTableView();
  void createCellNode(Node& cell, int index);
  void tableCellTouched(int index);

  std::vector<ArenaRankedPlayer> tableData_;
  TableView* ccTabelView_ = nullptr;
  // By shown index: where, in its cell, the row's name ends, once the row has been made.
  std::map<int, double> tCellNode_;
  double cardLeft_ = 0;  // Of the rows, in the window.
};

}  // namespace stockade
