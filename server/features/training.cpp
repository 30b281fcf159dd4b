// Training troops, brewing spells and research. The client reads no answer to any of these; only the gems that a
// finish costs are told, as the client counts them by its own clock.
#include <algorithm>

#include "foundation/constants/economy.h"
#include "protocol/village/building_packets.h"
#include "server/features/features.h"
#include "server/player/army.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

// Handed to payForTime when a barracks' queue is finished; a spell factory's queue passes 1.
constexpr int kTroopFinishFactor = 2;

// Takes any request with a buildingId, a unitType and a count, so training, brewing and both
// cancellations share its checks.
Building& producerFor(Player& player, const auto& request) {
  Building& producer = buildingOf(player, request.buildingId);
  const int type = request.unitType;
  // A barracks passes with a troop type and a spell factory with a spell type; any other building
  // is refused whatever the type.
  refuseUnless(producer.is(BARRACKS_TYPE) ? isTroopType(type) : producer.is(SPELLFACTORY_TYPE) && isSpellType(type),
               "the building does not make that");
  // The handlers rely on a count above zero: a negative one would turn a price into a gain and a
  // cancellation into an addition.
  refuseUnless(request.count > 0 && producer.state != STATE_CONSTRUCTION, "there is nothing to make");
  return producer;
}

// An entry can stay in the queue with nothing to make while it still holds finished units in
// unit_storedcount.
bool hasUnitsToMake(const UnitEntry& entry) { return entry.unit_count > 0; }

double trainingPriceFactor(const Player& player, const Building& producer) {
  return producer.is(BARRACKS_TYPE) ? sealFactorOf(player, SEAL_TRAINING_PRICE) : 1;
}

// Returns where the type's entry stands.
std::size_t enqueue(Exchange& exchange, Building& producer, int type, int count) {
  Player& player = exchange.player();
  const ArmyRow& row = unitRow(player, type);
  // The row of level 1 decides what unlocks a type, whatever level the player has brought it to.
  refuseUnless(config::getArmyConfig(type, 1).barrack_lv <= producer.row().level, "the type is not unlocked");
  // Both limits are tested before the payment, and the queue is touched only after it.
  refuseUnless(queuedSpace(player, producer) + count * row.housing_space <= producer.row().unit_production,
               "the queue is full");
  const auto [resource, price] = config::getCostTypeAndVal(row.training_cost);
  payExact(player, exchange.login().fractions, resource, price * count * trainingPriceFactor(player, producer));

  // A type has one entry at most: further units join the count of the one that is there, and only
  // a new type goes to the end.
  auto entry = std::ranges::find(producer.production->queue, type, &UnitEntry::unit_type);
  if (entry == producer.production->queue.end()) entry = producer.production->queue.insert(entry, {type});
  entry->unit_count += count;
  return entry - producer.production->queue.begin();
}

// The iterator can be dereferenced without a check, but holds only until the queue is inserted
// into or erased from.
std::vector<UnitEntry>::iterator entryOf(Building& producer, int type) {
  const auto entry = std::ranges::find(producer.production->queue, type, &UnitEntry::unit_type);
  refuseUnless(entry != producer.production->queue.end(), "the type is not queued");
  return entry;
}

void onTrain(Exchange& exchange, const TrainTroopsRequest& request) {
  // producerFor alone would let a spell through when the building is a spell factory.
  refuseUnless(isTroopType(request.unitType), "that is no troop");
  countTarget(exchange.player(), TARGET_TYPE_SOLDIER_PRODUCE, request.unitType, request.count);
  enqueue(exchange, producerFor(exchange.player(), request), request.unitType, request.count);
}

// Those still to train go first, then the one that waits.
void onCancelTraining(Exchange& exchange, const CancelTrainTroopsRequest& request) {
  Player& player = exchange.player();
  Building& barracks = producerFor(player, request);
  const auto entry = entryOf(barracks, request.unitType);
  refuseUnless(barracks.is(BARRACKS_TYPE) && request.count <= entry->unit_count + entry->unit_storedcount,
               "there are not so many");
  refund(player, exchange.login().fractions, unitRow(player, request.unitType).training_cost,
         request.count * trainingPriceFactor(player, barracks));
  // The stored units must be lowered first, as this reads unit_count before the next line changes
  // it. With 5 to train and 3 stored, cancelling 7 takes 2 of the stored and leaves 0 to train and
  // 1 stored, so the entry stays.
  entry->unit_storedcount -= std::max(request.count - entry->unit_count, 0);
  entry->unit_count = std::max(entry->unit_count - request.count, 0);
  if (entry->unit_count + entry->unit_storedcount > 0) return;
  // The progress belongs to whichever entry is at the front, so it is cleared before the erase, or
  // the next type would inherit it.
  if (entry == barracks.production->queue.begin())
    barracks.production->headProgress = barracks.production->headTime = 0;
  barracks.production->queue.erase(entry);
}

// Entries with spells to brew stand before those that only store some. They change places as on the client, since
// the order decides what is brewed next.
void onBrew(Exchange& exchange, const TrainSpellRequest& request) {
  refuseUnless(isSpellType(request.unitType), "that is no spell");
  Building& factory = producerFor(exchange.player(), request);
  // As entries with spells to brew stand first, their number is also the index of the first that
  // only stores. It is taken before enqueue raises any count.
  const std::size_t brewing = std::ranges::count_if(factory.production->queue, hasUnitsToMake);
  const std::size_t place = enqueue(exchange, factory, request.unitType, request.count);
  // With A brewing and B and C only storing, brewing is 1; ordering C gives place 2, and the swap
  // makes the order A, C, B. A place at or before that index already stands right.
  if (place > brewing) std::swap(factory.production->queue[place], factory.production->queue[brewing]);
}

void onCancelBrewing(Exchange& exchange, const CancelTrainSpellRequest& request) {
  Player& player = exchange.player();
  Building& factory = producerFor(player, request);
  const auto entry = entryOf(factory, request.unitType);
  // Spells already stored cannot be cancelled, unlike troops that wait in a barracks.
  refuseUnless(factory.is(SPELLFACTORY_TYPE) && request.count <= entry->unit_count, "there are not so many");
  // Found before the count is lowered, while this entry still counts as brewing, so there is at
  // least one and the iterator never falls before the beginning.
  const auto lastBrewing =
      factory.production->queue.begin() + std::ranges::count_if(factory.production->queue, hasUnitsToMake) - 1;
  refund(player, exchange.login().fractions, unitRow(player, request.unitType).training_cost,
         kBrewRefundShare * request.count);
  if ((entry->unit_count -= request.count) > 0) return;
  if (entry == factory.production->queue.begin()) factory.production->headProgress = factory.production->headTime = 0;
  if (entry->unit_storedcount > 0) {
    // The entry now only stores, so it trades places with the last one brewing: A, B, C becomes C,
    // B, A when A runs out, and the brewing ones still stand first.
    std::iter_swap(entry, lastBrewing);
  } else {
    factory.production->queue.erase(entry);
  }
}

void onFinishQueue(Exchange& exchange, const TrainFinishNowRequest& request) {
  Player& player = exchange.player();
  Building& producer = buildingOf(player, request.id);
  const bool trainsTroops = producer.is(BARRACKS_TYPE);
  refuseUnless(std::ranges::any_of(producer.production->queue, hasUnitsToMake), "nothing is being made");
  // Only troops need room in the camps; spells skip this test.
  refuseUnless(!trainsTroops || queuedSpace(player, producer) <= freeHousing(player), "the camps have no room");
  // The price comes from the time still queued, so it must be taken before the loop empties the
  // queue.
  payForTime(player, queuedTime(player, producer), trainsTroops ? kTroopFinishFactor : 1);
  // Stops at the first entry with nothing left to make, which is why the order kept by onBrew and
  // onCancelBrewing matters here.
  while (!producer.production->queue.empty() && hasUnitsToMake(producer.production->queue.front()))
    finishUnit(player, producer);
  exchange.sendGems();
}

const ArmyRow& nextLevelOfUnit(const Player& player, int type) {
  refuseUnless(isTroopType(type) || isSpellType(type), "that cannot be researched");
  const ArmyRow* next = config::army_config().find(unitRow(player, type).next_lv_id);
  refuseUnless(next, "it has no next level");
  return *next;
}

// Elixir is paid less under the seal of study, rounded up as the client does.
ResourceMap researchPrice(const Player& player, const ArmyRow& next) {
  // A copy, so that the seal's price never reaches the shared config row.
  ResourceMap price = next.upgrade_cost;
  if (price.elixir && isSealOpen(player.privileges, SEAL_RESEARCH_PRICE, player.clock)) {
    price.elixir = config::sealedPrice(SEAL_RESEARCH_PRICE, *price.elixir);
  }
  return price;
}

void onResearch(Exchange& exchange, const ArmyUpgradeRequest& request) {
  Player& player = exchange.player();
  const ArmyRow& next = nextLevelOfUnit(player, request.unitType);
  const Building* laboratory = firstOfType(player, LABORATORY_TYPE);
  refuseUnless(laboratory && laboratory->state != STATE_CONSTRUCTION && laboratory->row().level >= next.lab_lv,
               "the laboratory is too low");
  // A researchType of 0 means that nothing is under research; one runs at a time for the whole
  // village.
  refuseUnless(player.researchType == 0, "a research is running");
  payPrice(player, researchPrice(player, next));
  player.researchType = request.unitType;
  // A research that takes no time is finished within the same request.
  if (researchTime(player) <= 0) finishResearch(player);
}

// Starts no research: it only buys what the same price lacks, and researchType stays as it was.
void onBuyForResearch(Exchange& exchange, const ArmyUpgradeNoResourceRequest& request) {
  Player& player = exchange.player();
  buyWhatIsMissing(player, researchPrice(player, nextLevelOfUnit(player, request.unitType)));
}

void onFinishResearch(Exchange& exchange, const ArmyUpgradeNowRequest& request) {
  Player& player = exchange.player();
  // The test against 0 keeps a request for type 0 from matching an idle laboratory.
  refuseUnless(player.researchType != 0 && player.researchType == request.unitType, "that is not under research");
  // Only the time left is paid for: of 3600 with 600 spent, 3000. It is read before finishResearch
  // ends the research.
  payForTime(player, researchTime(player) - player.researchSpent);
  finishResearch(player);
  exchange.sendGems();
}

}  // namespace

void addTrainingRoutes(Routes& routes) {
  routes.on(onTrain);
  routes.on(onCancelTraining);
  routes.on(onBrew);
  routes.on(onCancelBrewing);
  routes.on(onFinishQueue);
  routes.on(onResearch);
  routes.on(onBuyForResearch);
  routes.on(onFinishResearch);
}

}  // namespace stockade::server
