// The log of a raid, from which the server checks it and a replay plays it again. Positions are in tiles.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "protocol/battle/replay_action.h"

namespace stockade {

class CLogicCharacter;
class CLogicHero;

// By the target's id.
using TargetEffects = std::map<int, TargetEffect>;

replayAction dropActionOf(const CLogicCharacter& unit);
replayAction dropActionOf(const CLogicHero& hero);

class ActionLog {
 public:
  // What a signed 16-bit count can say, less the end entry that an interim report adds.
  static constexpr std::size_t kMostReported = 32766;

  // The entry stays where it is for as long as the log lives.
  replayAction& append(replayAction action) { return actionsData.emplace_back(std::move(action)); }
  const std::deque<replayAction>& entries() const { return actionsData; }

  // A copy to send, with room for one more entry. A raid without a time limit can log more than a report holds; then
  // the latest damage entries are left out, since a replay needs only the drops and the end.
  std::vector<replayAction> report() const;

 private:
  std::deque<replayAction> actionsData;
};

}  // namespace stockade
