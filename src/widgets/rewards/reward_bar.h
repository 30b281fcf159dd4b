// The bar of a reward's goods that the activity pages and the top-up screens show: each goods in its slot, with "X" and
// its count in the corner, opening its detail on a touch.
#pragma once

#include "foundation/goods_entry.h"
#include "widgets/kit.h"

namespace stockade {

// One goods of `list`. A touch opens the goods' detail over the scene unless one is open, with the count of the goods'
// first entry in the list.
Ref<Node> rewardBarSlot(tGoods goods, const GoodsList& list);
// The bar, 70 a goods wide and 90 high, its slots 67 apart from 40 in.
Ref<Node> rewardBar(const GoodsList& goods);

}  // namespace stockade
