// The player's miner, as the mine's replies last told of him.
#pragma once

#include "session/state.h"

namespace stockade::mine {

struct Miner {
  int lv = 0;
  int exp = 0;  // Within the level.
  int leftPower = 0;
  int costPower = 0;
};

inline Miner& miner = perRun<Miner>();

}  // namespace stockade::mine
