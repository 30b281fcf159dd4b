// What a new HUD tells and asks the services outside the game server.
#pragma once

#include "engine/scene/node.h"

namespace stockade {

// One channel wants to know who plays, once after each login.
void reportRoleToChannel();

// Asks whether an update has come out meanwhile. If so, the player has to quit and start again.
void checkVersion(Node& hud);

}  // namespace stockade
