// Going to another player's village, and back.
#pragma once

#include <optional>

#include "session/state.h"

namespace stockade {

// What the player record forgets while it describes a host.
struct OwnStanding {
  int playerLv = 0;
  int shieldTime = 0;
  int gem = 0;
  bool hasArmy = false;  // Troops in the own camps, or a hero ready to fight.
};

namespace global {

// From the first of a run of visits until the own home shows again.
inline auto& tVisitFriendsCacheSelfData = perAccount<std::optional<OwnStanding>>();

}  // namespace global

namespace visits {

void cachePlayerSelfData();
// The player's own, as the cache keeps them while another village is shown, and as they are at home.
OwnStanding ownStanding();

// Closes the curtain and asks for that player's village. False, after a tip, when it is the one on show, and false for
// no player (id 0).
bool onVisitFriend(int playerId);
void onReturnHome();

}  // namespace visits
}  // namespace stockade
