/*
 * Checks the bytes of the village's building requests and the effect of one push on the player.
 * The first test compares packed requests with literal bytes and needs no session; the second logs
 * in and hands pushes to the session as if they had arrived.
 */
#include <gmock/gmock.h>

#include <vector>

#include "protocol/village/building_packets.h"
#include "session/player/player.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "session/village/purchases.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using namespace gamesvr;

// A packed request beside the id and the body expected of it.
struct Sent {
  Packet packet;
  PacketId id;
  WireBytes body;
};

// Each request is written field by field as the server reads it: kind 8 bits, object ids 32, tiles and counts 16.
TEST(BuildingRequests, EachIsItsIdAndItsFieldsInOrder) {
  // Numbers go out with the high byte first: 300 is 1 * 256 + 44, so 1, 44, and 70000 is
  // 0x00011170, so 0, 1, 0x11, 0x70. An argument left out is treated in two ways:
  // packCollectResource then writes nothing for its third value, while packShoppingData still
  // writes its two tiles as zeros, which keeps that body at six bytes.
  const Sent cases[] = {
      {packSetPosition(2, 0x01020304, 7, 300), C2S_BUILDINGS_SET_POSITION, {2, 1, 2, 3, 4, 0, 7, 1, 44}},
      {packCollectResource(9, 70000), C2S_BUILDINGS_COLLECT_RESOURCE, {0, 0, 0, 9, 0, 1, 0x11, 0x70}},
      {packCollectResource(9, 70000, 300), C2S_BUILDINGS_COLLECT_RESOURCE, {0, 0, 0, 9, 0, 1, 0x11, 0x70, 0, 0, 1, 44}},
      {packTrainTroops(9, 3, 260), C2S_BUILDINGS_TRAIN, {0, 0, 0, 9, 3, 1, 4}},
      {packCancelTrainTroops(9, 3, 1), C2S_BUILDINGS_CANCEL_TRAIN, {0, 0, 0, 9, 3, 0, 1}},
      {packTrainSpell(8, 21, 2), C2S_BUILDINGS_SPELL_TRAIN, {0, 0, 0, 8, 21, 0, 2}},
      {packCancelTrainSpell(8, 21, 2), C2S_BUILDINGS_SPELL_CANCEL_TRAIN, {0, 0, 0, 8, 21, 0, 2}},
      {packShoppingData(513, 10, 12), C2S_BUILDINGS_BUY, {2, 1, 0, 10, 0, 12}},
      {packShoppingData(40), C2S_BUILDINGS_BUY, {0, 40, 0, 0, 0, 0}},
      {packUpgradeComplete(1, 5), C2S_BUILDINGS_COMPLETE_CONSTRUCT, {1, 0, 0, 0, 5}},
      {packRemoveComplete(6, 5), C2S_BUILDINGS_REMOVE_COMPLETE, {6, 0, 0, 0, 5}},
      {packUpgrade(2, 17), C2S_BUILDINGS_UPGRADE, {2, 0, 0, 0, 17}},
      {packCancelUpgrade(1, 5), C2S_BUILDINGS_CANCEL_CONSTRUCT, {1, 0, 0, 0, 5}},
      {packTransform(1, 5), C2S_BUILDINGS_TRANSFORM, {1, 0, 0, 0, 5}},
      {packSellDecos(3, 5), C2S_BUILDINGS_SELL, {3, 0, 0, 0, 5}},
      {packBuildingUpgradeNoResource(1, 5, 300), C2S_BUILDINGS_UPGRADE_NO_RESOURCE, {1, 0, 0, 0, 5, 1, 44}},
      {packBuyResourceByValue(COST_ELIXIR, 1000), C2S_BUY_RESOURCE, {COST_ELIXIR, 0, 0, 3, 0xE8}},
      {packBuildingBoost(5), C2S_BUILDINGS_BOOST, {0, 0, 0, 5}},
      {packArmyUpgrade(4), C2S_BUILDINGS_UPGRADE_ARMY, {4}},
      {packArmyUpgradeFinishNow(4), C2S_BUILDINGS_UPGRADE_ARMY_NOW, {4}},
      {packArmyUpgradeNoResource(4), C2S_BUILDINGS_UPGRADE_ARMY_NO_RESOURCE, {4}},
      {packTrainSoldierFinishNow(9), C2S_BUILDINGS_TRAIN_FINISH_NOW, {0, 0, 0, 9}},
      {packBuildingsVisit(7), C2S_BUILDINGS_VISIT, {0, 0, 0, 7}},
      {packClearTomb(), C2S_BUILDINGS_CLEAN_TOMB, {}},
      {packAutoDigMind(70000, 64), C2S_AUTO_DIG_MINE, {0, 1, 0x11, 0x70, 64}},
  };
  for (const Sent& sent : cases) {
    EXPECT_EQ(sent.packet.id, sent.id);
    // Whole bodies are compared, so a byte too many or too few fails as well as a wrong one. The
    // id in the message tells which request it was.
    EXPECT_EQ(sent.packet.body, sent.body) << sent.id;
  }
}

// An entry that a push leaves out must survive it, so an empty push changes nothing.
TEST(BuildingRequests, AShieldPushSetsOnlyTheGoodsThatItNames) {
  TestSession game;
  game.logIn();
  player_t& player = global::g_mainPlayer;
  // Written straight into the map, so the 5 stays a plain number to recognise later.
  player.buyShieldInfo = {{30, 5}};
  game.receive(BuyShieldInfoPush{});
  EXPECT_EQ(player.buyShieldInfo, (std::map<int, std::int64_t>{{30, 5}}));
  game.receive(BuyShieldInfoPush{{{31, 600}}});
  // The push carries seconds left, 600, and the map keeps the moment they run out by the session's
  // clock. Good 30 is not named and keeps its 5.
  EXPECT_EQ(player.buyShieldInfo, (std::map<int, std::int64_t>{{30, 5}, {31, game.clock.now() + 600}}));
}

}  // namespace
}  // namespace stockade
