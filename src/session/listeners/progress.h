// Reports of what the player has done, for the achievements and the chain of targets to count.
// An `initial` report replays the server's count: it changes the records and announces nothing.
#pragma once

#include <string>

#include "foundation/constants/progress.h"

namespace stockade {

class AchievementListener {
 public:
  virtual ~AchievementListener() = default;
  virtual void recordAction(int action, int data, int count, bool initial) = 0;
  virtual void RefreshAchieve() {}
};

class TargetListener {
 public:
  virtual ~TargetListener() = default;
  virtual void recordTarget(int action, int data, int count, int level, bool initial) = 0;
  virtual void CheckTargetIsOver() {}
  // The answer to a claim. `tip` is empty for a result that has none.
  virtual void onReceiveDoneTargets(int /*result*/, const std::string& /*tip*/) {}
};

namespace progress {

// `action` is an AchievementType.
void recordAction(int action, int data, int count, bool initial = false);
// `action` is a TargetType.
void recordTarget(int action, int data, int count, int level = 0, bool initial = false);

}  // namespace progress
}  // namespace stockade
