// The gold that a player has plundered in the current week of the plunder ranking.
#pragma once

namespace stockade::server {

struct Plunder {
  int week = 0;  // Of the plunder ranking.
  int gold = 0;

  bool operator==(const Plunder&) const = default;
};

struct Player;

// Adds a raid's gold to the week's, which starts afresh when the plunder ranking's week has ended.
void notePlunder(Player& player, int gold, int now);

}  // namespace stockade::server
