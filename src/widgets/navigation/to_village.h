// The screens of the village's buildings, its heroes and the player's own settings. Buildings go by their id on the
// map.
#pragma once

#include <functional>
#include <optional>

#include "config/resources.h"
#include "widgets/navigation/navigator.h"

namespace stockade::to {

struct Training {
  int buildingId = 0;
};
struct SpellProduction {
  int buildingId = 0;
};
struct Laboratory {
  int buildingId = 0;
};

// With `onUpgrade` it is the upgrade panel, whose button calls that with the price. A true answer keeps the action bar
// away when the panel closes.
struct BuildingInfo {
  int buildingId = 0;
  std::function<bool(Cost)> onUpgrade;
};

// Without a station, the player's own hero.
struct HeroDetail {
  std::optional<int> buildingId;
  bool halo = false;  // Opens on the halo: its upgrade for the player's own hero, else its description.
};
struct HeroSelection {};
struct HeroExchange {};
struct Blessing {};
struct StarEquipment {
  bool actionBar = false;
};
struct Divination {
  bool actionBar = false;
};
struct Mine {};

struct Settings {};
struct OwnProfile {};
struct Naming {};
struct CustomerService {};

}  // namespace stockade::to
