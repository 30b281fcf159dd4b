// What the player can spend: resources, gems, builders and housing. Nothing here sends a request.
#pragma once

#include <array>
#include <optional>

#include "config/tables/resources.h"
#include "foundation/constants/buildings.h"
#include "session/listeners/village.h"

namespace stockade {

// The answer to a change or a question, with the amount that goes with it.
struct AmountResult {
  bool ok = false;
  int amount = 0;

  explicit operator bool() const { return ok; }
  bool operator==(const AmountResult&) const = default;
};

// At the own home the true amounts of gold, elixir and dark elixir are the village's. Elsewhere the purse works on
// the amounts that it last saw there.
class PlayerPurse {
 public:
  int gem_ = 0;
  int builderAmount_ = 0;
  int builderFree_ = 0;
  int maxPopulation_ = 0;  // In housing space, as are the next two.
  int usedPopulation_ = 0;
  int trainPopulation_ = 0;

  ResourceStock GetResource(CostType resource);
  // Takes in or pays out as much as goes.
  void AddResource(CostType resource, int amount, bool showTip = false);
  void RefResource();

  // All or nothing; a negative amount spends. What does not fit is refused with the room that was left, unless
  // `force` is set, which fills that room all the same.
  AmountResult addGold(int amount, bool force = false, bool showTip = false) {
    return addStored(COST_GOLD, amount, force, showTip);
  }
  AmountResult addElixir(int amount, bool force = false, bool showTip = false) {
    return addStored(COST_ELIXIR, amount, force, showTip);
  }
  AmountResult addDarkElixir(int amount, bool force = false, bool showTip = false) {
    return addStored(COST_DARKELIXIR, amount, force, showTip);
  }
  bool addGems(int amount);

  // With the amount that is missing. These take gems too.
  AmountResult hasEnoughResource(CostType type, int amount);
  AmountResult hasResourceByCostConfig(const ResourceMap& cost);
  // Gems always fit.
  bool IsOutOfStorage(CostType type, int amount);
  bool getStorageIsFull(CostType resource);

  void addBuilder();
  bool useBuilder();
  bool freeBuilder();
  bool hasEnoughBuilder() const { return builderFree_ > 0; }

  // Counts the building's housing if it is an army camp that stands.
  void addCapacity(int buildingId, std::optional<int> state = {});
  // Counts the camps of the own home anew.
  void refreshNewCapacity();
  // With the space left.
  AmountResult addPopulation(int space);
  bool hasFreePlace(int space) const { return maxPopulation_ - usedPopulation_ >= space; }
  // Never refuses: `ok` says that troops and training together fill the camps, and the space left may be negative.
  AmountResult addTrainPopulation(int space);

 protected:
  AmountResult addStored(CostType resource, int amount, bool force, bool showTip);

 private:
  ResourceStock& kept(CostType resource);

  std::array<ResourceStock, 3> m_tResource{};
};

}  // namespace stockade
