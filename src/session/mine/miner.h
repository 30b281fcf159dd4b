// The player's miner, as the mine's replies last told of him.
#pragma once

#include "protocol/mine/mine_state_packets.h"
#include "session/state.h"

namespace stockade::mine {

inline auto& miner = perAccount<MinerState>();

}  // namespace stockade::mine
