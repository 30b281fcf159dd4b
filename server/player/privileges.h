// What a player's top-ups, the altar's seals and the day's tasks have earned. Counts of a day start afresh at local
// midnight, when `day` moves on.
#pragma once

#include <map>
#include <set>

namespace stockade::server {

struct Privileges {
  int topUpHundredths = 0;      // Topped up in all, in hundredths of the unit of a level's price.
  std::map<int, int> gifts;     // One-time VIP gifts waiting, by reward id: how many times each may be claimed.
  std::map<int, double> seals;  // Seconds since the epoch until which each open seal stays open.

  int day = 0;
  bool dailyGiftTaken = false;
  std::set<int> practised;  // Practice levels used today.
  double bonusUntil = 0;    // Seconds since the epoch at which the experience bonus of a practice ends.
  int bonusPercent = 0;
  std::map<int, int> tasks;  // Today's count of each daily task.
  std::set<int> taskRewards;
  int revivalSealUses = 0;
  int revengeSealUses = 0;
  // A VIP trial card's level, in force until then (seconds since the epoch) while it is above the level reached.
  int trialLevel = 0;
  double trialUntil = 0;

  bool operator==(const Privileges&) const = default;
};

}  // namespace stockade::server
