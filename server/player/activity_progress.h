// What a player has done towards the time-limited activities, and which of their rewards have been taken.
#pragma once

#include <cstdint>
#include <set>

namespace stockade::server {

struct ActivityProgress {
  int signIns = 0;
  int lastSignInDay = 0;          // Local days since the epoch.
  std::set<int> builderGifts;     // Numbers of builders whose gift has been taken.
  int gemsSpent = 0;              // Ever; an inviter's rebate counts from it.
  int victories = 0;              // Raids won with at least a star, in the window of `victoriesWindowDay`.
  int expeditionGates = 0;        // Campaign stages won, as last seen,
  int expeditionTime = 0;         // and when that was first seen.
  std::set<int> victoryGifts;     // Keys of the victory rewards taken.
  int powerRewardDay = 0;         // The settlement day whose power-ranking reward was taken.
  int toppedUp = 0;               // In hundredths, ever; the rebate counts what exceeds `toppedUpBefore`.
  std::set<int> topUpTiersTaken;  // In the window of `topUpWindowDay`.
  std::set<int> giftCodeRewards;  // A code of each reward may be used once by a player.
  std::set<int> topUpGiftsTaken;  // Activities whose gift for topping up has been claimed.
  // The local days on which the windows of the rebate and of the victories that the progress above counts for began;
  // 0 for a record that names none, which counts for the window open now.
  int topUpWindowDay = 0;
  int toppedUpBefore = 0;  // What had been topped up when that window began.
  int victoriesWindowDay = 0;
  // The gems spent while the window of the spenders' ranking that began on `gemsWindowDay` ran. A record that names
  // no window counts all of `gemsSpent` for the one open now.
  int gemsWindowDay = 0;
  int windowGemsSpent = 0;

  bool operator==(const ActivityProgress&) const = default;
};

// Gems spent count towards the spenders' ranking only while its window runs, each within the window that it was spent
// in. Times are seconds since the epoch.
void noteGemsSpent(ActivityProgress& progress, int gems, std::int64_t now);
int gemsSpentInWindow(const ActivityProgress& progress, std::int64_t now);

}  // namespace stockade::server
