// An amount of one kind of goods: a stack in the bag, or a line of a reward.
#pragma once

#include <vector>

namespace stockade {

struct tGoods {
  int GoodsId = 0;
  int GoodsNum = 0;

  bool operator==(const tGoods&) const = default;
};

using GoodsList = std::vector<tGoods>;

}  // namespace stockade
