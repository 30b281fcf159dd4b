// What changes in the player record merely because the home screen is up.
#pragma once

namespace stockade::upkeep {

// Ends a VIP level whose time is over.
void expireVip();

// Takes a second off the shield and the open seals, and ends an experience bonus that has run out, with a tip.
void passSecond();

// Counts a fall towards the rich ranking while that runs, and asks for the ranking after any change.
void onGemsChanged(int before, int now);

}  // namespace stockade::upkeep
