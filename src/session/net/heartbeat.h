// The heartbeat, which also measures how long the player has been idle.
#pragma once

#include "protocol/packet.h"

namespace stockade {

// Told after each beat while the player's own village shows under the HUD, for the reminders that ride on it.
class HeartbeatListener {
 public:
  virtual ~HeartbeatListener() = default;
  virtual void onHomeBeat() = 0;
};

namespace gamesvr {

Packet packGsHeart();

// Does nothing while it runs.
void startHeartbeat();
void stopHeartbeat();

}  // namespace gamesvr
}  // namespace stockade
