// The questions before goods are used or sold. Each warns of what the storages could not hold, and acts on OK.
#pragma once

#include "foundation/goods_entry.h"

namespace stockade {

void confirmUse(tGoods goods);
void confirmSale(tGoods goods);

}  // namespace stockade
