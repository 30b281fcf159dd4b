// A village as the map works on it.
#pragma once

#include <map>
#include <vector>

#include "protocol/village/hero.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// One of the goddess's three blessings.
struct tWish {
  int ObjId = 0;  // The slot, 1 to 3.
  int WishId = 0;
  int Exp = 0;

  void layout(auto& wire) {
    wire.i16(ObjId);
    wire.i16(WishId);
    wire.i32(Exp);
  }

  bool operator==(const tWish&) const = default;
};

struct homeData {
  std::vector<ObjDataPtr> buildingsData;  // Buildings, then walls, decorations, traps, obstacles and tombs.
  std::map<int, int> armyLevel;           // Unit or spell type to its researched level.
  int armyUpgradeType = 0;                // The unit type under research, or 0.
  int armyUpgradeTime = 0;                // Seconds already *spent* on that research.
  int maxBuildingId = 0;
  std::map<int, int> boostBuildings;  // Object id to the seconds of its boost already *spent*.
  std::vector<tHero> tHeros;
  std::map<int, stockade::tWish> tWish;  // By slot.
  bool isOther = false;                  // Another player's village is shown.
};

}  // namespace stockade
