// The day of a player's privileges.
#pragma once

#include "server/player/player.h"

namespace stockade::server {

// Starts the counts of a new local day afresh; `now` is seconds since the epoch.
void turnPrivilegesDay(Privileges& privileges, double now);

bool isSealOpen(const Privileges& privileges, int seal, double now);
// An open seal of free finishing ends the last hour of a work for nothing. The client counts down a step ahead.
bool finishesForFree(const Player& player, double workLeft, double now);

}  // namespace stockade::server
