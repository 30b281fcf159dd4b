// How a village keeps one resource in its town hall and its storages.
#pragma once

#include "config/tables/resources.h"
#include "foundation/constants/buildings.h"

namespace stockade {

class VillageRoster;

// A ScriptError for anything but gold, elixir and dark elixir; so it is with the functions below.
BuildingSubType storageTypeOf(CostType resource);

ResourceStock stockOf(const VillageRoster& roster, CostType resource);

// A gain fills the town hall first and a cost empties it last. The storages share the rest evenly, those with the
// higher ids taking the odd units. Answers false when the town hall took it all and the storages were left alone.
bool spreadOverStores(const VillageRoster& roster, CostType resource, int amount);

}  // namespace stockade
