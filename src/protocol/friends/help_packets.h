// Helping in a friend's village, and being helped.
#pragma once

#include <string>
#include <vector>

#include "foundation/constants/economy.h"
#include "protocol/wire.h"

namespace stockade {

struct HelpCollectRequest {
  static constexpr PacketId kId = C2S_HELP_COLLECT;
  int playerId = 0;
  int buildingId = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i16(buildingId);
  }
};

struct HelpCollectReply {
  static constexpr PacketId kId = S2C_HELP_COLLECT;
  int result = 0;
  int resourceType = 0;  // A CostType.
  int resourceNum = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_HELP_COLLECT_SUCC) return;
    wire.i8(resourceType);
    wire.i32(resourceNum);
  }
};

struct HelpRemoveRequest {
  static constexpr PacketId kId = C2S_HELP_REMOVE;
  int playerId = 0;
  int buildingId = 0;
  bool useGem = false;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i16(buildingId);
    wire.i8(useGem);
  }
};

struct HelpRemoveReply {
  static constexpr PacketId kId = S2C_HELP_REMOVE;
  int result = 0;
  int exp = 0;
  int gem = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_HELP_COLLECT_SUCC) return;
    wire.i32(exp);
    wire.i32(gem);
  }
};

// What a friend did in the player's village.
struct FriendHelpMsg {
  int playerId = 0;
  std::string playerName;
  int helpType = 0;
  int resourceType = 0;  // These two for a collection.
  int resourceNum = 0;
  int buildingSubType = 0;  // These three for a removed obstacle.
  int expNum = 0;
  int gemNum = 0;
  int timestamp = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(helpType);
    if (helpType == HELP_FRIEND_TYPE_COLLECT) {
      wire.i8(resourceType);
      wire.i32(resourceNum);
    } else {
      wire.i16(buildingSubType);
      wire.i32(expNum);
      wire.i32(gemNum);
    }
    wire.i32(timestamp);
  }
};

struct HelpedMessagesPush {
  static constexpr PacketId kId = S2C_REQUEST_HELPED_MSG_LIST;
  std::vector<FriendHelpMsg> messages;

  void layout(auto& wire) { wire.list16(messages); }
};

struct HelpRemoveNotice {
  static constexpr PacketId kId = S2C_NOTICE_HELP_REMOVE;
  int BuildingId = 0;
  std::string HelperName;

  void layout(auto& wire) {
    wire.i32(BuildingId);
    wire.str(HelperName);
  }
};

struct HelpCollectedNotice {
  static constexpr PacketId kId = S2C_NOTICE_HELP_COLLECTED;
  int BuildingId = 0;
  int NewProductedResource = 0;
  int AddResource = 0;
  int CurResource = 0;  // How much the player now has of what the building produces.
  std::string HelperName;

  void layout(auto& wire) {
    wire.i32(BuildingId);
    wire.i32(NewProductedResource);
    wire.i32(AddResource);
    wire.i32(CurResource);
    wire.str(HelperName);
  }
};

}  // namespace stockade
