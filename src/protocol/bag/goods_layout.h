// How goods and resource rewards travel.
#pragma once

#include "foundation/goods_entry.h"
#include "protocol/wire.h"

namespace stockade {

void layOutGoods(auto& wire, tGoods& goods) {
  wire.i32(goods.GoodsId);
  wire.i32(goods.GoodsNum);
}

void layOutGoods(auto& wire, GoodsList& list) {
  wire.list16(list, [&](tGoods& goods) { layOutGoods(wire, goods); });
}

template <PacketId Id>
struct GoodsChangePush {
  static constexpr PacketId kId = Id;
  GoodsList goods;

  void layout(auto& wire) { layOutGoods(wire, goods); }
};

// A line of the resources that a mail or a top-up tier brings.
struct RewardEntry {
  int rewardType = 0;  // A CostType.
  int count = 0;

  void layout(auto& wire) {
    wire.i8(rewardType);
    wire.i32(count);
  }

  bool operator==(const RewardEntry&) const = default;
};

}  // namespace stockade
