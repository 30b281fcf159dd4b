// Works on the map, moving, selling, boosting and collecting. The client has already done each, and reads no answer.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "config/formulas/vip_savings.h"
#include "config/tables/army.h"
#include "config/tables/shop.h"
#include "foundation/constants/economy.h"
#include "logic/components/production_count.h"
#include "protocol/account/login_packets.h"
#include "protocol/village/building_packets.h"
#include "server/features/features.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

Building& namedBy(Exchange& exchange, const auto& request) {
  Building& building = buildingOf(exchange.player(), request.id);
  refuseUnless(building.row().type == request.kind, "the object is of another kind");
  return building;
}

bool isObstacle(const Building& building) { return building.row().type == BUILDING_TYPE_OBSTACLES; }

const BuildingRow& nextRowOf(const Building& building) {
  const BuildingRow* next = building.is(HERO_STATION) ? nullptr : config::nextLevelOf(building.row());
  refuseUnless(next, "it has no next level");
  return *next;
}

// An obstacle's removal is asked for as an upgrade.
// Books into the storages what a collect left in its collector for want of room, as far as there is room now.
void takeWhatWasLeft(Player& player, Building& collector) {
  const CostType resource = yieldOf(collector).type;
  const int taken = gain(player, {resource, collector.yield->told});
  countAchievement(player, ACHIEVEMENT_TYPE_COLLECT_RESOURCE, resource, taken);
  collector.yield->told -= taken;
}

void onUpgrade(Exchange& exchange, const UpgradeRequest& request) {
  Player& player = exchange.player();
  Building& building = namedBy(exchange, request);
  refuseUnless(building.state == STATE_NORMAL, "it is under work");
  const BuildingRow& goal = isObstacle(building) ? building.row() : nextRowOf(building);
  refuseUnless(goal.townhall_level <= townHallLevel(player), "the town hall is too low");
  payPrice(player, goal.build_cost);
  // The client pays for an upgrade before it collects what the collector holds, and sends the collect first: what the
  // storages had no room for until the price was paid goes in now.
  if (exchange.login().collectedLast == building.id) takeWhatWasLeft(player, building);
  const double saved = isObstacle(building) ? 0 : player.vip().building_reduce_upgrade_rate;
  building.boostLeft = 0;
  startWork(player, building, STATE_UPGRADING, config::shortenedBy(goal.build_time, saved));
}

void onBuyForUpgrade(Exchange& exchange, const UpgradeNoResourceRequest& request) {
  buyWhatIsMissing(exchange.player(), nextRowOf(namedBy(exchange, request)).build_cost);
}

void onFinishNow(Exchange& exchange, const UpgradeCompleteRequest& request) {
  Building& building = namedBy(exchange, request);
  refuseUnless(building.isUnderWork(), "it is not under work");
  if (!finishesForFree(exchange.player(), building.workLeft, exchange.now())) {
    payForTime(exchange.player(), building.workLeft);
    exchange.sendGems();
  }
  finishWork(exchange.player(), building);
}

// The timers do the removing. Insisting on it makes them catch up with a client that is a moment ahead.
void onRemoved(Exchange& exchange, const RemoveCompleteRequest& request) {
  refuseUnless(std::ranges::count(exchange.player().buildings, request.id, &Building::id) == 0, "its time is not up");
}

// For a construction that it did not see bought, the client refunds by the next level's price. That would be a way to
// make gold, so the difference is taken back.
void cancelConstruction(Exchange& exchange, const Building& building) {
  Player& player = exchange.player();
  Fractions& fractions = exchange.login().fractions;
  Player onClient = player;
  Fractions onClientFractions = fractions;
  const Cost refunded = refund(player, fractions, config::shop().at(building.offerId).cost, kWorkRefundShare);
  if (building.id <= exchange.login().lastIdLoaded && refunded.type == COST_GOLD &&
      config::nextLevelOf(building.row())) {
    const Cost assumed = refund(onClient, onClientFractions, nextRowOf(building).build_cost, kWorkRefundShare);
    exchange.send(GmUpdateResourcePush{.gold = refunded.amount - assumed.amount});
    // The push mends the whole units; what is not whole stays as the client's own refund left it.
    fractions = onClientFractions;
  }
  removeBuilding(player, building.id);
}

void onCancel(Exchange& exchange, const CancelUpgradeRequest& request) {
  Player& player = exchange.player();
  Building& building = namedBy(exchange, request);
  refuseUnless(building.isUnderWork(), "it is not under work");
  if (building.state == STATE_CONSTRUCTION) return cancelConstruction(exchange, building);
  if (isObstacle(building)) {
    refund(player, exchange.login().fractions, building.row().build_cost, 1);
  } else {
    refund(player, exchange.login().fractions, nextRowOf(building).build_cost, kWorkRefundShare);
  }
  building.state = STATE_NORMAL;
  building.workLeft = 0;
}

void onMove(Exchange& exchange, const SetPositionRequest& request) {
  Building& building = namedBy(exchange, request);
  const BuildingRow& row = building.row();
  refuseUnless(!isObstacle(building) && row.type != BUILDING_TYPE_TOMB, "it cannot be moved");
  // A row moves wall by wall, so one of them may land on another that is about to go.
  const auto givesWay = [&](const Building& other) {
    return &other == &building || (building.is(WALL_TYPE) && other.is(WALL_TYPE));
  };
  refuseUnless(isFreeGround(exchange.player(), row, request.x, request.y, givesWay), "the ground is taken");
  building.x = request.x;
  building.y = request.y;
}

void onTransform(Exchange& exchange, const TransformRequest& request) {
  Building& building = namedBy(exchange, request);
  const ArmyRow* weapon = config::army_config().find(building.row().army_id);
  refuseUnless(weapon && weapon->transform_building_id != 0 && !building.isUnderWork(), "it has no other form now");
  building.rowId = weapon->transform_building_id;
}

void onSell(Exchange& exchange, const SellDecosRequest& request) {
  const Building& building = namedBy(exchange, request);
  refuseUnless(building.row().can_sell, "it cannot be sold");
  const auto [resource, price] = config::saleCostOf(building.row().build_cost);
  // As the client gives it: gems whole, gold and elixir with their fraction.
  const double share = price * kSaleShare;
  gainExact(exchange.player(), exchange.login().fractions, resource, resource == COST_GEMS ? std::floor(share) : share);
  removeBuilding(exchange.player(), request.id);
}

void onBoost(Exchange& exchange, const BoostRequest& request) {
  Building& building = buildingOf(exchange.player(), request.id);
  refuseUnless(building.row().boost_time > 0 && !building.isUnderWork(), "it cannot be boosted");
  // A collector's boost runs out sooner on the client, which may then buy the next.
  const double leftAtClientsEnd = building.row().boost_time * (1 - 1 / kClientPace) + 1;
  refuseUnless(building.boostLeft <= leftAtClientsEnd, "it is boosted");
  pay(exchange.player(), {COST_GEMS, building.row().boost_cost});
  building.boostLeft = building.row().boost_time;
  building.tellClientOfBoost();
}

// What the client has made since the last collect, and the seconds that it carries toward the next unit.
struct ClientYield {
  int units = 0;
  double unspent = 0;
};

// The client counts its seconds one by one, each at the speed that its collector had then; a boost also speeds what
// it carries toward the next unit. The server cannot tell on which side of one of the client's seconds a boost began or
// ended, so it places the client's seconds at the client's pace back from the collect, which is now: a second whose
// middle falls in the boost was boosted. So a boost that began just before a collect has sped none of the client's
// seconds, or only its last. They are counted back from the collect rather than on from the village because the client
// starts counting only once its village has loaded, which may take a while after the server sent it; a second that so
// lies before the village is the village's first. `shift` moves the boost so many of the client's seconds earlier, or
// later where it is below 0.
struct ClientSeconds {
  const Building& collector;
  int perHour = 0;
  int room = 0;
  int shift = 0;

  bool isBoosted(int second, int count) const {
    const Yield& yield = *collector.yield;
    const double elapsed = yield.plainSeconds + yield.boostedSeconds;
    // A boost heard of with the collect has had no time yet, but may have sped the client's last seconds.
    const bool isRunning = collector.isBoostedOnClient();
    if (yield.boostedSeconds <= 0 && !isRunning) return false;
    const double began = (yield.boostedSeconds > 0 ? yield.boostBegan : elapsed) - shift / kClientPace;
    const double middle = std::max(elapsed - (count - second + 0.5) / kClientPace, 0.0);
    return middle >= began && (isRunning || middle < began + yield.boostedSeconds);
  }

  // What `count` seconds make from the time that the client carried, and the seconds that the units took.
  std::pair<ClientYield, int> counted(int count) const {
    ClientYield made{0, collector.yield->clientUnspent};
    ProductionCount production{.unspent = made.unspent};
    // The second that fills a collector may overfill it, and the client counts no further.
    for (int second = 1; second <= count && made.units < room; ++second) {
      const double speed = isBoosted(second, count) ? collector.row().boost_speed : 1;
      made.units += countOneSecond(production, unitTimeOf(perHour, speed));
    }
    made.unspent = production.unspent;
    return {made, reportedSeconds(production.spent)};
  }
};

// The counts of the client's seconds that the seconds it named allow, fewest first.
struct CountsNamed {
  int believed = 0;  // The seconds named, as far as the clock allows them.
  int fewest = 0;
  int most = 0;
};

// What the client's seconds made with its boost placed as `client` places it: the first count that names the
// seconds, or else fills the collector, and without one the last that names fewer. Where `claimed` is given, only a
// count that names the seconds or fills the collector and makes those units.
std::optional<ClientYield> countedOnClient(const ClientSeconds& client, const CountsNamed& counts,
                                           std::optional<int> claimed) {
  std::optional<ClientYield> found;
  for (int count = counts.fewest; count <= counts.most; ++count) {
    const auto [made, reported] = client.counted(count);
    if (reported > counts.believed) break;
    const bool isFull = made.units >= client.room;
    if (!claimed) found = made;
    if (reported == counts.believed || isFull) {
      if (!claimed || made.units == *claimed) return made;
      if (isFull) break;
    }
  }
  return found;
}

// The client's seconds of which the server's clock may misplace where a boost began: the boost and the collect reach
// the server a little after they were sent, and a client that fell behind counts the seconds that it owes in one frame.
constexpr int kBoostMisplaced = 2;

// The client names the seconds of the units made, to the nearest whole one. Where a unit takes a second or more, those
// seconds tell the count of units, and where it takes half a second or less, the count of the client's seconds. Between
// the two, two counts a second apart can still name the same second with a unit between them, and the server books the
// smaller. The client may run faster than the server, but not further. Where a boost began among the seconds, the
// units that the client says it made are booked if its seconds make them with the boost's beginning placed up to
// `kBoostMisplaced` of them off the clock's.
ClientYield producedOnClient(const Building& collector, int seconds, std::optional<int> claimed) {
  // The nearest whole second lies up to half a second above the spent ones.
  constexpr double kRoundedUp = 0.5;
  const Yield& yield = *collector.yield;
  const double elapsed = yield.plainSeconds + yield.boostedSeconds;
  const int perHour = config::getCostTypeAndVal(collector.row().resource_per_hour).amount;
  if (elapsed <= 0 || seconds <= 0 || perHour <= 0) return {0, yield.clientUnspent};
  const double plainUnitTime = unitTimeOf(perHour, 1);
  const int believed =
      static_cast<int>(std::min<double>(seconds, std::floor(elapsed * kClientPace + 1 + plainUnitTime + kRoundedUp)));

  // The units take at most the seconds counted and what was carried, and leave less than one unit's time unspent.
  const int room = yieldCapacityOf(collector) - yield.told;
  const CountsNamed counts{.believed = believed,
                           .fewest = std::max(static_cast<int>(believed - yield.clientUnspent), 1),
                           .most = believed + static_cast<int>(std::ceil(plainUnitTime)) + 1};
  const ClientYield byClock =
      countedOnClient({collector, perHour, room}, counts, std::nullopt).value_or(ClientYield{0, yield.clientUnspent});
  if (!claimed || *claimed == byClock.units || (yield.boostedSeconds <= 0 && !collector.isBoostedOnClient()))
    return byClock;
  for (int shift = 1; shift <= kBoostMisplaced; ++shift) {
    for (const int towards : {-shift, shift}) {
      if (const auto made = countedOnClient({collector, perHour, room, towards}, counts, claimed)) return *made;
    }
  }
  return byClock;
}

// What was produced by the real clock but not on the client, as while its window was hidden, shows with the next
// village.
void onCollect(Exchange& exchange, const CollectResourceRequest& request) {
  Building& collector = buildingOf(exchange.player(), request.id);
  refuseUnless(!collector.row().resource_per_hour.empty() && !collector.isUnderWork(), "it produces nothing");
  const ClientYield produced = producedOnClient(collector, request.seconds, request.made);
  const int held = collector.yield->told + produced.units;
  const int taken = gain(exchange.player(), {yieldOf(collector).type, held});
  countAchievement(exchange.player(), ACHIEVEMENT_TYPE_COLLECT_RESOURCE, yieldOf(collector).type, taken);
  collector.yield = {.told = held - taken,
                     .since = std::max(collector.yield->since - produced.units, 0.0),
                     .clientUnspent = produced.unspent};
  exchange.login().collectedLast = collector.id;
}

void onClearTombs(Exchange& exchange) {
  Player& player = exchange.player();
  int deadUnits = 0;
  for (const Building& building : player.buildings) deadUnits += building.deadUnits;
  std::erase_if(player.buildings, [](const Building& building) { return building.is(TOMBSTONE_TYPE); });
  gain(player, {COST_GOLD, deadUnits * RESOURCE_FORM_TOMB});
}

}  // namespace

void addBuildingRoutes(Routes& routes) {
  routes.on(onUpgrade);
  routes.on(onBuyForUpgrade);
  routes.on(onFinishNow);
  routes.on(onRemoved);
  routes.on(onCancel);
  routes.on(onMove);
  routes.on(onTransform);
  routes.on(onSell);
  routes.on(onBoost);
  routes.on(onCollect);
  routes.on(C2S_BUILDINGS_CLEAN_TOMB, onClearTombs);
}

}  // namespace stockade::server
