// Amounts by resource, as the tables write prices, capacities and rewards.
#pragma once

#include <optional>
#include <string_view>

#include "foundation/constants/economy.h"

namespace stockade {

class Fields;

// An amount of 0 is still present: a price of 0 gems is a price in gems.
struct ResourceMap {
  std::optional<int> gold;
  std::optional<int> elixir;
  std::optional<int> dark_elixir;
  std::optional<int> gem;

  bool operator==(const ResourceMap&) const = default;
  bool empty() const { return *this == ResourceMap{}; }

  // Absent also for a cost type that is no resource.
  std::optional<int> amountOf(CostType type) const;
};

void readFields(Fields& in, ResourceMap& amounts);

struct Cost {
  CostType type = COST_GOLD;
  int amount = 0;

  bool operator==(const Cost&) const = default;
};

// How much of a resource is held, and how much fits.
struct ResourceStock {
  int stored = 0;
  int capacity = 0;

  bool operator==(const ResourceStock&) const = default;
};

namespace config {

// The first amount present in the order gold, elixir, gems, dark elixir; 0 gold for an empty price.
Cost getCostTypeAndVal(const ResourceMap& price);

// What a sold decoration gives back a tenth of: the first stored resource of its price in the order gold, elixir,
// dark elixir, otherwise its gems; 0 gold for an empty price.
Cost saleCostOf(const ResourceMap& price);

// The icon frame of a currency or of experience; empty for the other cost types.
std::string_view imagesForCost(CostType type);
// The key under which a currency stands in the tables ("gold", "elixir", "gem", "dark_elixir"); empty for the other
// cost types.
std::string_view keyOfCost(CostType type);

// Seconds between two troop requests to the clan.
inline constexpr int requestDonateCoolingTime = 1200;

}  // namespace config

namespace global {

// The resource that a collector of this product fills, and its key ("gold", "elixir", "dark_elixir").
CostType getCostTypeByCollectType(ProductResource product);
std::string_view getResourceTypeStrByCollectType(ProductResource product);

}  // namespace global
}  // namespace stockade
