// How the top-ups in all of a player reach the VIP levels: the one rule that a top-up and a ready-made account share.
#pragma once

namespace stockade::server {

// The highest level whose price the top-ups, in hundredths of the unit of a level's price, have reached; the rows of
// trials are no levels to reach.
int vipLevelOf(int topUpHundredths);

// The least that reaches the level, in the same hundredths.
int topUpOfVipLevel(int level);

}  // namespace stockade::server
