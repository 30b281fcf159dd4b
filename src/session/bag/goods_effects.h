// What used goods do to the player record and the own village, each with its tip.
#pragma once

#include "protocol/bag/bag_packets.h"

namespace stockade {

// A ScriptError, before anything changes, when the reply names goods that the tables lack or more than a bag holds.
void checkUsedGoods(const UseGoodsReply& use);

// For a use that the server has accepted, and that checkUsedGoods has let through.
void applyUsedGoods(const UseGoodsReply& use);

}  // namespace stockade
