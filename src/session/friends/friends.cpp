/*
 * Applies the server's replies about friends, recommendations and searches to the account's shared
 * state, then tells the friend listeners. Friends are held twice, in g_mainPlayer and in the
 * cached list, and adding, deleting and a fresh list each update both before listeners are called.
 * Recommended players collect in a pool that shrinks as add requests are answered and is topped up
 * by a request limited in rate. The packets for all these requests are built here too.
 */
#include "session/friends/friends.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "foundation/diagnostics/log.h"
#include "foundation/random.h"
#include "platform/storage/key_value_store.h"
#include "protocol/friends/friend_packets.h"
#include "session/analytics.h"
#include "session/listeners/progress.h"
#include "session/listeners/result_tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/identity.h"
#include "session/player/player.h"

namespace stockade {

void friends::refillRecommendations() {
  constexpr std::string_view kLastRequestKey = "request_recommend_friends_timestamp";
  constexpr std::size_t kEnough = 30;
  constexpr int kSecondsBetween = 310;
  const auto now = static_cast<double>(gameClock().now());
  const double last = LocalStorage::localStorageGetNumber(kLastRequestKey).value_or(0);
  // A request goes out only with fewer than 30 players in the pool and more than 310 seconds since
  // the last one. The time is written before sending, so an unanswered request counts too.
  if (global::tRecommendFriends.size() >= kEnough || now - last <= kSecondsBetween) return;
  LocalStorage::localStorageSetItem(kLastRequestKey, now);
  resmng::sendGsData(gamesvr::packGetRecommendFriends());
}

void friends::moveFirstHelpableToFront(std::vector<friendData>& friends) {
  const auto helpable = std::ranges::find_if(friends, [](const friendData& row) { return row.isCanHelp != 0; });
  // Rotating a range that ends just past the found row shifts the rows before it by one: 4, 7, 9
  // with 9 helpable becomes 9, 4, 7.
  if (helpable != friends.end()) std::rotate(friends.begin(), helpable, helpable + 1);
}

// Numbers are drawn with repeats, at most thirty of them, and the distinct ones pick the players.
std::vector<friendData> friends::getRandomData(const std::map<int, friendData>& pool) {
  constexpr int kMostDraws = 30;
  std::vector<friendData> all;
  for (const auto& [id, player] : pool) all.push_back(player);
  // The pool is kept by id, which means nothing to a player: the cards go by name.
  const auto byName = [](std::vector<friendData> players) {
    std::ranges::stable_sort(players, {}, &friendData::playerName);
    return players;
  };
  if (all.size() <= kMostRecommendedShown) return byName(std::move(all));
  std::set<int> drawn;
  const int size = static_cast<int>(all.size());
  // Repeats fall together in the set, so fewer than eight players can result: nine draws of 3, 3,
  // 7, 1, 9, 3, 7, 1, 9 pick four. The set runs upwards, so when more than eight places were
  // drawn, the lowest eight are taken. Places count from 1, hence the place - 1 below.
  for (int draw = 0; draw < std::min(size, kMostDraws); ++draw) drawn.insert(sharedRandom().between(1, size));
  std::vector<friendData> shown;
  for (const int place : drawn) {
    if (shown.size() == kMostRecommendedShown) break;
    shown.push_back(all[place - 1]);
  }
  return byName(std::move(shown));
}

namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Friends = Listeners<FriendListener>;

// Values of isRecommend: onGetRecommendFriends() sets the first, and befriend() turns any nonzero
// value into the second.
constexpr int kRecommended = 1;
constexpr int kRecommendedAndAdded = 2;

constexpr ResultTip kAddResults[] = {
    {ADD_FRIEND_DONE, "successAddFriend"},
    {ADD_FRIEND_NO_SUCH_PLAYER, "friendIsNotExist"},
    {ADD_FRIEND_LIMIT, "reachTheUpperLimitOfFriends"},
    {ADD_FRIEND_ALREADY, "alreadyIsYourFriend"},
    {ADD_FRIEND_SELF, "ForbidAddSelf"},
};

constexpr ResultTip kDeleteResults[] = {{DEL_FRIEND_DONE, "successDeletedFriend"}, {DEL_FRIEND_NOT_FRIEND, "noFriend"}};

void befriend(friendData player, int isCanHelp) {
  player.isCanHelp = isCanHelp;
  if (player.isRecommend != 0) player.isRecommend = kRecommendedAndAdded;
  g_mainPlayer.isMyFriend_[player.playerId] = player;
  // The cached list keeps its count with its rows.
  FriendListCache& cache = global::playerFriendsData;
  // Removing an old row first keeps a player from standing in the list twice. The new row goes to
  // the end, whatever its level, until the next full list is sorted.
  std::erase_if(cache.data, [&](const friendData& row) { return row.playerId == player.playerId; });
  cache.data.push_back(player);
  cache.count = static_cast<int>(cache.data.size());
  Friends::notify(&FriendListener::updateFriends, player, true);
  progress::recordAction(ACHIEVEMENT_TYPE_ADDFRIEND, 0, 1);
  progress::recordTarget(TARGET_TYPE_ADD_FRIENDS, 0, 1);
}

// Both results are applied whether or not the home screen stands: the server answers once, so one dropped during a raid
// or a loading would leave the friend list without a friend the server has added, or with one it has deleted.
void onAddFriend(const AddFriendReply& reply) {
  const auto asked = g_mainPlayer.handleFriend_.find(reply.playerId);
  if (asked == g_mainPlayer.handleFriend_.end()) return;
  const int result = reply.result;
  // These three results mean the player can't be added any more, so the recommendation goes. After
  // the others, such as a full friend list, it stays. The erasure precedes the refill below, which
  // looks at the size of the pool.
  if (result == ADD_FRIEND_DONE || result == ADD_FRIEND_NO_SUCH_PLAYER || result == ADD_FRIEND_ALREADY) {
    global::tRecommendFriends.erase(reply.playerId);
  }
  if (result == ADD_FRIEND_DONE) befriend(asked->second, reply.isCanHelp);
  requireResultTip(result, kAddResults, "adding a friend");
  friends::refillRecommendations();
  Friends::notify(&FriendListener::updateRecommendFriends);
}

void onDelFriend(const DelFriendReply& reply) {
  requireResultTip(reply.result, kDeleteResults, "deleting a friend");
  if (reply.result != DEL_FRIEND_DONE) return;
  // extract() hands over the removed record, so listeners still get the former friend's details.
  // If there was none, they get a record with just the id.
  const auto former = g_mainPlayer.isMyFriend_.extract(reply.playerId);
  FriendListCache& cache = global::playerFriendsData;
  std::erase_if(cache.data, [&](const friendData& row) { return row.playerId == reply.playerId; });
  cache.count = static_cast<int>(cache.data.size());
  Friends::notify(&FriendListener::updateFriends, former ? former.mapped() : friendData{reply.playerId}, false);
}

void onGetFriendList(const FriendListReply& reply) {
  std::vector<friendData> rows = reply.friends;
  const auto mutual = std::ranges::count_if(rows, [](const friendData& row) { return row.isMutualFriend != 0; });
  global::stat_friend_count(resmng::g_acc, static_cast<int>(mutual));
  // The comparison is descending throughout: online before offline, then higher levels first, and
  // names from Z to A among equals.
  std::ranges::stable_sort(rows, std::greater{}, [](const friendData& row) {
    return std::tuple(row.isOnline == 1, row.playerLevel, std::string_view(row.playerName));
  });
  // Has to come before the rows are moved into the cache.
  g_mainPlayer.setMyFriendData(rows);

  FriendListCache& cache = global::playerFriendsData;
  cache.update(std::move(rows));
  // Follows update() so that the zero is what remains. The first list thus counts as expired, and
  // visits::nextFriend() asks for another.
  if (++cache.recvCount == 1) cache.expireTime = 0;
  Friends::notify(&FriendListener::setMyFriendData);
}

void onGetRecommendFriends(const RecommendFriendsReply& reply) {
  for (friendData player : reply.players) {
    // The reply adds to the pool instead of replacing it; a player already there gets the newer
    // record, and present friends are passed over.
    if (g_mainPlayer.isMyFriendById(player.playerId)) continue;
    player.isOnline = 1;
    player.isRecommend = kRecommended;
    global::tRecommendFriends[player.playerId] = player;
  }
  Friends::notify(&FriendListener::updateRecommendFriends);
}

void onSearchFriend(const SearchFriendReply& reply) {
  Friends::notify(&FriendListener::setSearchResult, reply.players);
}

void onSearchFriendError(const SearchFriendErrorReply& reply) { cclog("the friend search failed: {}", reply.result); }

}  // namespace

Packet packAddFriend(int playerId) { return encode(AddFriendRequest{playerId}); }
Packet packDelFriend(int playerId) { return encode(DelFriendRequest{playerId}); }
Packet packGetFriendList() { return encode(FriendListRequest{}); }
Packet packGetRecommendFriends() { return encode(RecommendFriendsRequest{}); }
Packet packSearchFriend(const std::string& text) { return encode(SearchFriendRequest{text}); }

void addFriendHandlers(HandlerTable& table) {
  table.on(onAddFriend);
  table.on(onDelFriend);
  table.on(onGetFriendList);
  table.on(onGetRecommendFriends);
  table.on(onSearchFriend);
  table.on(onSearchFriendError);
}

}  // namespace gamesvr
}  // namespace stockade
