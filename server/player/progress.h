// What the server counts towards a player's achievements and targets, and what of them the player has claimed. The
// counters that follow from the village, the army or the level are not kept: they are read off the player when the
// client is told.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "config/tables/resources.h"
#include "protocol/activities/achievement_packets.h"
#include "protocol/village/target_packets.h"

namespace stockade::server {

struct Player;

struct TargetTally {
  int count = 0;
  int level = 0;
  bool operator==(const TargetTally&) const = default;
};

struct Progress {
  std::map<int, std::map<int, int>> achievements;  // By kind, then datum.
  std::set<int> claimedAchievements;
  std::set<int> claimedGroups;
  std::map<int, std::map<int, TargetTally>> targets;  // By action, then datum; only the counted actions.
  std::set<int> claimedTargets;
  bool operator==(const Progress&) const = default;
};

// `kind` is an AchievementType; each keeps its highest amount or adds, as the client's records do.
void countAchievement(Player& player, int kind, int data, int amount);
// `action` is a TargetType that follows from nothing that the player record keeps.
void countTarget(Player& player, int action, int data, int count = 1);

// Every counter, the kept ones and those read off the player.
std::map<int, std::map<int, int>> achievementCounters(const Player& player);
bool isReached(const Player& player, int achievementId);

SyncAchievementsPush achievementSyncOf(const Player& player);
SyncTargetsPush targetSyncOf(const Player& player);
// The first target that is not claimed, or 0 when the chain is done.
int currentTargetOf(const Player& player);
bool isTargetReached(const Player& player, int targetId);

}  // namespace stockade::server

namespace stockade::server {

struct Raid;

// What a settled battle counts for its attacker. `taken` is the loot that went into the storages.
void countBattle(Player& attacker, const Raid& raid, Cost takenGold, Cost takenElixir);
// What the player has looted of gold or elixir in all its raids, as its achievements count it; absent once the count
// has reached its ceiling, past which it no longer follows the raids.
std::optional<int> lootedOf(const Player& player, CostType resource);
// The trophies that a raid has won its attacker.
void countTrophies(Player& attacker, int cups);
void countDefence(Player& defender, const Raid& raid);

}  // namespace stockade::server
