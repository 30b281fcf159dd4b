// A player's resources, gems, goods and experience. What cannot be paid is a Refusal.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "config/tables/resources.h"
#include "foundation/goods_entry.h"
#include "server/player/player.h"

namespace stockade::server {

int amountOf(const Player& player, CostType resource);
// Of one building, and of all. Gems have no limit.
int capacityOf(const Building& building, CostType resource);
int capacityOf(const Player& player, CostType resource);

void pay(Player& player, Cost cost);
void payPrice(Player& player, const ResourceMap& price);
// The gems for ending a timer, `times` over. The client's count may be a step ahead; it is not refused for that, but
// it pays by its own count, so the caller tells it the total afterwards (Exchange::sendGems).
void payForTime(Player& player, double seconds, int times = 1);

// For gems. The amount need not be whole, as a share of the storages is not.
void buyResource(Player& player, CostType resource, double amount);
void buyWhatIsMissing(Player& player, const ResourceMap& price);

// Takes in as much as fits, and returns how much that was.
int gain(Player& player, Cost gained);
// Whether each amount fits beside what the storages hold, so that a reward loses nothing of it.
bool fitsInStorages(const Player& player, const ResourceMap& resources);

// The client pays and is paid back amounts that need not be whole, such as a price under a seal or half a price. It
// keeps what is not whole of each resource for the next such amount, until it is sent its village again; the server
// keeps that remainder alike for the connection, so that both count the same whole units.
using Fractions = std::map<CostType, double>;
// Pays the whole units that the amount takes beyond the remainder.
void payExact(Player& player, Fractions& fractions, CostType resource, double amount);
// Fills the storages up to their capacity at most. Returns how much came in.
int gainExact(Player& player, Fractions& fractions, CostType resource, double amount);
// A refund whose whole units do not fit is lost, and the remainder stays as it was. Returns what came back.
Cost refund(Player& player, Fractions& fractions, const ResourceMap& price, double share);

int countInBag(const Player& player, int goodsId);
// The id of goods in the bag that have such an effect.
std::optional<int> goodsWithEffect(const Player& player, std::string_view effect);
bool fitsInBag(const Player& player, const GoodsList& goods);
void addToBag(Player& player, const GoodsList& goods);
void takeFromBag(Player& player, tGoods goods);

// Experience beyond the last level that the town hall allows is lost. The own hero grows with the player.
void gainExperience(Player& player, int exp);

}  // namespace stockade::server
