// The bar of what the daily pack holds: its goods, then the resources that come with them.
#pragma once

#include "config/tables/shop.h"
#include "engine/scene/node.h"

namespace stockade {

Ref<Node> goodsBar(const DailyDiscountRow& pack);

}  // namespace stockade
