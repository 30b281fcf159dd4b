/*
 * Keeps the player's spendable amounts and answers whether a cost, a gain or more troops will fit.
 * Each stored resource has a kept pair of amount and capacity, which is refreshed from the village
 * at the own home and stands alone elsewhere. Spending and gaining pass through addStored, which
 * checks both bounds before AddResource books the change. Gems, builders and housing are plain
 * counters here, without a village behind them.
 */
#include "session/player/purse.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "config/tables/buildings.h"
#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/saturating.h"
#include "session/listeners/tips.h"
#include "session/whereabouts.h"

namespace stockade {
namespace {

// The order is also the layout of m_tResource, since kept() uses the position found here as its
// index.
constexpr std::array kStoredResources{COST_GOLD, COST_ELIXIR, COST_DARKELIXIR};

bool isStored(CostType type) { return std::ranges::count(kStoredResources, type) > 0; }

// Null on a visit, in a battle, in a replay and between scenes. A replay's village is a battle's past and no home: its
// storages read as the player's would show another's amounts, and a credit given to them would be lost with it.
VillageListener* ownVillage() { return global::homeData.isOther ? nullptr : homeSceneVillage(); }

std::string gainText(CostType resource, int gain) {
  if (resource == COST_GOLD) return text("getGoldCoins", gain);
  if (resource == COST_ELIXIR) return text("getGoldElixirs", gain);
  // The pattern has no blank between number and word because the word brings its own in front.
  return formatText("%d%s", gain, text("ui_buy_tips_dark_elixir"));
}

}  // namespace

ResourceStock& PlayerPurse::kept(CostType resource) {
  // Must come before the lookup: a type that is not listed would give index 3, one past the array.
  require(isStored(resource), "no storage holds cost type {}", static_cast<int>(resource));
  return m_tResource[std::ranges::find(kStoredResources, resource) - kStoredResources.begin()];
}

// Reading at home also overwrites the kept pair, so the last one read there is what remains once
// the player leaves.
ResourceStock PlayerPurse::GetResource(CostType resource) {
  ResourceStock& stock = kept(resource);
  if (const VillageListener* village = ownVillage()) stock = village->GetResource(resource);
  return stock;
}

void PlayerPurse::AddResource(CostType resource, int amount, bool showTip) {
  ResourceStock& stock = kept(resource);
  VillageListener* village = ownVillage();
  if (!village) {
    stock.stored = std::min(saturatedSum(stock.stored, amount), stock.capacity);
    return;
  }
  // The gain is measured against the village as it stands, not against the pair last kept: that may be a raid's or a
  // visit's, and the tip would name what the raid changed as well.
  const int before = village->GetResource(resource).stored;
  village->AddResource(resource, amount);
  stock = village->GetResource(resource);
  // The tip names what was really gained: if the stored amount goes from 900 to 1000, it says 100
  // even when 200 was asked for.
  if (showTip && stock.stored > before) showColorTips(gainText(resource, saturatedDifference(stock.stored, before)));
}

// The results are dropped on purpose, as the calls are made for the refresh; without an own
// village nothing changes.
void PlayerPurse::RefResource() {
  for (const CostType resource : kStoredResources) GetResource(resource);
}

// With 900 of 1000 stored, adding 200 is refused with a room of 100. Under `force` AddResource
// still gets the whole 200, yet the answer stays false.
AmountResult PlayerPurse::addStored(CostType resource, int amount, bool force, bool showTip) {
  const auto [stored, capacity] = GetResource(resource);
  // Summed in 64 bits, so that a huge amount cannot wrap round and pass the checks.
  const std::int64_t total = std::int64_t{stored} + amount;
  if (total > capacity) {
    if (force) AddResource(resource, amount, showTip);
    return {false, saturatedDifference(capacity, stored)};
  }
  if (total < 0) return {false, 0};
  AddResource(resource, amount, showTip);
  return {true, amount};
}

bool PlayerPurse::addGems(int amount) {
  const int total = saturatedSum(gem_, amount);
  if (total < 0) return false;
  gem_ = total;
  return true;
}

AmountResult PlayerPurse::hasEnoughResource(CostType type, int amount) {
  require(type == COST_GEMS || isStored(type), "hasEnoughResource:unknown type");
  const int held = type == COST_GEMS ? gem_ : GetResource(type).stored;
  return {held >= amount, std::max(0, saturatedDifference(amount, held))};
}

// Judges by the first type that the cost names, in the order of the loop; a cost without any of
// the four is an error.
AmountResult PlayerPurse::hasResourceByCostConfig(const ResourceMap& cost) {
  for (const CostType type : {COST_GOLD, COST_ELIXIR, COST_DARKELIXIR, COST_GEMS}) {
    if (const std::optional<int> amount = cost.amountOf(type)) return hasEnoughResource(type, *amount);
  }
  fail("player_t.hasResourceByCostConfig Unknown cost type!");
}

bool PlayerPurse::IsOutOfStorage(CostType type, int amount) {
  // Has to precede the check below, which gems would fail.
  if (type == COST_GEMS) return false;
  require(isStored(type), "IsOutOfStorage:unknown type");
  const auto [stored, capacity] = GetResource(type);
  return std::int64_t{stored} + amount > capacity;
}

bool PlayerPurse::getStorageIsFull(CostType resource) {
  const auto [stored, capacity] = GetResource(resource);
  return stored >= capacity;
}

// A new builder starts idle, so both counts rise and the free ones never exceed the total through
// this call.
void PlayerPurse::addBuilder() {
  ++builderAmount_;
  ++builderFree_;
}

bool PlayerPurse::useBuilder() {
  if (!hasEnoughBuilder()) return false;
  --builderFree_;
  return true;
}

bool PlayerPurse::freeBuilder() {
  if (builderFree_ >= builderAmount_) {
    cclog("所有的工人都是空闲的，不能再空闲了");
    return false;
  }
  ++builderFree_;
  return true;
}

void PlayerPurse::addCapacity(int buildingId, std::optional<int> state) {
  const BuildingRow* row = config::buildings().find(buildingId);
  // An absent state differs from STATE_CONSTRUCTION, so a call without one counts the camp.
  if (state != STATE_CONSTRUCTION && row && row->sub_type == ARMYCAMP_TYPE) maxPopulation_ += row->housing_space;
}

void PlayerPurse::refreshNewCapacity() {
  const VillageListener* village = ownVillage();
  if (!village || !global::toOwnHome) return;
  // addCapacity only adds, so the total has to start from zero or the camps would count twice.
  maxPopulation_ = 0;
  for (const int buildingId : village->startedBuildings()) addCapacity(buildingId);
}

// A negative space frees housing. With 190 of 200 used, adding 20 is refused, the count stays at
// 190 and the answer carries 10.
AmountResult PlayerPurse::addPopulation(int space) {
  const int used = saturatedSum(usedPopulation_, space);
  const bool fits = used >= 0 && used <= maxPopulation_;
  if (fits) usedPopulation_ = used;
  return {fits, maxPopulation_ - usedPopulation_};
}

AmountResult PlayerPurse::addTrainPopulation(int space) {
  trainPopulation_ = saturatedSum(trainPopulation_, space);
  // With 200 in all, 150 used and 60 in training, this gives -10, and `ok` is true.
  const int left = saturatedDifference(maxPopulation_ - usedPopulation_, trainPopulation_);
  return {left <= 0, left};
}

}  // namespace stockade
