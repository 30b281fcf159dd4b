// The rankings' own windows.
#pragma once

#include "widgets/navigation/navigator.h"

namespace stockade::to {

// The weekly rewards of the power ranking (1) or the plunder ranking (3), over the current scene.
struct RankRewards {
  int rankType = 1;
};

}  // namespace stockade::to
