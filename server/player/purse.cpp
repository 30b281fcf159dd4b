/*
 * Moves resources, gems, goods and experience in and out of a player's record. Payments end in
 * pay, which refuses before it takes anything, and income to the purse ends in gain, which stops
 * at the capacity of the storages. The exact variants wrap these two and carry the fraction of a
 * unit to the next amount, in a map that the caller owns. The bag has its own limit, counted in
 * stacks.
 */
#include "server/player/purse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "config/formulas/gem_prices.h"
#include "config/tables/goods.h"
#include "config/tables/levels.h"
#include "protocol/bag/bag_packets.h"
#include "server/player/heroes.h"
#include "server/player/privileges_day.h"
#include "server/player/village.h"
#include "server/refusal.h"

namespace stockade::server {
namespace {

// A product such as 100 x 0.7 misses its whole number by a hair.
constexpr double kSlack = 1e-6;

// The whole units of the remainder and the amount together, and the remainder that they would leave.
std::pair<int, double> splitExact(double remainder, double amount) {
  // A remainder of 0.4 and an amount of 1.7 give 2 whole and 0.1 left. A payment comes in
  // negative: 0.3 and -1.5 make -1.2, which floors to -2 and leaves 0.8.
  const double total = remainder + amount;
  const double whole = std::floor(total + kSlack);
  return {static_cast<int>(whole), std::max(0.0, total - whole)};
}

}  // namespace

int amountOf(const Player& player, CostType resource) { return valueOr(player.purse, resource, 0); }

int capacityOf(const Building& building, CostType resource) {
  return building.state == STATE_CONSTRUCTION ? 0 : building.row().max_stored.amountOf(resource).value_or(0);
}

int capacityOf(const Player& player, CostType resource) {
  if (resource == COST_GEMS) return std::numeric_limits<int>::max();
  int capacity = 0;
  for (const Building& building : player.buildings) capacity += capacityOf(building, resource);
  return capacity;
}

void pay(Player& player, Cost cost) {
  refuseUnless(cost.amount >= 0 && cost.amount <= amountOf(player, cost.type), "the player cannot pay");
  player.purse[cost.type] -= cost.amount;
  if (cost.type == COST_GEMS) noteGemsSpent(player.activities, cost.amount, static_cast<std::int64_t>(player.clock));
  // A price of 0 gems is accepted but does not advance the task.
  if (cost.type == COST_GEMS && cost.amount > 0) countTask(player, kGemSpendingTask);
}

void payPrice(Player& player, const ResourceMap& price) { pay(player, config::getCostTypeAndVal(price)); }

void payForTime(Player& player, double seconds, int times) {
  const auto priceOf = [times](double left) { return times * global::calGemByTime(std::ceil(std::max(left, 0.0))); };
  // The price for one second less is tried when the first is more than the player has. If that is
  // too much as well, pay refuses it.
  const int price = priceOf(seconds);
  pay(player, {COST_GEMS, price <= amountOf(player, COST_GEMS) ? price : priceOf(seconds - 1)});
}

void buyResource(Player& player, CostType resource, double amount) {
  // The order of the conditions matters: gain changes the purse, so it must not run for gems or
  // for less than one unit. An amount of 250.6 brings in 250.
  refuseUnless(resource != COST_GEMS && amount >= 1 &&
                   gain(player, {resource, static_cast<int>(amount)}) == static_cast<int>(amount),
               "the storages have no room for that");
  pay(player,
      {COST_GEMS, resource == COST_DARKELIXIR ? global::calGemByDarkElixir(amount) : global::calGemByResource(amount)});
}

void buyWhatIsMissing(Player& player, const ResourceMap& price) {
  const auto [resource, amount] = config::getCostTypeAndVal(price);
  // With nothing missing the difference is 0 or less, which buyResource refuses, so this is for a
  // player who is short.
  buyResource(player, resource, amount - amountOf(player, resource));
}

int gain(Player& player, Cost gained) {
  const int room = capacityOf(player, gained.type) - amountOf(player, gained.type);
  // A purse above its capacity makes the room negative, and the 0 keeps a gain from then taking
  // resources away.
  const int taken = std::max(std::min(gained.amount, room), 0);
  player.purse[gained.type] += taken;
  return taken;
}

void payExact(Player& player, Fractions& fractions, CostType resource, double amount) {
  const auto [whole, left] = splitExact(fractions[resource], -amount);
  // Paid before the remainder is stored, so that a refused payment leaves the remainder as it was.
  pay(player, {resource, -whole});
  fractions[resource] = left;
}

int gainExact(Player& player, Fractions& fractions, CostType resource, double amount) {
  const auto [whole, left] = splitExact(fractions[resource], amount);
  // With 0.6 kept, an amount of 10.7 makes 11 whole and 0.3 left. If 11 do not fit, the storages
  // are filled and 0.6 stays.
  if (whole <= capacityOf(player, resource) - amountOf(player, resource)) fractions[resource] = left;
  return gain(player, {resource, whole});
}

Cost refund(Player& player, Fractions& fractions, const ResourceMap& price, double share) {
  const Cost full = config::getCostTypeAndVal(price);
  const auto [whole, left] = splitExact(fractions[full.type], full.amount * share);
  // Unlike gainExact, this takes no part of the amount: 501 units against room for 400 bring back
  // 0.
  if (whole > capacityOf(player, full.type) - amountOf(player, full.type)) return {full.type, 0};
  fractions[full.type] = left;
  return {full.type, gain(player, {full.type, whole})};
}

int countInBag(const Player& player, int goodsId) { return valueOr(player.bag, goodsId, 0); }

std::optional<int> goodsWithEffect(const Player& player, std::string_view effect) {
  for (const auto& [goodsId, count] : player.bag) {
    if (std::ranges::count(config::goods_config().at(goodsId).effect, effect, &GoodsEffect::type) > 0) return goodsId;
  }
  return std::nullopt;
}

bool fitsInStorages(const Player& player, const ResourceMap& resources) {
  return std::ranges::all_of(std::array{COST_GOLD, COST_ELIXIR, COST_DARKELIXIR}, [&](CostType resource) {
    const int amount = resources.amountOf(resource).value_or(0);
    return amount <= 0 || amount <= capacityOf(player, resource) - amountOf(player, resource);
  });
}

bool fitsInBag(const Player& player, const GoodsList& goods) {
  std::map<int, int> totals = player.bag;
  for (const auto& [goodsId, count] : goods) totals[goodsId] += count;
  std::size_t stacks = 0;
  // Rounds up: 101 goods in stacks of 50 take 3. The new goods are added to the held ones first,
  // since they may fill a stack already begun.
  for (const auto& [goodsId, total] : totals)
    stacks += (total - 1) / config::goods_config().at(goodsId).overlay_num + 1;
  return stacks <= BagReply::kMaxStacks;
}

void addToBag(Player& player, const GoodsList& goods) {
  for (const auto& [goodsId, count] : goods) player.bag[goodsId] += count;
}

void takeFromBag(Player& player, tGoods goods) {
  refuseUnless(goods.GoodsNum > 0 && goods.GoodsNum <= countInBag(player, goods.GoodsId), "the bag does not hold that");
  // An entry of 0 would still take up a stack in fitsInBag, so it is removed.
  if ((player.bag[goods.GoodsId] -= goods.GoodsNum) == 0) player.bag.erase(goods.GoodsId);
}

void gainExperience(Player& player, int exp) {
  const int highestLevel = global::town_level_limit_hero(townHallLevel(player)).value();
  const auto needed = [&player] { return config::upexp().at(player.level).up_exp; };
  // If the first two levels need 100 and 150, then 280 points pass both and leave 30. The level
  // rises after the body, so what is taken off belongs to the level being left.
  for (player.exp += exp; player.exp >= needed() && player.level < highestLevel; ++player.level) player.exp -= needed();
  // At the highest level the experience stops at the full amount, so once the limit rises the next
  // call moves the player up at once.
  player.exp = std::min(player.exp, needed());
  matchHeroToLevel(player);
}

}  // namespace stockade::server
