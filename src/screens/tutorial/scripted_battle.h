// The tutorial's battles: a village of its battle table, fought with the army that the table gives, which tells the
// server nothing of how it went.
#pragma once

#include "config/tables/tutorial_scenes.h"
#include "protocol/battle/battle_data.h"

namespace stockade {

// The attackers of a battle row, by troop type.
std::map<int, ArmyEntry> scriptedArmyOf(const GuideBattleRow& row);

namespace guide {

// Behind the curtain, the battle of that row in campaign mode; once it shows, the tutorial hears GUIDE_SIMULATE_BATTLE.
void ToSimulateBattle(int battleId);

}  // namespace guide
}  // namespace stockade
