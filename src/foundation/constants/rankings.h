// When the weekly rankings end, which the server that closes them and the banners that count down to it must share.
#pragma once

namespace stockade {

// Weekdays run from 1, Sunday, to 7, Saturday, in the game clock's time zone.
inline constexpr int kSwordRankEndDay = 3;
inline constexpr int kPillageRankEndDay = 5;
inline constexpr int kRankEndHour = 21;

}  // namespace stockade
