// The longest battle log that a check can carry, as hostile clients send it: a drop, then a troop's change of target
// again and again, each along a path of some steps, which pack well, and the end. It is all that a log's count can
// say, and nearly all that a frame holds unpacked.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/net/frames.h"
#include "protocol/battle/battle_result_packets.h"

namespace stockade::server {

inline constexpr std::size_t kLongestLog = 65'535;  // Entries, all that the log's count can say.
inline constexpr std::size_t kLongestLogPathSteps = 6;

// Made once a run, as it takes a while.
inline const Packet& longestCheck() {
  static const Packet check = [] {
    BattleCheckRequest request;
    request.actions.push_back(
        {.type = C2S_SEND_ARMY, .id = 1, .x = 0.5, .y = 0.5, .armyType = ARMY_BARBARIAN, .armyLevel = 1});
    const std::vector<Point> path(kLongestLogPathSteps, Point{0.5, 0.5});
    while (request.actions.size() + 1 < kLongestLog) {
      request.actions.push_back({.type = C2S_UPDATE_TARGET, .id = 1, .targetID = 2, .path = path});
    }
    request.actions.push_back({.type = C2S_BATTLE_END});
    return encode(request);
  }();
  return check;
}

// A check with its blows padded by targets that nothing compares, until it unpacks to so many bytes or every blow
// is padded: a fight that reads it goes through as for the check itself, and only its bytes grow.
inline BattleCheckRequest paddedTo(BattleCheckRequest check, std::size_t bytes) {
  constexpr int kFirstPadded = 12'000;  // Past every object of a village, and within what the wire names.
  constexpr int kPaddedPerBlow = 20'000;
  for (replayAction& entry : check.actions) {
    if (entry.type != C2S_DAMAGE_TARGET) continue;
    for (int target = kFirstPadded; target < kFirstPadded + kPaddedPerBlow; ++target) {
      entry.targetsEffect[target] = {.x = 1, .y = 1, .hp = -1.0};
      // Checked as it goes, so that the last blow padded stops where the bytes are reached.
      if (target % 1'000 == 0 && encode(check).body.size() >= bytes) return check;
    }
  }
  return check;
}

// As bytes on the wire.
inline WireBytes longestCheckFrame() {
  WireBytes frame;
  appendFrame(frame, toPayload(longestCheck()));
  return frame;
}

}  // namespace stockade::server
