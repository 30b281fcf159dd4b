// Puts the drops of a recorded raid down again, each at its time. The simulation does the rest by itself.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "protocol/battle/replay_action.h"

namespace stockade {

class CLogicAvatar;

// The logic ticks come at two frames of every five, counted from the battle's first frame.
inline constexpr int kFramesPerTickCycle = 5;
inline constexpr std::array kTickFramesOfCycle{0, 3};

// Entries that only a logic tick writes.
bool isOfTick(const replayAction& action);
// The frames of the tick cycle at which the raid's first drop may have come: those from which every entry that a
// tick wrote falls on a tick.
std::vector<int> likelyPhases(const std::vector<replayAction>& log);

// Drops are made between frames, as a player makes them, each at the frames since the first that the log gives it. The
// first comes at a frame of the tick cycle that the log's ticks allow, so that each drop meets the logic ticks that it
// met in the raid, and the replay ends where the raid did.
class ReplayFeed {
 public:
  // Of `log` only the troop and hero drops are kept.
  ReplayFeed(CLogicAvatar& avatar, const std::vector<replayAction>& log);

  bool empty() const { return drops_.empty(); }
  // Makes what is due by the frame to come, in the log's order. `beforeFirstDrop` runs once.
  void playDue(const std::function<void()>& beforeFirstDrop);
  // The frames have come to where the raid ended: the simulation goes no further, or it could strike blows that the
  // raid never struck.
  bool isOver() const;

 private:
  void playSendArmy(const replayAction& drop) const;
  void playSendHero(const replayAction& drop) const;

  CLogicAvatar& avatar_;
  std::vector<replayAction> drops_;
  int phase_ = 0;
  std::optional<int> endTime_;     // Since the first drop, of the log's last end.
  std::optional<int> firstFrame_;  // Of the first drop.
  bool hasBegun_ = false;
};

}  // namespace stockade
