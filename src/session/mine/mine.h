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

  // The miner goes to the heap, digs, and gold bursts from it. A free dig has no such start. The state has changed
  // already, but the screen shows that only at the end, which comes after mine::kDigSeconds or with the next dig.
  virtual void onDigStarted(const PlacedHeap& /*dug*/) {}
  // The miner goes back and the fresh heap takes the dug one's place; after a free dig its button goes.
  virtual void onDigEnded(const DigReply& /*dig*/) {}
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

inline auto& mineHeap = perAccount<std::map<int, int>>();  // Slot to HeapKind, of the mine last asked for.
inline auto& miner = perAccount<MinerState>();
inline auto& foods = perAccount<std::map<int, MineFood>>();  // By FoodKind.
inline bool& hasFreeDig = perAccount(false);
inline auto& recvFlag_t = perAccount<MineReceipts>();

inline int& curMinePlayerId = perAccount(0);  // Whose mine is shown; the screen sets it.
inline auto& targetPlayer = perAccount<std::optional<playerState>>();
inline auto& sendFoodInfo = perAccount<std::vector<BreadGift>>();  // Oldest first.
inline auto& digMineRecord = perAccount<std::vector<DigRecord>>();
inline auto& friendList = perAccount<std::vector<mineFriend>>();

// Clears the receipts and asks for everything about that player's mine.
void getMineDataFromSvr(int playerId);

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
