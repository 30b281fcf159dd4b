// The screens of the village's buildings, its heroes and the player's own settings. Buildings go by their id on the
// map.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "config/tables/resources.h"
#include "widgets/navigation/navigator.h"

namespace stockade::to {

// The panel of a troop or spell, which a BuildingScreen shows inside its window. With `onUpgrade` it offers the
// research of the next level.
struct UnitInfo {
  int unitType = 0;
  int level = 1;
  std::function<void(Cost)> onUpgrade;
  std::string unableTips;  // Why its button is disabled; empty when it is not.
  std::function<void()> onClose;
};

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
// With `transform`, a hero scroll changes the kind of a hero that has chosen before.
struct HeroSelection {
  bool transform = false;
};
// A page of the training screen, which adds it. It calls `closeWindow` once a hero has been called.
struct HeroExchange {
  Size window;
  std::function<void()> closeWindow;
  Size card{170, 230};
  Size gap{10, 10};  // Between cards.
};
struct Blessing {};
struct StarEquipment {
  bool actionBar = false;
  // Opens the screen through the HUD and goes on from it to the divination at once, as its own button does: the
  // screen's opening still tells the guides of itself and of the stars worn.
  bool gotoAstrology = false;
};
struct Divination {
  bool actionBar = false;
};
// Buys lucky stars for star points.
struct CreditsExchange {
  bool actionBar = false;
};
struct Mine {};

struct Settings {};
struct OwnProfile {};
struct Naming {};
struct CustomerService {};

}  // namespace stockade::to
