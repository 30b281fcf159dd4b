// A player as packets describe it.
#pragma once

#include "protocol/account/role_info.h"
#include "protocol/village/village_packets.h"
#include "server/player/player.h"

namespace stockade::server {

RoleInfo roleOf(const Player& player);
tPhotoInfo photoOf(const Player& player);
VillageRecord villageOf(const Player& player);

// The number that stands for a village's strength.
int powerOf(const Player& player);

}  // namespace stockade::server
