#include "session/village/visits.h"

#include <algorithm>

#include "config/text.h"
#include "session/friends/friends.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade::visits {

void cachePlayerSelfData() {
  const player_t& player = global::g_mainPlayer;
  if (!global::tVisitFriendsCacheSelfData)
    global::tVisitFriendsCacheSelfData = OwnStanding{player.getPlayerLevel(), player.shieldTime_, player.gem_};
}

bool onVisitFriend(int playerId) {
  if (playerId == global::g_canHelpFriendID) {
    showColorTips(text("friend_visit_repeat"));
    return false;
  }
  global::otherPlayerId = playerId;
  global::toOwnHome = false;
  cachePlayerSelfData();
  scenes::landClose([playerId] { resmng::sendGsData(gamesvr::packBuildingsVisit(playerId)); });
  return true;
}

std::optional<int> nextFriend() {
  const std::vector<friendData>& list = global::playerFriendsData.data;
  if (list.empty() || global::playerFriendsData.isExpired()) resmng::sendGsData(gamesvr::packGetFriendList());
  if (list.empty()) return std::nullopt;
  auto next = std::ranges::find_if(list, [](const friendData& entry) {
    return entry.playerId == global::otherPlayerId || entry.playerId == global::g_canHelpFriendID;
  });
  if (next == list.end() || ++next == list.end()) next = list.begin();
  return next->playerId;
}

void onReturnHome() {
  global::toOwnHome = true;
  scenes::landClose(gamesvr::requestOwnVillage);
}

}  // namespace stockade::visits
