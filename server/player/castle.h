// The troops that clan mates have given the player, waiting in the clan castle.
#pragma once

#include <map>

namespace stockade::server {

struct Player;

struct Castle {
  std::map<int, int> troops;  // By army row.

  bool operator==(const Castle&) const = default;
};

// Of the castle as built; 0 for a ruin or none.
int castleCapacity(const Player& player);
int castleSpace(const Player& player);

}  // namespace stockade::server
