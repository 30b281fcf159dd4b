// The day's tasks and the rewards for their points.
#pragma once

#include <vector>

#include "protocol/wire.h"

namespace stockade {

using DailyTasksRequest = EmptyPacket<C2S_GET_ACTIVE_VALUE_INFO>;

struct TaskProgress {
  int id = 0;
  int completeNum = 0;

  void layout(auto& wire) {
    wire.i16(id);
    wire.i16(completeNum);
  }
};

// Adds to what the client holds, unless the day starts afresh.
struct DailyTasksPush {
  static constexpr PacketId kId = S2C_GET_ACTIVE_VALUE_INFO;
  int isZeroUpdate = 0;  // 1 starts the day afresh.
  std::vector<TaskProgress> tasks;
  std::vector<int> claimed;

  void layout(auto& wire) {
    wire.i8(isZeroUpdate);
    wire.list32(tasks);
    wire.list32(claimed, [&](int& id) { wire.i16(id); });
  }
};

struct DailyTaskRewardRequest {
  static constexpr PacketId kId = C2S_GET_ACTIVE_VALUE_AWARD;
  int rewardId = 0;

  void layout(auto& wire) { wire.i16(rewardId); }
};

struct DailyTaskRewardReply {
  static constexpr PacketId kId = S2C_GET_ACTIVE_VALUE_AWARD;
  int rewardId = 0;
  int result = 0;  // 0 is success, 1 to 5 are failures.

  void layout(auto& wire) {
    wire.i16(rewardId);
    wire.i8(result);
  }
};

}  // namespace stockade
