// Booking what a raid did to both sides.
#pragma once

#include "server/game/exchange.h"

namespace stockade::server {

// In seconds. A village is neither offered nor given again to an attacker that had it this recently, so that no one
// attacker can keep its owner out by raiding it again and again.
inline constexpr int kRaidedAgainAfter = 10 * 60;

// In seconds. An owner that a raid on its village has turned away is awaited this long, which its client's next try
// falls within: meanwhile no new raid is given on the village, so that the owner is the next to have it, and no
// attackers taking turns keep it out.
inline constexpr int kOwnerAwaited = 5 * 60;
bool isOwnerAwaited(Exchange& exchange, int playerId);

// Whether the log drops a troop, a spell or a hero.
bool dropsAnything(const std::vector<replayAction>& log);
// Whether a raid holds the village from other attackers and from its owner: one that has dropped something for as long
// as a raid can last; one that has dropped nothing ends with its scouting, and the owner's coming back ends it sooner.
bool holdsVillage(const Raid& raid, int now);
// Whether a raid holds the player's village. A challenge on the ladder fights a copy of it, and holds it not.
bool isUnderAttack(Exchange& exchange, int playerId);
// Whether the player is fought at all: in its village, or on the ladder.
bool isFought(Exchange& exchange, int playerId);
// Ends the raids on the village that have dropped nothing, which cost no more than was paid for them: all of them when
// its owner comes back, and those past their scouting when another attacker is given it. What they report after that
// comes too late.
enum class Comer { kOwner, kAttacker };
void endUndroppedRaids(Exchange& exchange, int defenderId, Comer comer);

// A raid that has dropped something and outlived the longest that a raid can last is over, whatever its attacker
// does: its village's owner may enter, and it is settled by the fight of its last log before that, so that no owner in
// the game is robbed behind its client's back. The fight of the first of them, as `outlivedRaids` has them.
std::vector<Raid> outlivedRaids(Exchange& exchange, int defenderId);
std::optional<RefightWork> outlivedRaidWork(Exchange& exchange, int defenderId);
// Settles them in their attackers' names: each by the fight of its last log when the exchange has it, else for what
// it cost.
void endOutlivedRaids(Exchange& exchange, int defenderId);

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
// The same at once for a battle whose log has been refused, by the fight of that log if the fight went through.
void endRaidOfRefusedLog(Exchange& exchange);

}  // namespace stockade::server
