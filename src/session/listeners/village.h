// The village on the map, as the session needs it. The map listens for as long as its simulation lives.
#pragma once

#include <optional>
#include <vector>

#include "config/tables/resources.h"
#include "foundation/constants/economy.h"
#include "foundation/constants/world.h"
#include "protocol/village/hero.h"

namespace stockade {

struct StandingHero {
  tHero record;
  bool isAtFullHealth = false;
};

class VillageListener {
 public:
  virtual ~VillageListener() = default;

  virtual VillageMode mode() const = 0;
  // Absent without a town hall; the first hall's where the map has several.
  virtual std::optional<int> townHallLevel() const = 0;
  virtual int townHallCount() const = 0;

  // Over the town hall and the storages. Adding fills or empties them as far as it goes and drops the rest.
  virtual ResourceStock GetResource(CostType resource) const = 0;
  virtual void AddResource(CostType resource, int amount) = 0;

  // The row ids of the buildings whose home AI has started.
  virtual std::vector<int> startedBuildings() const { return {}; }
  // The heroes of the village's owner.
  virtual std::vector<StandingHero> friendHeroes() const { return {}; }
  // The used housing of the player record has changed, so the camps' full tips may have to.
  virtual void onPopulationChanged() {}
};

// The village of a home scene, be it the player's own or a visited one; null in a battle, in a replay and without a
// map.
VillageListener* homeSceneVillage();
// The map is there, and it is the player's own home.
bool isOwnVillageShown();

}  // namespace stockade
