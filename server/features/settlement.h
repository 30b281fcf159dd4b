// Booking what a raid did to both sides.
#pragma once

#include "server/game/exchange.h"

namespace stockade::server {

bool isUnderAttack(Exchange& exchange, int playerId);

// Takes the loot of a raid, by building id, out of the defender's storages and collectors.
void rob(Player& defender, const std::map<int, LootTally>& loot);

// Books the raid's latest report. Whatever it claims beyond what the battle held is left out.
void settle(Exchange& exchange, Raid& raid);
// Takes the client's log of the raid's actions. One that would not go back in a replay, with its village, is refused.
void takeLog(Raid& raid, std::vector<replayAction> actions);
// Puts the raid's actions, as they are now, behind its log entries.
void keepReplay(Exchange& exchange, const Raid& raid);

// The fight again of the last log of the player's battle, reported but not settled, that `endRaid` would settle.
std::optional<RefightWork> leftBattleWork(Exchange& exchange, int attackerId);
// The player has left the battle. One that was reported but whose result was not settled is settled by the fight of
// its last log, when the exchange has it; else it is lost, with the troops that the log shows dropped.
void endRaid(Exchange& exchange);

}  // namespace stockade::server
