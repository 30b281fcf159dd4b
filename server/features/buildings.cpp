// Works on the map, moving, selling, boosting and collecting. The client has already done each, and reads no answer.
#include <algorithm>
#include <cmath>

#include "config/tables/army.h"
#include "config/tables/shop.h"
#include "foundation/constants/economy.h"
#include "protocol/account/login_packets.h"
#include "protocol/village/building_packets.h"
#include "server/features/features.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

// The client's simulation takes 12 ticks of a tenth of a second for each real second.
constexpr double kClientPace = 1.2;
constexpr double kRefundShare = 0.5;
constexpr double kSaleShare = 0.1;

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
void onUpgrade(Exchange& exchange, const UpgradeRequest& request) {
  Player& player = exchange.player();
  Building& building = namedBy(exchange, request);
  refuseUnless(building.state == STATE_NORMAL, "it is under work");
  const BuildingRow& goal = isObstacle(building) ? building.row() : nextRowOf(building);
  refuseUnless(goal.townhall_level <= townHallLevel(player), "the town hall is too low");
  payPrice(player, goal.build_cost);
  const double saved = isObstacle(building) ? 0 : player.vip().building_reduce_upgrade_rate;
  building.boostLeft = 0;
  startWork(player, building, STATE_UPGRADING, std::ceil(goal.build_time * (1 - saved)));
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
  Player onClient = player;
  const Cost refunded = refund(player, config::shop().at(building.offerId).cost, kRefundShare);
  if (building.id <= exchange.login().lastIdLoaded && refunded.type == COST_GOLD &&
      config::nextLevelOf(building.row())) {
    const Cost assumed = refund(onClient, nextRowOf(building).build_cost, kRefundShare);
    exchange.send(GmUpdateResourcePush{.gold = refunded.amount - assumed.amount});
  }
  removeBuilding(player, building.id);
}

void onCancel(Exchange& exchange, const CancelUpgradeRequest& request) {
  Player& player = exchange.player();
  Building& building = namedBy(exchange, request);
  refuseUnless(building.isUnderWork(), "it is not under work");
  if (building.state == STATE_CONSTRUCTION) return cancelConstruction(exchange, building);
  if (isObstacle(building)) {
    refund(player, building.row().build_cost, 1);
  } else {
    refund(player, nextRowOf(building).build_cost, kRefundShare);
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
  const auto [resource, price] = config::getCostTypeAndVal(building.row().build_cost);
  gain(exchange.player(), {resource, static_cast<int>(price * kSaleShare)});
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
}

// What the client has produced in the seconds that it names, as far as its pace allows. It cuts them to whole ones,
// so this is the most that takes less than one second more.
int producedOnClient(const Building& collector, int seconds) {
  const Yield& yield = collector.yield;
  const double elapsed = yield.plainSeconds + yield.boostedSeconds;
  if (elapsed <= 0 || seconds <= 0) return 0;
  const double speed = (yield.plainSeconds + yield.boostedSeconds * collector.row().boost_speed) / elapsed;
  const double perSecond = speed * config::getCostTypeAndVal(collector.row().resource_per_hour).amount / 3600;
  const double believed = std::min<double>(seconds, std::floor(elapsed * kClientPace + 1 + 1 / perSecond));
  const double units = std::ceil((believed + 1) * perSecond - 1e-6) - 1;
  // The second that fills a collector may overfill it.
  const double room = yieldCapacityOf(collector) - yield.told + std::ceil(perSecond) - 1;
  return static_cast<int>(std::max(std::min(units, room), 0.0));
}

// What was produced by the real clock but not on the client, as while its window was hidden, shows with the next
// village.
void onCollect(Exchange& exchange, const CollectResourceRequest& request) {
  Building& collector = buildingOf(exchange.player(), request.id);
  refuseUnless(!collector.row().resource_per_hour.empty() && !collector.isUnderWork(), "it produces nothing");
  const int produced = producedOnClient(collector, request.seconds);
  const int held = collector.yield.told + produced;
  const int taken = gain(exchange.player(), {yieldOf(collector).type, held});
  countAchievement(exchange.player(), ACHIEVEMENT_TYPE_COLLECT_RESOURCE, yieldOf(collector).type, taken);
  collector.yield = {.told = held - taken, .since = std::max(collector.yield.since - produced, 0.0)};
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
