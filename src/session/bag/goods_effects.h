// What used goods do to the player record and the own village, each with its tip.
#pragma once

#include "protocol/bag/bag_packets.h"

namespace stockade {

// For a use that the server has accepted.
void applyUsedGoods(const UseGoodsReply& use);

}  // namespace stockade
