/*
 * Picks the friend to visit after the current one by walking the cached friend list in its order
 * and starting over at its end.
 */
#include "session/friends/friend_visits.h"

#include <algorithm>
#include <vector>

#include "session/friends/friends.h"
#include "session/net/resmng.h"
#include "session/village/home.h"

namespace stockade::visits {

std::optional<int> nextFriend() {
  const std::vector<friendData>& list = global::playerFriendsData.data;
  if (list.empty() || global::playerFriendsData.isExpired()) resmng::sendGsData(gamesvr::packGetFriendList());
  if (list.empty()) return std::nullopt;
  auto next = std::ranges::find_if(list, [](const friendData& entry) {
    return entry.playerId == global::otherPlayerId || entry.playerId == global::g_canHelpFriendID;
  });
  // With friends 5, 8 and 9, a visit to 8 leads to 9, and 9 leads back to 5. A player who isn't in
  // the list also leads to 5.
  if (next == list.end() || ++next == list.end()) next = list.begin();
  return next->playerId;
}

}  // namespace stockade::visits
