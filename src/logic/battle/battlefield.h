// Lays out a raid or a replay, and drops the attacker's forces. The scenes and the headless raid both go through these,
// so that whatever decides a result happens in one order. Everything is made by the avatar's spawner.
#pragma once

#include "logic/avatar.h"
#include "protocol/battle/battle_data.h"

namespace stockade {

// Sets the recorder's modes, then places the buildings, divides the map, places the defending heroes and applies both
// sides' stars and blessings. The raid changes the building records.
void layOutBattle(CLogicAvatar& avatar, const battleData& battle);

// The same for a replay, whose defending heroes come with its drops. It works on copies of the building records, so
// that it can be watched again.
void layOutReplay(CLogicAvatar& avatar, const replayData& replay);

// Drops one troop, spell or bundle of the entry and tallies it. The caller keeps count of what is left.
CLogicCharacter& deployTroop(CLogicAvatar& avatar, const ArmyEntry& entry, Point tile);
CLogicHero& deployHero(CLogicAvatar& avatar, const tHero& hero, Point tile);

}  // namespace stockade
