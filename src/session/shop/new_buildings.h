// The counts of buildings that town-hall upgrades have allowed and the player has not placed yet. They show as badges
// on the HUD's shop button, on the categories and on the offers, and are kept in the player's store.
#pragma once

#include <vector>

#include "config/formulas/calc.h"
#include "foundation/constants/economy.h"

namespace stockade::shop {

// The first reads the counts from the store; the second adds to them and stores them. Each returns their total, and
// shows it on the HUD.
int getNewBuildingsCount();
int getNewBuildingsCount(const std::vector<calc::Allowance>& allowed);
// One building of this offer has been placed.
void cleanNewBuildingsCountMark(int goodsId);

int newBuildingsOf(ShopCategory category);
int newBuildingsOfOffer(int goodsId);

// For developers: the counts as if the shown village's town hall had just reached its level. Nothing is stored.
void testNewObj();

}  // namespace stockade::shop
