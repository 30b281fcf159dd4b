// The day of a player's privileges.
#pragma once

#include "server/player/player.h"

namespace stockade::server {

// Starts the counts of a new local day afresh; `now` is seconds since the epoch.
void turnPrivilegesDay(Privileges& privileges, double now);

}  // namespace stockade::server
