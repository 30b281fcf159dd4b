// Whose village the views are in.
#pragma once

namespace stockade {

// The player's own, outside a battle.
bool showsOwnVillage();
// A raid or a replay.
bool showsWar();

}  // namespace stockade
