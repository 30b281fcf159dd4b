// Makes up a whole raid from a seed: a village, an army that suits it, and a plan of drops.
#pragma once

#include <cstdint>
#include <vector>

#include "logic/battle/headless_raid.h"
#include "server/world/village_layout.h"

namespace stockade::server {

struct RaidRecipe {
  int townHallLevel = 1;
  int troops = 0;  // How many, of the types that the level has unlocked, whatever room they take.
  std::uint64_t seed = 0;
  bool withExtras = false;  // Spells, and heroes and clan troops on both sides.
};

struct SampleRaid {
  battleData battle;
  std::vector<RaidDrop> drops;
};

// What the client would tell of a raid fought to its end: the result, and the log that its replay plays.
struct FoughtRaid {
  BattleSummary summary;
  std::vector<replayAction> log;
};

// The village as a raid finds it: half-full stores, of which a fifth can be robbed. Ids count from 1 in the order
// given.
std::vector<ObjDataPtr> battleRecordsOf(const std::vector<PlacedBuilding>& village);

// The troops come in squads from the map's edge, at the pace of a player who holds a finger down, then picks the next
// spot.
SampleRaid makeSampleRaid(const RaidRecipe& recipe);
// The same against a battle whose village and defence are already laid out; the recipe's town hall sets what the army
// has unlocked and how far it is researched.
SampleRaid makeSampleRaid(const RaidRecipe& recipe, battleData battle);

// By the simulation that the client fights with, so that the replay of the log plays the same battle.
FoughtRaid fightSampleRaid(const SampleRaid& raid);

}  // namespace stockade::server
