// Puts the drops of a recorded raid down again, each at its time. The simulation does the rest by itself.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "protocol/battle/replay_action.h"

namespace stockade {

class CLogicAvatar;

// Drops are played only at logic ticks, and time counts from the replay's first tick rather than from the frame of the
// raid's first drop, so a replay may drift from the raid.
class ReplayFeed {
 public:
  // Of `log` only the troop and hero drops are kept.
  ReplayFeed(CLogicAvatar& avatar, const std::vector<replayAction>& log);

  bool empty() const { return m_tSendArmyActions.empty(); }
  // Plays what is due, in the log's order. `beforeFirstDrop` runs once.
  void ProcessReplayArmy(const std::function<void()>& beforeFirstDrop);

 private:
  void playSendArmy(const replayAction& drop) const;
  void playSendHero(const replayAction& drop) const;

  CLogicAvatar& avatar_;
  std::vector<replayAction> m_tSendArmyActions;
  std::optional<int> m_nReplayerStartTick;  // In frames.
  bool start_relay = false;
};

}  // namespace stockade
