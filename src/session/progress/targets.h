// Claiming the reward of a target. The replies go to the TargetListener.
#pragma once

#include <optional>

#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {
namespace global {

// The target of the last claim, which its reply does not name.
inline auto& DoneTargetId = perRun<std::optional<int>>();
// The goods that the running target guide points at, which the bag shows first.
inline auto& nTargetFirstGoodId = perPlayer<std::optional<int>>();

}  // namespace global

namespace gamesvr {

Packet packDoneTarget(int targetId);

}  // namespace gamesvr
}  // namespace stockade
