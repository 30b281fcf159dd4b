// A player as packets describe it.
#pragma once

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

// What is wrong with a record read back from the store, judged by what the rules take for granted of every player: a
// hero of its own, a town hall, and a row of the tables for each building, hero, halo, troop and privilege level that
// it names. Absent for a sound record.
std::optional<std::string> flawOf(const Player& player);

}  // namespace stockade::server
