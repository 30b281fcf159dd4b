// An amount of one kind of goods: a stack in the bag, or a line of a reward.
#pragma once

#include <vector>

namespace stockade {

// Both are always there: a stack and a packet's entry have a whole id and count, and the tables' goods lists read into
// this same record (config/tables/goods.h says what stands for an item that is no number).
struct tGoods {
  int GoodsId = 0;
  int GoodsNum = 0;

  bool operator==(const tGoods&) const = default;
};

using GoodsList = std::vector<tGoods>;

}  // namespace stockade
