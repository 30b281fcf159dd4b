// The ways into a fight, and the logs of past ones.
#pragma once

#include <map>
#include <optional>

#include "protocol/battle/campaign_packets.h"
#include "widgets/navigation/navigator.h"

namespace stockade::to {

struct BattleEntry {
  // The stages already fought, keyed by stage. Without it the screen shows the progress that the server last gave.
  std::optional<std::map<int, pveProgressItem>> progress;
};
struct BattleLog {
  bool actionBar = false;
};
struct Arena {
  bool actionBar = false;
  bool afterBattle = false;  // The player is back from one of its battles or replays.
};

}  // namespace stockade::to
