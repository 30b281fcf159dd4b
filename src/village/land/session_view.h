// What the session sees of a map.
#pragma once

#include "session/listeners/village.h"
#include "session/vip/vip.h"

namespace stockade {

class land_t;

class SessionView final : public VillageListener {
 public:
  explicit SessionView(land_t& land) : land_(land) {}

  VillageMode mode() const override;
  std::optional<int> townHallLevel() const override;
  int townHallCount() const override;
  ResourceStock GetResource(CostType resource) const override;
  void AddResource(CostType resource, int amount) override;
  std::vector<int> startedBuildings() const override;
  std::vector<StandingHero> friendHeroes() const override;
  void onPopulationChanged() override;

 private:
  land_t& land_;
};

// A hero station's look follows its owner's VIP level, which the server may change while the map shows.
class VipView final : public VipListener {
 public:
  explicit VipView(land_t& land) : land_(land) {}

  void RefreshHeroStation() override;

 private:
  land_t& land_;
};

}  // namespace stockade
