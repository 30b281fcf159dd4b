/*
 * Ties each currency's cost type, table key, icon and ResourceMap member together in one constant
 * table, which serves both reading amounts from the data files and looking them up afterwards. Its
 * order is also a rule: the first amount present decides what a price is paid in. The sale lookup
 * keeps an order of its own, and collector products are turned into cost types before their key is
 * looked up.
 */
#include "config/tables/resources.h"

#include <algorithm>
#include <array>

#include "config/reading/fields.h"

namespace stockade {
namespace {

// `amount` is a pointer to a member, so one loop can read or fill the matching field of whichever
// ResourceMap it is given.
struct ResourceKind {
  CostType type;
  std::string_view key;
  std::optional<int> ResourceMap::*amount;
  std::string_view icon;
};

// In the order in which a price is looked for.
constexpr std::array kResources{
    ResourceKind{COST_GOLD, "gold", &ResourceMap::gold, "home_icon_2/gold.png"},
    ResourceKind{COST_ELIXIR, "elixir", &ResourceMap::elixir, "home_icon_2/elixir.png"},
    ResourceKind{COST_GEMS, "gem", &ResourceMap::gem, "home_icon_2/jewel.png"},
    ResourceKind{COST_DARKELIXIR, "dark_elixir", &ResourceMap::dark_elixir, "home_icon_2/dark_elixir.png"},
};

// Null for a cost type without an entry, such as COST_EXP; callers test for it.
const ResourceKind* resourceOf(CostType type) {
  const auto found = std::ranges::find(kResources, type, &ResourceKind::type);
  return found == kResources.end() ? nullptr : &*found;
}

}  // namespace

std::optional<int> ResourceMap::amountOf(CostType type) const {
  const ResourceKind* resource = resourceOf(type);
  return resource ? this->*resource->amount : std::nullopt;
}

void readFields(Fields& in, ResourceMap& amounts) {
  for (const ResourceKind& resource : kResources) in.maybe(resource.key, amounts.*resource.amount);
}

// Presence decides, not size: 0 gems beside 50 dark elixir gives 0 gems.
Cost config::getCostTypeAndVal(const ResourceMap& price) {
  for (const ResourceKind& resource : kResources) {
    if (const std::optional<int> amount = price.*resource.amount) return {resource.type, *amount};
  }
  return {};
}

// Dark elixir comes before gems here, so a price of 100 gems and 50 dark elixir gives the dark
// elixir, where getCostTypeAndVal gives the gems.
Cost config::saleCostOf(const ResourceMap& price) {
  for (const CostType type : {COST_GOLD, COST_ELIXIR, COST_DARKELIXIR, COST_GEMS}) {
    if (const std::optional<int> amount = price.amountOf(type)) return {type, *amount};
  }
  return {};
}

// Experience has an icon but no amount in a ResourceMap, so it is answered apart from the table.
std::string_view config::imagesForCost(CostType type) {
  if (const ResourceKind* resource = resourceOf(type)) return resource->icon;
  return type == COST_EXP ? "home_icon_2/level.png" : "";
}

std::string_view config::keyOfCost(CostType type) {
  const ResourceKind* resource = resourceOf(type);
  return resource ? resource->key : "";
}

CostType global::getCostTypeByCollectType(ProductResource product) {
  switch (product) {
    case PRODUCT_RESOURCE_GOLD:
      return COST_GOLD;
    case PRODUCT_RESOURCE_ELIXIR:
      return COST_ELIXIR;
    case PRODUCT_RESOURCE_DARKELIXIR:
      return COST_DARKELIXIR;
  }
  fail("unknown production type {}", static_cast<int>(product));
}

std::string_view global::getResourceTypeStrByCollectType(ProductResource product) {
  return config::keyOfCost(getCostTypeByCollectType(product));
}

}  // namespace stockade
