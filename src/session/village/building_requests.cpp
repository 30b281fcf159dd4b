/*
 * Turns the player's actions in the village into packets. Each function puts its arguments
 * unchanged into a request struct and hands that to encode; it neither checks values nor sends
 * anything, so both are up to the caller. The braces fill fields by position, and since nearly all
 * are plain ints, two swapped arguments would still compile.
 */
#include "session/village/building_requests.h"

#include "protocol/village/building_packets.h"

namespace stockade::gamesvr {

Packet packSetPosition(int kind, int id, int x, int y) { return encode(SetPositionRequest{kind, id, x, y}); }
Packet packShoppingData(int goodsId, int x, int y) { return encode(ShoppingRequest{goodsId, x, y}); }
Packet packSellDecos(int kind, int id) { return encode(SellDecosRequest{kind, id}); }
Packet packTransform(int kind, int id) { return encode(TransformRequest{kind, id}); }
Packet packBuildingBoost(int id) { return encode(BoostRequest{id}); }
// A missing `made` goes into the request as an empty optional, not as 0.
Packet packCollectResource(int id, int seconds, std::optional<int> made) {
  return encode(CollectResourceRequest{id, seconds, made});
}
Packet packBuyResourceByValue(int costType, int amount) { return encode(BuyResourceRequest{costType, amount}); }
Packet packClearTomb() { return encode(ClearTombRequest{}); }

// These four carry the same two numbers, and only the struct's type tells the requests apart.
Packet packUpgrade(int kind, int id) { return encode(UpgradeRequest{kind, id}); }
Packet packCancelUpgrade(int kind, int id) { return encode(CancelUpgradeRequest{kind, id}); }
Packet packUpgradeComplete(int kind, int id) { return encode(UpgradeCompleteRequest{kind, id}); }
Packet packRemoveComplete(int kind, int id) { return encode(RemoveCompleteRequest{kind, id}); }

Packet packBuildingUpgradeNoResource(int kind, int id, int goodsId) {
  return encode(UpgradeNoResourceRequest{kind, id, goodsId});
}

Packet packTrainTroops(int barracksId, int unitType, int count) {
  return encode(TrainTroopsRequest{barracksId, unitType, count});
}

// Cancelling has a request type of its own, so `count` is the number to take away, not a negative
// one.
Packet packCancelTrainTroops(int barracksId, int unitType, int count) {
  return encode(CancelTrainTroopsRequest{barracksId, unitType, count});
}

Packet packTrainSpell(int factoryId, int spellType, int count) {
  return encode(TrainSpellRequest{factoryId, spellType, count});
}

Packet packCancelTrainSpell(int factoryId, int spellType, int count) {
  return encode(CancelTrainSpellRequest{factoryId, spellType, count});
}

Packet packTrainSoldierFinishNow(int id) { return encode(TrainFinishNowRequest{id}); }

// These three name only the unit type, with no building id.
Packet packArmyUpgrade(int unitType) { return encode(ArmyUpgradeRequest{unitType}); }
Packet packArmyUpgradeFinishNow(int unitType) { return encode(ArmyUpgradeNowRequest{unitType}); }
Packet packArmyUpgradeNoResource(int unitType) { return encode(ArmyUpgradeNoResourceRequest{unitType}); }

}  // namespace stockade::gamesvr
