// The requests that report what the player has done to the own village. `kind` is the `type` of the object's row.
#pragma once

#include <optional>

#include "protocol/packet.h"

namespace stockade::gamesvr {

Packet packSetPosition(int kind, int id, int x, int y);
Packet packShoppingData(int goodsId, int x = 0, int y = 0);
Packet packSellDecos(int kind, int id);
Packet packTransform(int kind, int id);
Packet packBuildingBoost(int id);
Packet packCollectResource(int id, int seconds, std::optional<int> made = {});
Packet packBuyResourceByValue(int costType, int amount);
Packet packClearTomb();

// An obstacle's removal counts as its upgrade.
Packet packUpgrade(int kind, int id);
Packet packCancelUpgrade(int kind, int id);
// Finishes at once, for gems.
Packet packUpgradeComplete(int kind, int id);
// A removal's time has run out.
Packet packRemoveComplete(int kind, int id);
// Nothing sends this or packArmyUpgradeNoResource: a missing resource is bought first (gold through the miner's
// digging, the rest through C2S_BUY_RESOURCE), and the laboratory buys no elixir for gems at all, but suggests a raid.
// The server still answers both, for peers that ask that way.
Packet packBuildingUpgradeNoResource(int kind, int id, int goodsId);

Packet packTrainTroops(int barracksId, int unitType, int count);
Packet packCancelTrainTroops(int barracksId, int unitType, int count);
Packet packTrainSpell(int factoryId, int spellType, int count);
Packet packCancelTrainSpell(int factoryId, int spellType, int count);
// Of a barracks or the spell factory.
Packet packTrainSoldierFinishNow(int id);

Packet packArmyUpgrade(int unitType);
Packet packArmyUpgradeFinishNow(int unitType);
Packet packArmyUpgradeNoResource(int unitType);

}  // namespace stockade::gamesvr
