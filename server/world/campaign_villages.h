// The bandits' villages of the campaign.
#pragma once

#include "protocol/battle/battle_start_packets.h"

namespace stockade::server {

// Always the same village for a stage, and better defended than the one before. All of the loot can be taken.
BattleVillage campaignVillage(int stageId, int gold, int elixir);

}  // namespace stockade::server
