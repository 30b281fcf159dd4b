// The rows of the expedition's rank list: the rank, the player who holds it and the reward that it brings. The rich
// ranking's rows are the notice board's own.
#pragma once

#include <optional>

#include "protocol/activities/activity_packets.h"
#include "screens/activities/activity_board.h"

namespace stockade {

// A row of the expedition: with a record, the player's name, the gates passed and when the last one was.
class ui_expeditionary_node_t final : public Node {
 public:
  ui_expeditionary_node_t(const std::optional<ExpeditionRankRow>& record, int rank, Size size);

 private:
  void createBackground();
  void createResourceGoodsList(const GoodsList& goods, double x);

  int index_;
};

namespace pages {

// The framed list of page 15 or 19, one row a rank, rank 1 on top; shorter than its frame by the column heads.
Node& createRichTableView(ui_notice_activities_t& board, int activityId, Size size);
void richTableCellAtIndex(Node& row, int index, int activityId, Size cell);

}  // namespace pages
}  // namespace stockade
