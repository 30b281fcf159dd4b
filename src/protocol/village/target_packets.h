// The chain of targets: the progress stored at login, and claiming a reward.
#pragma once

#include <vector>

#include "foundation/constants/progress.h"
#include "protocol/wire.h"

namespace stockade {

struct TargetProgress {
  int action = 0;  // A TargetType.
  int actionData = 0;
  int count = 0;
  std::vector<int> levels;  // One per building for TARGET_TYPE_BUILDING_LV, otherwise exactly one.

  void layout(auto& wire) {
    wire.i8(action);
    wire.i8(actionData);
    wire.i32(count);
    const auto level = [&](int& value) { wire.i8(value); };
    if (action == TARGET_TYPE_BUILDING_LV) {
      wire.list16(levels, level);
    } else {
      wire.items(levels, 1, level);
    }
  }
};

struct SyncTargetsPush {
  static constexpr PacketId kId = S2C_SYNC_TARGETS;
  std::vector<TargetProgress> progress;
  std::vector<int> doneTargets;

  void layout(auto& wire) {
    wire.list32(progress);
    wire.list16(doneTargets, [&](int& value) { wire.i32(value); });
  }
};

struct DoneTargetRequest {
  static constexpr PacketId kId = C2S_DONE_TARGETS;
  int targetId = 0;

  void layout(auto& wire) { wire.i16(targetId); }
};

using DoneTargetReply = ResultReply<S2C_DONE_TARGETS>;

}  // namespace stockade
