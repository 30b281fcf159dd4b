// Asking for a battle, and opening the one that the server sends.
#pragma once

#include <optional>
#include <string>

#include "protocol/battle/battle_start_packets.h"

namespace stockade::gamesvr {

// An enter type that the request does not allow is a ScriptError.
Packet packRequestSingleBattle(int stageId, int enterType);
Packet packRequestMultiBattle(int enterType);
Packet packRequestNext();
Packet packRequestTestBattle(const std::string& playerName);
Packet packageRevenge(int time, int playerId, int enterType = ENTER_TYPE_FREE);
// From global::targetPlayerId, battleStamp and battleMsg; nothing unless all are there.
std::optional<Packet> packBattleMsg();
Packet packGuidePVPReward();

enum class OpponentKind {
  kSearched,  // The requester has closed the curtain; for the other kinds it is still open.
  kRevenge,
  kChosen,  // A specified attack or an arena challenge.
};

// Opens the battle scene. A building or troop without a row is a ScriptError, and changes nothing.
void onRequestMultiBattle(const OpponentBattle& battle, BattleMode mode, OpponentKind kind);
// Nothing is left to book for the last request: it was refused, or its battle is over, with or without a result
// screen. The own village that follows brings the server's counters.
void forgetRequest();
// Tells the player why an arena challenge was refused. The arena sees to its own lists and screen.
void onArenaBattleRefused(int result);

}  // namespace stockade::gamesvr
