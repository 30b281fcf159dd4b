// The achievements that the server has counted, and their claims, which get no reply.
#pragma once

#include <vector>

#include "protocol/wire.h"

namespace stockade {

struct AchieveAction {
  int action = 0;  // An AchievementType.
  int action_data = 0;
  int action_count = 0;

  void layout(auto& wire) {
    wire.i8(action);
    wire.i8(action_data);
    wire.i32(action_count);
  }
};

// Follows every load of the player's own village.
struct SyncAchievementsPush {
  static constexpr PacketId kId = S2C_SYNC_ACHIEVEMENTS;
  std::vector<AchieveAction> recorded;
  std::vector<int> completed;
  std::vector<int> completedGroups;
  std::vector<AchieveAction> offline;  // Counted while the player was away.

  void layout(auto& wire) {
    wire.list32(recorded);
    wire.list16(completed, [&](int& id) { wire.i32(id); });
    wire.list16(completedGroups, [&](int& id) { wire.i32(id); });
    wire.list16(offline);
  }
};

struct DoneAchieveRequest {
  static constexpr PacketId kId = C2S_DONE_ACHIEVEMENTS;
  int achieveId = 0;

  void layout(auto& wire) { wire.i16(achieveId); }
};

struct DoneAchieveGroupRequest {
  static constexpr PacketId kId = C2S_DONE_ACHIEVEMENTS_GROUP;
  int groupId = 0;

  void layout(auto& wire) { wire.i16(groupId); }
};

}  // namespace stockade
