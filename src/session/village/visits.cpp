/*
 * Switches between the own village and a host's, and remembers the player's own standing
 * meanwhile. A visit sets the target, fills the cache and only then closes the curtain, whose
 * callback sends the request.
 */
#include "session/village/visits.h"

#include <algorithm>

#include "config/tables/buildings.h"
#include "config/text.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tips.h"
#include "session/listeners/village.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade::visits {

namespace {

// Of the village on show. Heroes count as a raid takes them: at full health, or called.
bool holdsAnArmy() {
  for (const ObjDataPtr& building : global::homeData.buildingsData) {
    const BuildingRow* row = config::buildings().find(building->buildingId);
    // A building whose id is not in the table is passed over like any that is no camp.
    if (!row || row->sub_type != ARMYCAMP_TYPE) continue;
    if (std::ranges::any_of(building->extra_unit, [](const UnitEntry& unit) { return unit.unit_count > 0; })) {
      return true;
    }
  }
  return std::ranges::any_of(
      Listeners<VillageListener>::ask({}, &VillageListener::friendHeroes),
      [](const StandingHero& hero) { return hero.isAtFullHealth || hero.record.BelongType == HERO_CALL; });
}

OwnStanding standingNow() {
  const player_t& player = global::g_mainPlayer;
  return {player.getPlayerLevel(), player.shieldTime_, player.gem_, holdsAnArmy()};
}

}  // namespace

// The army is kept too, since while another village is shown the camps on show are that village's.
void cachePlayerSelfData() {
  // A cache that is already filled stays: on a second visit in a row, the village on show is the
  // first host's.
  if (!global::tVisitFriendsCacheSelfData) global::tVisitFriendsCacheSelfData = standingNow();
}

OwnStanding ownStanding() {
  // Either sign is enough. On the way out toOwnHome is already false while the own village still
  // shows; on the way back it is already true while the host's still does.
  const bool elsewhere = !global::toOwnHome || global::homeData.isOther;
  if (elsewhere && global::tVisitFriendsCacheSelfData) return *global::tVisitFriendsCacheSelfData;
  return standingNow();
}

bool onVisitFriend(int playerId) {
  if (playerId == global::g_canHelpFriendID) {
    showColorTips(text("friend_visit_repeat"));
    return false;
  }
  if (playerId == 0) return false;
  global::otherPlayerId = playerId;
  global::toOwnHome = false;
  cachePlayerSelfData();
  // The id is captured by value, since the callback may run after this call has returned.
  scenes::landClose([playerId] { resmng::sendGsData(gamesvr::packBuildingsVisit(playerId)); });
  return true;
}

void onReturnHome() {
  global::toOwnHome = true;
  scenes::landClose(gamesvr::requestOwnVillage);
}

}  // namespace stockade::visits
