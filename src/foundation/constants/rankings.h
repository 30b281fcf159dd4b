// When the weekly rankings end, which the server that closes them and the banners that count down to it must share,
// and the arena points that a challenge pays, which the server credits and the battle result shows.
#pragma once

namespace stockade {

// Weekdays run from 1, Sunday, to 7, Saturday, in the game clock's time zone.
inline constexpr int kSwordRankEndDay = 3;
inline constexpr int kPillageRankEndDay = 5;
inline constexpr int kRankEndHour = 21;

// Paid to the challenger of an arena battle, won with two stars or more, or lost.
inline constexpr int kArenaVictoryPoints = 760;
inline constexpr int kArenaDefeatPoints = 380;
// From this level the arena's free exchanges, the rank rewards, may be taken.
inline constexpr int kArenaRankRewardLevel = 30;

}  // namespace stockade
