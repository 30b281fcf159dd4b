// The rules of the goddess's blessings: a blessing rises a level whenever its experience fills it, as far as the
// player's level allows, and then stops with its experience exactly full.
#pragma once

#include <vector>

#include "protocol/village/home_data.h"
#include "server/player/player.h"

namespace stockade::server {

// Gains from which a communion counts as lucky, and as blessed.
inline constexpr int kSmallCommunionGain = 50;
inline constexpr int kBigCommunionGain = 300;

// Slots without an entry are at their first level.
tWish wishOf(const Player& player, int slot);
std::vector<tWish> wishesOf(const Player& player);
// Full, and the next level is not there or not allowed yet.
bool isFull(const Player& player, int slot);
void raiseWish(Player& player, int slot, int gained);

}  // namespace stockade::server
