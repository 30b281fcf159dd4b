#include "server/player/timers.h"

#include <algorithm>
#include <cmath>

#include "foundation/constants/units.h"
#include "foundation/time/time_tools.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

constexpr double kSecondsPerHour = 3600;
constexpr double kNoTime = 1e-6;
constexpr double kHpSlack = 1e-6;

// Returns whether the timer ran and has ended.
bool countDown(double& left, double seconds) {
  if (left <= 0) return false;
  left = left - seconds > kNoTime ? left - seconds : 0;
  return left == 0;
}

bool isResearching(const Player& player) {
  const Building* laboratory = player.researchType != 0 ? firstOfType(player, LABORATORY_TYPE) : nullptr;
  return laboratory && !laboratory->isUnderWork();
}

// The client makes a unit a whole second of production at a time, so that one of 5.6 s is made in its sixth second; a
// unit made sooner here could be cancelled there, where it is still in the making.
double steppedUnitTime(const Player& player, const Building& producer) {
  return std::ceil(unitTime(player, producer, producer.production->queue.front().unit_type) - kNoTime);
}

double headTimeLeft(const Player& player, const Building& producer) {
  const double whole =
      producer.production->headTime > 0 ? producer.production->headTime : steppedUnitTime(player, producer);
  return whole - producer.production->headProgress;
}

// Until the next end of something that changes the pace of something else.
double timeToNextEvent(const Player& player, double atMost) {
  double soonest = atMost;
  for (const Building& building : player.buildings) {
    if (building.isUnderWork()) soonest = std::min(soonest, building.workLeft);
    if (building.boostLeft > 0) soonest = std::min(soonest, building.boostLeft);
    if (building.isBoostedOnClient()) soonest = std::min(soonest, building.boostLeft - building.boostLeftAtClientsEnd);
    if (isProducing(building)) soonest = std::min(soonest, headTimeLeft(player, building) / building.speed());
  }
  if (isResearching(player)) soonest = std::min(soonest, researchTime(player) - player.researchSpent);
  return std::max(soonest, 0.0);
}

void produce(Building& collector, double seconds) {
  const int perHour = config::getCostTypeAndVal(collector.row().resource_per_hour).amount;
  Yield& yield = *collector.yield;
  const double room = std::max(yieldCapacityOf(collector) - yield.told, 0);
  yield.since = std::min(yield.since + seconds * collector.speed() * perHour / kSecondsPerHour, room);
  if (!collector.isBoostedOnClient()) {
    yield.plainSeconds += seconds;
    return;
  }
  if (yield.boostedSeconds == 0) yield.boostBegan = yield.plainSeconds;
  yield.boostedSeconds += seconds;
}

void runVillage(Player& player, double seconds) {
  if (isResearching(player) && (player.researchSpent += seconds) >= researchTime(player) - kNoTime)
    finishResearch(player);

  std::vector<int> finished;
  for (Building& building : player.buildings) {
    if (isProducing(building)) {
      if (building.production->headTime == 0) building.production->headTime = steppedUnitTime(player, building);
      building.production->headProgress += seconds * building.speed();
      if (headTimeLeft(player, building) <= kNoTime) finishUnit(player, building);
    }
    if (building.isUnderWork()) {
      countDown(building.workLeft, seconds);
      if (building.workLeft <= 0) finished.push_back(building.id);
    } else if (!building.row().resource_per_hour.empty()) {
      produce(building, seconds);
    }
    countDown(building.boostLeft, seconds);
    if (player.repairsRun) countDown(building.repairLeft, seconds);
  }
  for (const int id : finished) finishWork(player, buildingOf(player, id));
}

// As the client counts a rest: a whole second at a time, each bringing a 960th of the hit points, so that the rest
// ends in the very second that the client's does and not a fraction of one before.
void rest(Hero& hero, double seconds) {
  if (!isResting(hero)) {
    hero.restClock = 0;
    return;
  }
  const double full = fullHpOf(hero);
  hero.restClock += seconds;
  while (isResting(hero) && hero.restClock + kNoTime >= 1) {
    hero.restClock = std::max(hero.restClock - 1, 0.0);
    hero.hp += full / kHeroFullRestSeconds;
    if (hero.hp + kHpSlack >= full) hero.hp = full;
  }
  if (!isResting(hero)) hero.restClock = 0;
}

void restHeroes(Player& player, double seconds) {
  for (Hero& hero : player.heroes) {
    rest(hero, seconds);
    if (countDown(hero.haloWorkLeft, seconds)) finishHaloWork(hero);
  }
}

void refillStamina(Player& player, double seconds) {
  const double gathered = player.staminaRefill + seconds;
  const int points = static_cast<int>(std::min<double>(gathered / kSecondsPerStamina, player.staminaUsed));
  player.staminaUsed -= points;
  player.staminaRefill = player.staminaUsed > 0 ? gathered - points * kSecondsPerStamina : 0;
}

void turnDay(Player& player) {
  const auto time = static_cast<std::int64_t>(player.clock);
  const int day = localDay(time);
  if (day > player.today.day) player.today = {.day = day};
}

}  // namespace

void restoreStamina(Player& player, int points) {
  player.staminaUsed = std::max(player.staminaUsed - points, 0);
  if (player.staminaUsed == 0) player.staminaRefill = 0;
}

void runTimers(Player& player, double now) {
  const double elapsed = std::max(now - player.clock, 0.0);
  player.clock = std::max(player.clock, now);

  double left = elapsed;
  do {
    releaseWaitingTroops(player);
    const double step = timeToNextEvent(player, left);
    runVillage(player, step);
    left -= step;
  } while (left > 0);
  releaseWaitingTroops(player);

  restHeroes(player, elapsed);
  refillStamina(player, elapsed);
  countDown(player.shieldLeft, elapsed);
  turnDay(player);
}

}  // namespace stockade::server
