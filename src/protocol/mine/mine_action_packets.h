// Digging, eating and giving bread.
#pragma once

#include <vector>

#include "protocol/mine/mine_state_packets.h"
#include "protocol/wire.h"

namespace stockade {

struct DigRequest {
  static constexpr PacketId kId = C2S_DIG_MINE;
  PlacedHeap heap;  // The free dig names slot 1.

  void layout(auto& wire) { wire.record(heap); }
};

enum DigResult : int { DIG_DONE = 0, DIG_VIP_LIMIT = 1, DIG_NO_POWER = 2, DIG_NO_GEMS = 3, DIG_STORAGE_FULL = 4 };

struct DigReply {
  static constexpr PacketId kId = S2C_DIG_MINE;
  int result = 0;
  int playerId = 0;
  PlacedHeap dug;
  PlacedHeap fresh;  // The heap that takes its place.
  int powerSpent = 0;
  int gemsSpent = 0;
  int gold = 0;
  int treasures = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(playerId);
    wire.record(dug);
    if (result != DIG_DONE) return;
    wire.record(fresh);
    wire.i16(powerSpent);
    wire.i32(gemsSpent);
    wire.i32(gold);
    wire.i32(treasures);
  }
};

// An amount of one kind of food, to eat or to give to every friend.
template <PacketId Id>
struct FoodRequest {
  static constexpr PacketId kId = Id;
  int kind = 0;  // a FoodKind
  int count = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i32(count);
  }
};

using EatFoodRequest = FoodRequest<C2S_EAT_FOOD>;

enum EatResult : int {
  EAT_DONE = 0,
  EAT_VIP_LIMIT = 1,
  EAT_COOLING_DOWN = 2,
  EAT_TOP_LEVEL = 3,
  EAT_PLAYER_LEVEL_LIMIT = 4,
};

struct EatFoodReply {
  static constexpr PacketId kId = S2C_EAT_FOOD;
  int result = 0;
  int playerId = 0;
  int gemsSpent = 0;
  int exp = 0;
  FoodCooldown food;
  int breadCount = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != EAT_DONE) return;
    wire.i32(playerId);
    wire.i32(gemsSpent);
    wire.i32(exp);
    wire.record(food);
    wire.i32(breadCount);
  }
};

struct SendFoodRequest {
  static constexpr PacketId kId = C2S_SEND_FOOD;
  int giverId = 0;
  int receiverId = 0;
  int kind = 0;
  int count = 0;

  void layout(auto& wire) {
    wire.i32(giverId);
    wire.i32(receiverId);
    wire.i8(kind);
    wire.i32(count);
  }
};

enum SendFoodResult : int {
  SEND_FOOD_DONE = 0,
  SEND_FOOD_LOW_LEVEL = 1,
  SEND_FOOD_NO_SUCH_FRIEND = 2,
  SEND_FOOD_FRIEND_LOW_LEVEL = 3,
  SEND_FOOD_ALREADY = 4,
  SEND_FOOD_NOT_MUTUAL = 5,
  SEND_FOOD_STORAGE_FULL = 6,
  SEND_FOOD_NO_FRIEND_DATA = 7,
  SEND_FOOD_REWARD_LIMIT = 8,  // The bread is given, for no gold.
};

struct SendFoodReply {
  static constexpr PacketId kId = S2C_SEND_FOOD;
  int result = 0;
  int giverId = 0;
  int receiverId = 0;
  int gold = 0;

  bool refused() const { return result >= SEND_FOOD_LOW_LEVEL && result <= SEND_FOOD_NO_FRIEND_DATA; }

  void layout(auto& wire) {
    wire.i8(result);
    if (refused()) return;
    wire.i32(giverId);
    wire.i32(receiverId);
    wire.i32(gold);
  }
};

using OneKeySendFoodRequest = FoodRequest<C2S_ONEKEY_SEND_FOOD>;

enum OneKeySendResult : int {
  ONE_KEY_SEND_DONE = 0,
  ONE_KEY_SEND_STORAGE_FULL = 1,
  ONE_KEY_SEND_NO_GEMS = 2,
  ONE_KEY_SEND_REWARD_LIMIT = 8,
};

inline constexpr int ONE_KEY_SEND_GEM_COST = 10;

struct OneKeySendFoodReply {
  static constexpr PacketId kId = S2C_ONEKEY_SEND_FOOD;
  int result = 0;
  std::vector<int> receiverIds;
  int gold = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.list16(receiverIds, [&](int& id) { wire.i32(id); });
    wire.i32(gold);
  }
};

}  // namespace stockade
