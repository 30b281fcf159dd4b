// The friend list, recommended players and the search for more.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol/friends/friend_data.h"
#include "protocol/packet.h"
#include "session/list_cache.h"
#include "session/state.h"

namespace stockade {

// The friend screen and its search tab.
class FriendListener {
 public:
  virtual ~FriendListener() = default;
  // global::playerFriendsData has arrived.
  virtual void setMyFriendData() {}
  // One friend has been added or removed.
  virtual void updateFriends(const friendData& /*player*/, bool /*added*/) {}
  virtual void updateRecommendFriends() {}
  virtual void setSearchResult(const std::vector<friendData>& /*players*/) {}
};

// The first list after a login leaves it expired.
struct FriendListCache : listCache<friendData> {
  int recvCount = 0;
};

namespace global {

// Those online first, each group by level.
inline auto& playerFriendsData = perAccount<FriendListCache>();
inline auto& tRecommendFriends = perAccount<std::map<int, friendData>>();
// The portraits of the friends and the clan's members by player id, as the login tells them: a record that names a
// player without a portrait, such as a clan mate's call for troops, shows the one that the other lists show.
inline auto& acquaintancePhotos = perAccount<std::map<int, tPhotoInfo>>();

}  // namespace global

namespace friends {

// The visit that is under way began on the friend screen.
inline bool& g_is_visit_friend = perAccount(false);

// Asks for more recommendations when few are left, at most every five minutes or so.
void refillRecommendations();

// The first friend who can be helped goes to the front; the others keep their order.
void moveFirstHelpableToFront(std::vector<friendData>& friends);

inline constexpr std::size_t kMostRecommendedShown = 8;
// Up to eight players of the pool, drawn with the shared generator when there are more.
std::vector<friendData> getRandomData(const std::map<int, friendData>& pool);

}  // namespace friends

namespace gamesvr {

// The reply is applied only for a player whose record is in the player record's handleFriend_.
Packet packAddFriend(int playerId);
Packet packDelFriend(int playerId);
Packet packGetFriendList();
Packet packGetRecommendFriends();
Packet packSearchFriend(const std::string& text);

}  // namespace gamesvr
}  // namespace stockade
