// What a player has to do with heroes beyond its own: the heroes of clan mates that it has called, and the goddess's
// three blessings.
#pragma once

#include <map>

namespace stockade::server {

// By the id of the clan mate whose hero it is.
struct ClanHeroCalls {
  std::map<int, double> restsUntil;  // The moment, in seconds since the epoch, from which it may be called again.
  std::map<int, int> calls;

  bool operator==(const ClanHeroCalls&) const = default;
};

struct Blessing {
  int wishId = 0;  // Its row, which gives its type and level.
  int exp = 0;     // Towards the next level; exactly the level's `up_exp` when that level is the highest allowed.

  bool operator==(const Blessing&) const = default;
};

// By slot, 1 to 3. A slot without an entry is at its first level.
struct Blessings {
  std::map<int, Blessing> slots;

  bool operator==(const Blessings&) const = default;
};

}  // namespace stockade::server
