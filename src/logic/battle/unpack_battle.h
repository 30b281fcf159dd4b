// Turns a battle as it travels into the data that a simulation starts from. A building or troop that has no row is a
// ScriptError.
#pragma once

#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_start_packets.h"

namespace stockade {

// The stage's name is left to the caller.
battleData unpackCampaignBattle(const SingleBattleReply& reply);
battleData unpackOpponentBattle(const OpponentBattle& battle, BattleMode mode);
// Without the loot, which only some replays have.
replayData unpackReplay(const StoredBattle& battle);

}  // namespace stockade
