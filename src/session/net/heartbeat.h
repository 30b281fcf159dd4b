// The heartbeat, which also measures how long the player has been idle and raises two timed reminders.
#pragma once

#include "protocol/packet.h"

namespace stockade::gamesvr {

Packet packGsHeart();

// Does nothing while it runs.
void startHeartbeat();
void stopHeartbeat();

}  // namespace stockade::gamesvr
