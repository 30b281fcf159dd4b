// Battles that no server hands out: they are made from the tutorial's battle table, and report nothing to the server
// but what their script says.
#pragma once

#include "protocol/battle/battle_data.h"
#include "session/battle/battle_state.h"

namespace stockade {

struct GuideBattleRow;

// The village of a row of the tutorial's battle table, with its heroes, as a battle against it starts from. Defending
// heroes stand on the first hero's dais of the row. The buildings are
// numbered from -20000 up, in the row's order, and their stored gold and elixir, and a collector's yield, are what can
// be looted.
battleData MakeBattleData(const GuideBattleRow& row, BattleMode mode);

// The arena examiner's battle against the player's army and heroes.
battleData examinerBattleOf(AttackForces forces);

namespace guide {

// The arena's examiner, fought with the player's own troops and every hero of the village, whatever its health. Two
// stars tell the server that the examiner is beaten; fewer leave it to be fought again.
void ToArenaBattle();

}  // namespace guide
}  // namespace stockade
