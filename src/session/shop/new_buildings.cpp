/*
 * Counts the buildings that the player may place, by offer, in one map shared by all functions
 * here. Loading replaces the map with what the store holds, an upgrade adds to it, and placing a
 * building takes one off. The last two write the whole map back to the store, and all three send
 * the new total to the HUD. The badges of categories and offers are sums over the same map.
 */
#include "session/shop/new_buildings.h"

#include <algorithm>
#include <map>

#include "config/tables/shop.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/saturating.h"
#include "foundation/serializable.h"
#include "platform/storage/key_value_store.h"
#include "session/listeners/hud.h"
#include "session/listeners/village.h"
#include "session/state.h"

namespace stockade::shop {
namespace {

constexpr const char* kStoreKey = "tShopNewBuildingsDataStr";

// By offer. The store has them by category first.
auto& newBuildingsData = perAccount<std::map<int, calc::Allowance>>();

ShopCategory categoryOf(int goodsId) { return config::shop().at(goodsId).type; }

// Adds up the counts of the offers that `accepts` takes, and gives 0 if there are none. The sum
// stops at the limit of int and does not overflow.
int countWhere(auto accepts) {
  int sum = 0;
  for (const auto& [goodsId, entry] : newBuildingsData) {
    if (accepts(goodsId)) sum = saturatedSum(sum, entry.count);
  }
  return sum;
}

int showTotal() {
  const int total = countWhere([](int) { return true; });
  // Sent for a total of 0 as well, so that the HUD learns when the last building has been placed.
  Listeners<BadgeListener>::notify(&BadgeListener::updateShopIconCountLabel, total);
  return total;
}

void store() {
  using serializable::Table;
  Table categories;
  for (const auto& [goodsId, entry] : newBuildingsData) {
    // The map runs by offer, so the offers of a category may come apart. Each pass takes out the
    // category's table so far, adds one offer and puts it back at the end.
    Table offers = categories[categoryOf(goodsId)].table();
    offers.set(goodsId, Table{{"count", entry.count},
                              {"buildingId", entry.buildingId},
                              {"isNew", entry.isNew},
                              {"shopCfgId", entry.shopCfgId},
                              {"maxBuy", entry.maxBuy}});
    categories.set(categoryOf(goodsId), std::move(offers));
  }
  LocalStorage::localStorageSetItem(kStoreKey, serializable::serialize_2(std::move(categories)));
}

}  // namespace

int getNewBuildingsCount() {
  // The store replaces the counts in memory. Without the clear, offers that the store no longer
  // has would stay.
  newBuildingsData.clear();
  const serializable::Value stored =
      serializable::unserialize_2(LocalStorage::localStorageGetItem(kStoreKey).value_or(""));
  for (const auto& [category, offers] : stored.table()) {
    for (const auto& [key, fields] : offers.table()) {
      // A field that is missing or not a number counts as 0, and a missing `isNew` below as false.
      const auto number = [&fields](const char* name) { return fields[name].integer().value_or(0); };
      const calc::Allowance entry{number("count"), number("maxBuy"), number("buildingId"), number("shopCfgId"),
                                  fields["isNew"].flag().value_or(false)};
      // The entry's own shopCfgId becomes the key, not the key it was stored under. Offers that
      // the shop table lacks are dropped here, since categoryOf would throw on them later.
      if (entry.count > 0 && config::shop().contains(entry.shopCfgId)) newBuildingsData[entry.shopCfgId] = entry;
    }
  }
  return showTotal();
}

int getNewBuildingsCount(const std::vector<calc::Allowance>& allowed) {
  for (const calc::Allowance& more : allowed) {
    // Offers that cost gems are not counted.
    if (config::shop().at(more.shopCfgId).cost.gem) continue;
    // The first allowance of an offer is taken as it is, including its isNew.
    const auto [entry, isFirst] = newBuildingsData.try_emplace(more.shopCfgId, more);
    if (isFirst) continue;
    // A later one adds up, but not beyond the maxBuy of the new allowance: 2 held and 3 more with
    // a maxBuy of 4 give 4.
    entry->second.count = std::min(saturatedSum(entry->second.count, more.count), more.maxBuy);
    entry->second.isNew = false;
  }
  store();
  return showTotal();
}

void cleanNewBuildingsCountMark(int goodsId) {
  const auto entry = newBuildingsData.find(goodsId);
  if (entry == newBuildingsData.end()) return;
  // A count of 3 becomes 2; a count of 1 removes the offer, so no entry is left at 0. An offer
  // that is not in the map has already returned above, without a write.
  if (--entry->second.count <= 0) newBuildingsData.erase(entry);
  store();
  showTotal();
}

int newBuildingsOf(ShopCategory category) {
  return countWhere([category](int goodsId) { return categoryOf(goodsId) == category; });
}

int newBuildingsOfOffer(int goodsId) {
  return countWhere([goodsId](int other) { return other == goodsId; });
}

void testNewObj() {
  const std::optional<int> level = Listeners<VillageListener>::ask(std::nullopt, &VillageListener::townHallLevel);
  // Throws unless exactly one town hall is shown. The level must be known before it is read below.
  require(level && Listeners<VillageListener>::ask(0, &VillageListener::townHallCount) == 1, "error no townHall");
  newBuildingsData.clear();
  // A town hall at level 5 gives what the step from 4 to 5 allows. The HUD is not told here.
  for (const calc::Allowance& more : calc::calcNewBuilding(*level - 1, *level)) newBuildingsData[more.shopCfgId] = more;
}

}  // namespace stockade::shop
