// The mine cave as the server last described it. Replies change it whether or not its screen is open.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "protocol/mine/mine_action_packets.h"
#include "session/state.h"

namespace stockade {

// The heaps, the miner and the foods, while the mine screen is open.
class MineHeapListener {
 public:
  virtual ~MineHeapListener() = default;

  virtual void updateMinerState() {}
  virtual void refreshAllMineHeap() {}
  // The state of a mine's owner who is not the player.
  virtual void createLastOnlinTimeLabel(const playerState& /*owner*/) {}

  // A dig has been booked: gold, gems, heaps and power have changed already. The screen shows the miner at work for
  // mine::kDigSeconds (a free dig for a frame), and only then the fresh heap, the power and the reward.
  virtual void onDigBooked(const DigReply& /*dig*/) {}
  // The button may be there already.
  virtual void createFreeDigBtn() {}

  // Plays the meal, starts that food's cool-down, and shows the new miner and bread count.
  virtual void onFoodEaten(int /*kind*/, bool /*levelUp*/) {}
  virtual void clearHotBreadCd() {}
  // That friend has had bread: the button that gives it goes.
  virtual void onFriendServed(int /*playerId*/) {}
};

// The mine's friend panel and its strip of records.
class MineFriendListener {
 public:
  virtual ~MineFriendListener() = default;
  virtual void updateRecordInfo() {}
  // mine::friendList has arrived, and may be empty.
  virtual void onMineFriends() {}
  // The list was asked for and refused; mine::friendList is as it was.
  virtual void onMineFriendsRefused() {}
  virtual void setCanNotSend(int /*playerId*/) {}
};

struct MineFood {
  int cd = 0;  // Seconds that were left when the reply came.
  int num = 0;
};

// Which of the replies that the mine screen waits for have come.
struct MineReceipts {
  bool miner = false;
  bool heaps = false;
  bool foods = false;

  bool all() const { return miner && heaps && foods; }
};

namespace mine {

inline constexpr double kDigSeconds = 2;

// The records are the player's, and outlast a reconnection; the screen's wait and whose mine it shows do not.
inline auto& mineHeap = perPlayer<std::map<int, int>>();  // Slot to HeapKind, of the mine last asked for.
inline auto& miner = perPlayer<MinerState>();
inline bool& minerLoaded = perPlayer(false);                // The miner's state has come for this player.
inline auto& foods = perPlayer<std::map<int, MineFood>>();  // By FoodKind.
inline bool& hasFreeDig = perPlayer(false);
inline auto& recvFlag_t = perAccount<MineReceipts>();

inline int& curMinePlayerId = perAccount(0);  // Whose mine is shown; the screen sets it.
inline auto& targetPlayer = perPlayer<std::optional<playerState>>();
inline auto& sendFoodInfo = perPlayer<std::vector<BreadGift>>();  // Oldest first.
inline auto& digMineRecord = perPlayer<std::vector<DigRecord>>();
inline auto& friendList = perPlayer<std::vector<mineFriend>>();
inline bool& friendListLoaded = perPlayer(false);  // friendList has come for this player.

// The friends who may still be given bread.
int canSendFriendCount(const std::vector<mineFriend>& friends);
// The friend of that id in friendList, if any.
mineFriend* getFriendInfo(int playerId);

// The tip that tells what a dig brought, when there is one.
void showDigReward(const DigReply& dig);

// Clears the receipts and asks for everything about that player's mine.
void getMineDataFromSvr(int playerId);
// The mine that replies about heaps may describe: the one shown, or the player's own before any is shown.
int shownMineId();

}  // namespace mine

// These send their requests themselves.
namespace gamesvr {

void getPlayerState(int playerId);
void getMinerState(int playerId);
void getMineHeapState(int playerId);
void getFoodState(int playerId);
void getSendFoodInfo(int playerId);
void getMineFriendList();

void requestMining(int heapKind, int slot);
void requestEatFood(int foodKind, int count);
void requestSendFood(int giverId, int receiverId, int foodKind, int count);
void getOneKeySendFood(int foodKind, int count);

}  // namespace gamesvr
}  // namespace stockade
