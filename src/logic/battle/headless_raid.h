// A whole raid with no window: a village, an army and a list of drops.
#pragma once

#include <optional>
#include <vector>

#include "logic/avatar.h"
#include "logic/battle/report_sink.h"
#include "protocol/battle/battle_data.h"

namespace stockade {

struct RaidDrop {
  int frame = 0;     // How many frames have run before it.
  int unitType = 0;  // The key of an army entry, unless it is a hero.
  Point tile;
  std::optional<int> hero;  // An index into the attacker's heroes.
};

// The same battle with the same drops gives the same log, on every machine.
class HeadlessRaid {
 public:
  // Three minutes of 30 frames a second.
  static constexpr int kFightFrames = 180 * 30;

  // Works on its own copy of the village. Drops of one frame are made in the order given. Nothing checks where they
  // land, but one that the army does not hold is a ScriptError. With a last frame the raid is ended there, after that
  // frame's drops, as a player who gives up or runs out of time ends it; without one it times out three minutes after
  // its first drop, also in the campaign.
  HeadlessRaid(battleData battle, std::vector<RaidDrop> drops, BattleReportSink* reports = nullptr,
               std::optional<int> lastFrame = std::nullopt);

  // Runs one frame; false once the raid is over.
  bool step();
  BattleOutcome run();

  CLogicAvatar& avatar() { return avatar_; }

 private:
  void drop(const RaidDrop& drop);

  battleData battle_;
  std::vector<RaidDrop> drops_;
  std::optional<int> lastFrame_;
  std::size_t nextDrop_ = 0;
  std::vector<bool> heroDropped_;
  CLogicAvatar avatar_;
  bool isOver_ = false;
};

}  // namespace stockade
