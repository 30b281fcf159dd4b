// Booking what a raid did to both sides.
#pragma once

#include "server/game/exchange.h"

namespace stockade::server {

bool isUnderAttack(Exchange& exchange, int playerId);

// The player has left the battle. A raid without a result is settled from its last interim report, if it has one.
void endRaid(Exchange& exchange);

}  // namespace stockade::server
