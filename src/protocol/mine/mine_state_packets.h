// What there is to know about a player's mine. Nothing follows a result other than 0.
#pragma once

#include <string>
#include <vector>

#include "foundation/constants/mine.h"
#include "protocol/photo_info.h"
#include "protocol/player_request.h"
#include "protocol/wire.h"

namespace stockade {

using MineOwnerRequest = PlayerRequest<C2S_GET_PLAYER_STATE>;
using MinerRequest = PlayerRequest<C2S_GET_WORKER_STATE>;
using MineHeapsRequest = PlayerRequest<C2S_GET_MINE_STATE>;
using MineFoodsRequest = PlayerRequest<C2S_GET_FOOD_STATE>;
using MineRecordsRequest = PlayerRequest<C2S_GET_SENDFOOD_INFO>;
using MineFriendsRequest = EmptyPacket<C2S_GET_FRIEND_LIST_MINE>;

// The owner of a mine.
struct playerState {
  int id = 0;
  std::string name;
  int vipLv = 0;
  int gem = 0;
  int gold = 0;
  int lastOnlineTime = 0;
  int isOnline = 0;

  // One layout serves both writing and reading, so the order and widths of these calls are the
  // wire format. Moving or widening one shifts the fields after it for a peer that still uses the
  // old order.
  void layout(auto& wire) {
    wire.i32(id);
    wire.str(name);
    wire.i16(vipLv);
    wire.i32(gem);
    wire.i32(gold);
    wire.i32(lastOnlineTime);
    wire.i8(isOnline);
  }
};

struct MineOwnerReply {
  static constexpr PacketId kId = S2C_GET_PLAYER_STATE;
  int result = 0;
  playerState owner;

  void layout(auto& wire) {
    wire.i8(result);
    // Works in both directions: a reader has just filled result from the wire, and a writer had it
    // set beforehand. On a failure owner keeps its defaults, so an id of 0 there names no player.
    if (result != 0) return;
    wire.record(owner);
  }
};

struct MinerState {
  int lv = 0;
  int exp = 0;  // Within the level.
  int leftPower = 0;
  int costPower = 0;

  void layout(auto& wire) {
    wire.i32(lv);
    wire.i32(exp);
    wire.i32(leftPower);
    wire.i32(costPower);
  }
};

struct MinerReply {
  static constexpr PacketId kId = S2C_GET_WORKER_STATE;
  int result = 0;
  int playerId = 0;
  MinerState miner;

  void layout(auto& wire) {
    wire.i8(result);
    // Stops before the player's id as well, so a failed reply does not tell whose miner was asked
    // for.
    if (result != 0) return;
    wire.i32(playerId);
    wire.record(miner);
  }
};

// Slots are numbered from 1, so 16 is itself a valid slot, while 0 and 17 are not.
inline constexpr int kMineSlotCount = 16;

// Reading accepts whatever kind and slot arrive, so code that relies on them has to ask isInMine
// first. The kind test is a numeric range: a new kind passes it only if its value lies from
// MINE_LARGE to MINE_SMALL.
struct PlacedHeap {
  int kind = 0;  // A HeapKind.
  int slot = 0;  // From 1.

  // False for the free dig, and for a kind or a slot that does not exist.
  bool isInMine() const { return kind >= MINE_LARGE && kind <= MINE_SMALL && slot >= 1 && slot <= kMineSlotCount; }

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i8(slot);
  }
};

struct MineHeapsReply {
  static constexpr PacketId kId = S2C_GET_MINE_STATE;
  int result = 0;
  int playerId = 0;
  std::vector<PlacedHeap> heaps;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.i32(playerId);
    wire.list16(heaps);
  }
};

struct FoodCooldown {
  int kind = 0;  // A FoodKind.
  int secondsLeft = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i32(secondsLeft);
  }
};

struct MineFoodsReply {
  static constexpr PacketId kId = S2C_GET_FOOD_STATE;
  int result = 0;
  int playerId = 0;
  int breadCount = 0;
  std::vector<FoodCooldown> foods;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.i32(playerId);
    wire.i32(breadCount);
    wire.list16(foods);
  }
};

struct BreadGift {
  int senderId = 0;
  int sendedTime = 0;
  std::string senderName;
  int sendedNum = 0;

  void layout(auto& wire) {
    wire.i32(senderId);
    wire.i32(sendedTime);
    wire.str(senderName);
    wire.i32(sendedNum);
  }
};

struct DigRecord {
  int time = 0;
  int getGold = 0;
  int treasureNum = 0;

  void layout(auto& wire) {
    wire.i32(time);
    wire.i32(getGold);
    // One byte on the wire, though the member is an int, so the count has to fit in that.
    wire.i8(treasureNum);
  }
};

struct MineRecordsReply {
  static constexpr PacketId kId = S2C_GET_SENDFOOD_INFO;
  int result = 0;
  int playerId = 0;
  std::vector<BreadGift> gifts;
  std::vector<DigRecord> digs;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.i32(playerId);
    wire.list16(gifts);
    // The digs start where the gifts end, with no marker between them, so a mismatch in
    // BreadGift's layout also garbles the digs.
    wire.list16(digs);
  }
};

struct mineFriend {
  int playerId = 0;
  std::string name;
  int playerLevel = 0;
  int isOnline = 0;
  int isMutualFriend = 0;
  int vipLv = 0;
  int isSendBread = 0;  // 1 while this friend may still be given bread.
  int isHasData = 0;    // The client lists only friends with 0.
  int lastOnlineTime = 0;
  tPhotoInfo photo;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(name);
    wire.i8(playerLevel);
    wire.i8(isOnline);
    wire.i8(isMutualFriend);
    // One byte here, while playerState sends its vipLv in two.
    wire.i8(vipLv);
    wire.i8(isSendBread);
    wire.i8(isHasData);
    wire.i32(lastOnlineTime);
    // Reading the photo passes its name through setName, which works out photoIndex from the name,
    // as the index itself is not sent. A refused name leaves index 0, yet the version is still
    // read.
    wire.record(photo);
  }
};

struct MineFriendsReply {
  static constexpr PacketId kId = S2C_GET_FRIEND_LIST_MINE;
  int result = 0;
  std::vector<mineFriend> friends;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.list16(friends);
  }
};

struct HotBreadReadyPush {
  static constexpr PacketId kId = S2C_HOT_BREAD_EATABLE;
  int result = 0;
  int playerId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.i32(playerId);
  }
};

// Any other result of a FreeDigPush grants the dig.
inline constexpr int kNoFreeDig = 1;

struct FreeDigPush {
  static constexpr PacketId kId = S2C_GET_FREE_DIG;
  int result = 0;
  int playerId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    // Compares with 1, not with 0 as the replies above do: a result of 0 or 2 is followed by
    // playerId, a result of 1 ends the packet.
    if (result == kNoFreeDig) return;
    wire.i32(playerId);
  }
};

}  // namespace stockade
