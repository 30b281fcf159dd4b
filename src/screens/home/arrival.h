// What awaits the player on entering the own village: news, the requests that fill the screens, and prompts.
#pragma once

#include <vector>

namespace stockade {

class land_t;

namespace arrival {

// Marks new defences and mails as seen, and counts them into the player record; without any, the count is the one that
// was left unread last time. Answers the places of those defences in global::battlelog.
std::vector<int> countNews();

// Once the HUD stands.
void greetOwner(const std::vector<int>& newDefences);

// Announces what has changed since the player was last at home.
void raisePrompts(land_t& land);

}  // namespace arrival
}  // namespace stockade
