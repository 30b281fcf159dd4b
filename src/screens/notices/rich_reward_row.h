// One rank of the rich ranking's list: the rank, who holds it and the gems spent, and the rewards of that rank as goods
// slots that open their details.
#pragma once

#include <optional>

#include "protocol/activities/activity_packets.h"
#include "widgets/kit.h"

namespace stockade {

class ui_rich_node_t final : public Node {
 public:
  static constexpr double kSlotGap = 75;
  static constexpr double kFirstSlot = 0.42;  // Of the row's width.

  // Anchored at its bottom centre. A rank beyond the reward table takes the last row's rewards.
  ui_rich_node_t(const std::optional<RichRankRow>& entry, int rank, Size size);

  // The slots, goods before resources, left to right.
  const std::vector<Button*>& slots() const { return slots_; }

 private:
  void addSlot(const tGoods& goods, const GoodsList& list, double x);

  std::vector<Button*> slots_;
};

}  // namespace stockade
