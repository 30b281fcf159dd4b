// A player's own side of the arena: the day's challenges, the cool-down, the points and the rank rewards taken. The
// ladder itself belongs to no one player and is kept in the arena's tables.
#pragma once

#include <set>

namespace stockade::server {

struct ArenaStanding {
  bool assessed = false;  // The examiner has been beaten: the player stands on the ladder.
  int day = 0;            // Local day of the counts below, and the last day whose points have been paid.
  int challengesUsed = 0;
  int purchases = 0;
  double coolDownUntil = 0;  // Seconds since the epoch.
  int score = 0;             // Arena points.
  std::set<int> taken;       // Exchange rows with a rank condition, by id.
  int awardRank = 0;         // The place held as the last day ended, while its daily reward waits; else 0.
  bool challengedWhileAway = false;

  bool operator==(const ArenaStanding&) const = default;
};

}  // namespace stockade::server
