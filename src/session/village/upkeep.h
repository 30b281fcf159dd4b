// What changes in the player record and the village merely because the home screen is up.
#pragma once

namespace stockade::upkeep {

// Ends a VIP level whose time is over.
void expireVip();

// Takes a second off the shield and the open seals, and ends an experience bonus that has run out, with a tip.
void passSecond();

}  // namespace stockade::upkeep
