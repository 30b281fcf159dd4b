/*
 * Counts one resource over the town hall and the storages of its type, and spreads a gain or a
 * cost over them. Both public operations look the stores up in the roster afresh on each call. A
 * positive amount is a gain and a negative one a cost, and what a store cannot take or give comes
 * back with the same sign, to be offered to the next.
 */
#include "logic/village/stores.h"

#include <utility>
#include <vector>

#include "logic/components/resource_storage.h"
#include "logic/objects/building.h"
#include "logic/village/roster.h"

namespace stockade {
namespace {

using Storage = CLogicResStorageComponent;

Storage* townHallStore(const VillageRoster& roster) {
  return roster.townHall() ? roster.townHall()->GetComponent<Storage>() : nullptr;
}

std::vector<Storage*> storagesOf(const VillageRoster& roster, CostType resource) {
  const BuildingSubType type = storageTypeOf(resource);
  std::vector<Storage*> storages;
  for (const auto& [id, building] : roster.buildingsOf(BUILDING_TYPE_RESOURCE)) {
    if (building->GetBuildingSubType() != type) continue;
    if (Storage* storage = building->GetComponent<Storage>()) storages.push_back(storage);
  }
  return storages;
}

// Answers what is left over. A storage that gives some of its share back is full, or empty, and drops out.
int share(std::vector<Storage*> storages, CostType resource, int amount) {
  // Division truncates towards zero, so a cost splits like a gain. For 10 over three storages,
  // each is offered 3 and 1 remains; in the next pass the share is 0 and the last storage is
  // offered that 1. For -10 the shares are -3 and the rest is -1.
  while (!storages.empty() && amount != 0) {
    const int count = static_cast<int>(storages.size());
    const int each = amount / count;
    amount %= count;
    // Walking from the back lets a storage be erased without shifting those still to be visited.
    for (int i = count - 1; i >= 0; --i) {
      // With less than one unit for each, the whole rest is offered to one after the other.
      const int returned = storages[i]->AddResource(resource, each != 0 ? each : std::exchange(amount, 0));
      amount += returned;
      if (returned != 0) storages.erase(storages.begin() + i);
    }
  }
  return amount;
}

}  // namespace

BuildingSubType storageTypeOf(CostType resource) {
  switch (resource) {
    case COST_GOLD:
      return GOLDSTROAGE_TYPE;
    case COST_ELIXIR:
      return ELIXIRSTROAGE_TYPE;
    case COST_DARKELIXIR:
      return DARKELIXIRCOLLECTORSTORAGE_TYPE;
    default:
      fail("what?");
  }
}

ResourceStock stockOf(const VillageRoster& roster, CostType resource) {
  std::vector<Storage*> stores = storagesOf(roster, resource);
  if (Storage* hall = townHallStore(roster)) stores.push_back(hall);
  ResourceStock stock;
  for (const Storage* store : stores) {
    stock.stored += store->GetCount(resource);
    stock.capacity += store->GetMaxStore(resource);
  }
  return stock;
}

bool spreadOverStores(const VillageRoster& roster, CostType resource, int amount) {
  std::vector<Storage*> storages = storagesOf(roster, resource);
  Storage* hall = townHallStore(roster);
  if (amount > 0 && hall) amount = hall->AddResource(resource, amount);
  if (amount == 0) return false;
  amount = share(std::move(storages), resource, amount);
  // Only a cost reaches the hall here, since a gain was offered to it above. True does not promise
  // that everything was placed.
  if (amount < 0 && hall) hall->AddResource(resource, amount);
  return true;
}

}  // namespace stockade
