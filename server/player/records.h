// A player as packets describe it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/account/role_info.h"
#include "protocol/village/village_packets.h"
#include "server/player/player.h"

namespace stockade::server {

RoleInfo roleOf(const Player& player);
tPhotoInfo photoOf(const Player& player);
VillageRecord villageOf(const Player& player);

// The number that stands for a village's strength.
int powerOf(const Player& player);
// The campaign stages won.
int gatesOf(const Player& player);

// What the walks over every named player read of one: the rankings, the activities' standings, the searches and the
// place by power. It is kept for each named player whatever is held of the record, so that those walks need no whole
// record, and the records of the named who are away can be let go as any other's.
struct Summary {
  std::string name;
  int level = 0;
  int cups = 0;
  int power = 0;
  int vipLevel = 0;
  Plunder plunder;
  // What the spenders' ranking reads of the activities.
  int gemsSpent = 0;
  int gemsWindowDay = 0;
  int windowGemsSpent = 0;
  // The campaign stages won, and when the last was first seen.
  int gates = 0;
  int expeditionTime = 0;
  // When the shield ends, to the second, as the record's clock reckons it; 0 for a village with none. A search draws
  // only from those whose shield has ended, without reading the records of the shielded.
  int shieldEnds = 0;

  bool operator==(const Summary&) const = default;
};

Summary summaryOf(const Player& player);
// The gems that a summarised player spent within the spenders' window open at `now`.
int gemsSpentInWindow(const Summary& summary, std::int64_t now);

// What is wrong with a record read back from the store, judged by what the rules take for granted of every player: a
// hero of its own, a town hall, and a row of the tables for each building, hero, halo, troop and privilege level that
// it names. Absent for a sound record.
std::optional<std::string> flawOf(const Player& player);

}  // namespace stockade::server
