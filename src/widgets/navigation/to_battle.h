// The ways into a fight, and the logs of past ones.
#pragma once

#include "widgets/navigation/navigator.h"

namespace stockade::to {

// Shows global::playerPveProgress.
struct BattleEntry {};
struct BattleLog {
  bool actionBar = false;
};
struct Arena {
  bool actionBar = false;
  bool afterBattle = false;  // The player is back from one of its battles or replays.
};

}  // namespace stockade::to
