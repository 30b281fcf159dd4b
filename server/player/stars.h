// The player's lucky stars: those on the booth, waiting to be picked up, and those owned, in the star bag or worn.
#pragma once

#include <vector>

namespace stockade::server {

struct OwnedStar {
  int id = 0;
  int rowId = 0;
  int exp = 0;     // Within the current level.
  int accExp = 0;  // In all.
  bool locked = false;
  int equipType = 0;  // An EquipStarType; none in the bag.
  int hole = 0;       // 1 to 4 when worn.

  bool operator==(const OwnedStar&) const = default;
};

struct Stars {
  std::vector<OwnedStar> booth;
  std::vector<OwnedStar> owned;
  std::vector<int> stargazers{1};  // The levels that are open; the first always is.
  int openRows = 2;                // Of five places in the bag.
  int lastId = 0;

  bool operator==(const Stars&) const = default;
};

}  // namespace stockade::server
