#include "session/village/home.h"

#include "config/tables/buildings.h"
#include "foundation/diagnostics/script_error.h"
#include "protocol/friends/other_player_packets.h"
#include "protocol/village/village_packets.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/readiness.h"
#include "session/village/wishes.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;

void checkBuildings(const VillageRecord& village) {
  for (const objData& building : village.buildings) {
    require(config::buildings().contains(building.buildingId), "error, building_data.buildingId:{}",
            building.buildingId);
  }
}

// Makes it the shown village, and gives the player record its builders and housing.
void unpackHomeData(const VillageRecord& village) {
  global::homeData = village.toHomeData();
  global::nFreeWishCnt = village.freeWishesUsed;
  for (const objData& building : village.buildings) {
    if (config::buildings().at(building.buildingId).sub_type == HUTOFBUILDER_TYPE) g_mainPlayer.addBuilder();
  }
  for (const ObjDataPtr& object : global::homeData.buildingsData)
    g_mainPlayer.addCapacity(object->buildingId, object->is_building);
}

void onGsBuildingsData(const BuildingsDataReply& reply) {
  checkBuildings(reply.village);
  // Only what the village itself brings again is forgotten. The gems, shield, trophies and clan came with the entry
  // reply just before, and this record carries none of them: clearing them here would show an empty purse and no clan
  // until the next push.
  g_mainPlayer.cleanVillageData();
  g_mainPlayer.isMyFriend_.clear();
  global::ishomeLoaded = false;
  unpackHomeData(reply.village);
  global::isDataReady = true;

  global::g_canHelpFriend = false;
  global::g_canHelpFriendID = global::g_canHelpFriendIDPower = global::g_helpRemoveCount = 0;
  global::g_helpRemoveTick = 0;
}

void onBuildingsVisit(const BuildingsVisitReply& reply) {
  checkBuildings(reply.village);
  requestGetPhotoNameVersion(reply.playerId);

  global::g_canHelpFriendID = reply.playerId;
  global::g_canHelpFriendIDPower = reply.power;
  global::g_canHelpFriend = g_mainPlayer.canHelpFriendById(reply.playerId).value_or(false);
  global::g_helpRemoveReply.clear();

  global::gem_ = g_mainPlayer.gem_;  // With what has been spent and won since the server last told them.
  g_mainPlayer.cleanDataForHome();
  g_mainPlayer.setRoleInfo(reply.owner, reply.photo);
  unpackHomeData(reply.village);
  global::homeData.isOther = !global::toOwnHome;

  scenes::landOpen({VillageScene{}, guide::GetBuildingsData, [] {
                      guide::Achieve(GUIDE_ADDSCENE, "ui_home");
                      guide::CheckTargetGuide();
                    }});
}

}  // namespace

Packet packBuildingsVisit(int playerId) {
  global::ishomeLoaded = false;
  return encode(BuildingsVisitRequest{playerId});
}

void requestOwnVillage() {
  global::toOwnHome = true;
  // No one has logged in, as in the developers' cases: there is no village of one's own to ask for, and the way home
  // is the login.
  if (g_mainPlayer.playerId_ <= 0) {
    Listeners<CurtainListener>::notify(&CurtainListener::clearTimeOut);
    return scenes::showFirstLogin();
  }
  resmng::sendGsData(packBuildingsVisit(g_mainPlayer.playerId_));
}

void requestGetPhotoNameVersion(int playerId) { resmng::sendGsData(PhotoVersionRequest{playerId}); }

void addHomeHandlers(HandlerTable& table) {
  table.on(onGsBuildingsData);
  table.on(onBuildingsVisit);
}

}  // namespace stockade::gamesvr
