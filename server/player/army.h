// Troops, spells, their queues and their research.
#pragma once

#include "config/tables/army.h"
#include "server/player/player.h"

namespace stockade::server {

// At the level that the player has researched.
const ArmyRow& unitRow(const Player& player, int type);
// Of every type that is unlocked or researched.
std::map<int, int> knownLevels(const Player& player);

int housingOf(const Building& camp);
int freeHousing(const Player& player);
// Troops and brewed spells, by type.
std::map<int, int> forcesOf(const Player& player);
// Takes away as many of them as there are.
void spendUnits(Player& player, int type, int count);

// Queued and stored units together.
int queuedSpace(const Player& player, const Building& producer);
// The seconds that one unit of the type takes in that producer: troops go faster under the seal of haste.
double unitTime(const Player& player, const Building& producer, int type);
// Production seconds for all that is still to make.
double queuedTime(const Player& player, const Building& producer);
// A barracks stops while a troop waits in it, and a spell factory while it is upgraded.
bool isProducing(const Building& producer);
// The first queued unit is ready. A troop for which the camps have no room stays in the barracks.
void finishUnit(Player& player, Building& producer);
// Lets waiting troops into the camps, as far as there is room.
void releaseWaitingTroops(Player& player);

// Of the next level of the type under research, in all.
int researchTime(const Player& player);
void finishResearch(Player& player);

}  // namespace stockade::server
