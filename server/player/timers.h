// Lets time pass for a player. Nothing ticks in the server: a player catches up whenever a request looks at it.
#pragma once

#include "server/player/player.h"

namespace stockade::server {

inline constexpr int kFullStamina = 25;
inline constexpr int kStaminaPerBattle = 5;  // Also what a purchase or a ration brings back.
inline constexpr int kSecondsPerStamina = 1200;

void restoreStamina(Player& player, int points);

// Runs works, queues, research, production, rest, repairs, shield and stamina up to `now`. A moment that the player
// has already passed changes nothing.
void runTimers(Player& player, double now);

}  // namespace stockade::server
