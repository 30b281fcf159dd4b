// The shop's buildings, refills and wares, missing resources, and the daily discount pack.
#include <algorithm>

#include "config/formulas/digging.h"
#include "config/tables/shop.h"
#include "protocol/activities/offer_packets.h"
#include "protocol/mine/mine_state_packets.h"
#include "protocol/village/building_packets.h"
#include "server/features/features.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

// The two forms of the ballista share one limit.
int countAgainstLimit(const Player& player, int subType) {
  // With one ballista of each form built, the count is 2 whichever form is asked about; any other
  // sub_type is counted by itself.
  if (subType != BOW_AIR_TYPE && subType != BOW_ANY_TYPE) return countOfType(player, subType);
  return countOfType(player, BOW_AIR_TYPE) + countOfType(player, BOW_ANY_TYPE);
}

// Of several offers for one building, each is for those who own one more.
bool isNextOfItsSeries(const ShopRow& offer, int owned) {
  // An offer that is alone for its building passes whatever is owned. In a series, the first
  // offer's id plus the number owned must be the id asked for: with a first id of 40 and 2 owned,
  // 42 passes and 41 and 43 do not. So the ids of a series must run on without gaps, its lowest
  // standing first in the table.
  const auto isOfSeries = [&](const ShopRow& other) { return other.building_id == offer.building_id; };
  return std::ranges::count_if(config::shop(), isOfSeries) == 1 ||
         offer.id == std::ranges::find_if(config::shop(), isOfSeries)->id + owned;
}

void buyBuilding(Player& player, const ShopRow& offer, int x, int y) {
  const BuildingRow& row = config::buildings().at(offer.building_id);
  const int hallLevel = townHallLevel(player);
  // The same count serves the limit and the price, so a ballista of one form also moves the other
  // form on in its series.
  const int owned = countAgainstLimit(player, row.sub_type);
  refuseUnless(row.townhall_level <= hallLevel && row.player_lv <= player.level, "the building is not unlocked");
  // The count is taken before the new building is added, hence the strict comparison: under a
  // limit of 3, owning 2 passes and owning 3 does not.
  refuseUnless(owned < config::getBuildingLimitNum(hallLevel, row.sub_type), "the town hall allows no more");
  refuseUnless(isNextOfItsSeries(offer, owned), "that is not the price of the next one");
  refuseUnless(isFreeGround(player, row, x, y), "the ground is taken");
  payPrice(player, offer.cost);
  Building& building = addBuilding(player, row, x, y);
  // Several offers may share one building_id, so the building itself has to keep which of them it
  // was bought by.
  building.offerId = offer.id;
  // Achievements and target count the purchase at once, before the construction has even started,
  // not when it ends.
  countAchievement(player, ACHIEVEMENT_TYPE_BUYBUILDING, row.sub_type, 1);
  countAchievement(player, ACHIEVEMENT_TYPE_BUYBUILDING_TYPE, row.type, 1);
  countTarget(player, TARGET_TYPE_BUILDING_CONSTRUCT, row.sub_type);
  startWork(player, building, STATE_CONSTRUCTION, row.build_time);
}

// A share of 0 fills the storages up.
void buyRefill(Player& player, CostType resource, double share) {
  // A share is part of the whole capacity, not of what is missing. With a capacity of 10000 and
  // 7000 in store, 0 buys the missing 3000, while 0.1 buys 1000.
  const int capacity = capacityOf(player, resource);
  buyResource(player, resource, share == 0 ? capacity - amountOf(player, resource) : capacity * share);
}

// Those that need a VIP level are sold once.
bool isSoldOnce(const ShopRow& offer) { return offer.building_id <= 0 && offer.need_vip_lv > 0; }

// An offer not yet bought has 0 left. One whose time has run out gives a negative number, so
// callers must compare with 0 and not test for equality: bought at 1000 with 300 to wait, it has
// 200 left at 1100 and -100 at 1400.
double coolDownLeft(const Player& player, const ShopRow& offer) {
  const auto bought = player.offersBoughtAt.find(offer.id);
  return bought == player.offersBoughtAt.end() ? 0 : bought->second + offer.buy_cd.seconds() - player.clock;
}

void buyWare(Player& player, const ShopRow& offer) {
  const OfferContent& content = offer.buy_something;
  refuseUnless(coolDownLeft(player, offer) <= 0, "the offer is cooling down");
  // The bare presence of an entry marks the offer as sold, however old it is. Clearing old entries
  // out of offersBoughtAt would put it on sale again.
  refuseUnless(!isSoldOnce(offer) || !player.offersBoughtAt.contains(offer.id), "the offer is sold only once");
  payPrice(player, offer.cost);
  // This has to follow both checks above, which read the entry of the purchase before; set any
  // earlier, it would make a first purchase look like a second. Buying again overwrites the time,
  // so the cooldown starts anew.
  player.offersBoughtAt[offer.id] = player.clock;
  // Added to what is left of a running shield, not put in its place: 3600 seconds left and 7200
  // bought make 10800.
  player.shieldLeft += content.seconds();
  if (!content.GoodsId) return;
  // An offer that names goods but no number gives one piece.
  const GoodsList goods{{*content.GoodsId, content.GoodsNum.value_or(1)}};
  refuseUnless(fitsInBag(player, goods), "the bag is full");
  addToBag(player, goods);
}

void pushSoldOut(Exchange& exchange) {
  // The push is built anew from all recorded purchases, so it carries the whole list and not just
  // the latest sale.
  OffersNotOnSalePush soldOut;
  for (const auto& [offerId, time] : exchange.player().offersBoughtAt) {
    if (isSoldOnce(config::shop().at(offerId))) soldOut.shopIds.push_back(offerId);
  }
  exchange.send(soldOut);
}

void onBuy(Exchange& exchange, const ShoppingRequest& request) {
  Player& player = exchange.player();
  const ShopRow& offer = config::shop().at(request.goodsId);
  refuseUnless(offer.type != 0 && !isHiddenInShop(offer.id) && offer.need_vip_lv <= player.vipLevel,
               "it is not on offer");
  const OfferContent& content = offer.buy_something;
  if (offer.building_id > 0) return buyBuilding(player, offer, request.x, request.y);
  // What is tested is whether a share is given, not its value, since a share of 0 is a real offer
  // that fills the storages up. Should an offer name both resources, gold is the one sold.
  if (content.gold || content.elixir) {
    buyRefill(player, content.gold ? COST_GOLD : COST_ELIXIR, content.gold ? *content.gold : *content.elixir);
    // Priced by what the storages lack here, which a raid may have changed since the client last heard.
    return exchange.sendGems();
  }
  buyWare(player, offer);
  // The client takes the gems for a shield itself, but not for goods.
  if (offer.buy_something.GoodsId) exchange.sendGems();
  if (isSoldOnce(offer)) pushSoldOut(exchange);
}

void onBuyResource(Exchange& exchange, const BuyResourceRequest& request) {
  buyResource(exchange.player(), static_cast<CostType>(request.costType), request.amount);
}

void sendMiner(Exchange& exchange, const Player& player) {
  // The floor keeps a negative number from the client when today's digs exceed the VIP level's
  // power: 5 of power and 7 digs are sent as 0 left.
  const int powerLeft = std::max(player.vip().worker_power - player.today.digs, 0);
  exchange.send(MinerReply{0, player.id, {player.mine.minerLevel, player.mine.minerExp, powerLeft, player.today.digs}});
}

void onDigForGold(Exchange& exchange, const AutoDigMineRequest& request) {
  Player& player = exchange.player();
  // Each outcome is answered through this, so that the client gets its own request number back
  // with it.
  const auto answer = [&](int result, int gold) { return AutoDigMineReply{result, player.id, gold, request.number}; };
  const int digs = calc::digsForGold(request.gold, calc::goldOfDig(player.mine.minerLevel, townHallLevel(player)));
  refuseUnless(request.gold > 0, "no gold is asked for", answer(AUTO_DIG_NO_POWER, 0));
  // The client offers the digging at the mine's price but looks at neither the miner's power nor the gems: the answer
  // tells the player which is short.
  declineUnless(digs <= player.vip().worker_power - player.today.digs, "the miner lacks the power",
                answer(AUTO_DIG_NO_POWER, 0));
  // The price depends on the digs already made today, so it must be worked out before they are
  // raised below.
  const int gems = calc::gemsForPower(digs, player.today.digs);
  declineUnless(gems <= amountOf(player, COST_GEMS), "the player has too few gems for the digging",
                answer(AUTO_DIG_NO_GEMS, 0));
  pay(player, {COST_GEMS, gems});
  player.today.digs += digs;
  // The player gets the amount asked for, not the digs multiplied by the gold of one dig.
  gain(player, {COST_GOLD, request.gold});
  // First, since the client goes on spending as soon as it has the reply.
  exchange.sendGems();
  exchange.send(answer(AUTO_DIG_BOUGHT, request.gold));
}

void pushDiscount(Exchange& exchange) {
  const Player& player = exchange.player();
  exchange.send(DailyDiscountPush{exchange.now(), player.discountPacks, player.today.discountPacks});
}

void onBuyDiscountPack(Exchange& exchange) {
  Player& player = exchange.player();
  // Each purchase moves one row on, and the last row is repeated from then on: with 7 rows, 0
  // becomes 1, 6 becomes 7 and 7 stays 7. Rows are therefore looked up from 1.
  player.discountPacks = std::min(player.discountPacks + 1, config::daily_discount_config().size());
  const DailyDiscountRow& pack = config::daily_discount_config().at(player.discountPacks);
  // Counts and tests in one step: the day's first pack takes the count from 0 to 1 and passes, a
  // second would make it 2.
  refuseUnless(++player.today.discountPacks == 1, "today's pack is sold");
  refuseUnless(fitsInBag(player, pack.goods_list), "the bag is full");
  pay(player, {COST_GEMS, pack.sale_price});
  addToBag(player, pack.goods_list);
  for (const CostType resource : {COST_GOLD, COST_ELIXIR})
    gain(player, {resource, pack.resource.amountOf(resource).value_or(0)});
  // Sent ahead of the reply, so the client already has the new counts when it hears that the pack
  // is in the bag.
  pushDiscount(exchange);
  exchange.send(BuyDailyDiscountReply{DISCOUNT_INTO_BAG});
}

}  // namespace

void pushOffers(Exchange& exchange) {
  pushSoldOut(exchange);
  pushDiscount(exchange);
  sendMiner(exchange, exchange.player());  // The price of missing gold depends on it.
}

void pushShieldCoolDowns(Exchange& exchange) {
  BuyShieldInfoPush push;
  for (const auto& [offerId, time] : exchange.player().offersBoughtAt) {
    // Goes by the cooldown alone, not by what was sold, so goods with a buy_cd are listed beside
    // the shields. Offers that have cooled down are left out.
    if (const double left = coolDownLeft(exchange.player(), config::shop().at(offerId)); left > 0) {
      push.coolDowns[offerId] = wholeSeconds(left);
    }
  }
  exchange.send(push);
}

void addShopRoutes(Routes& routes) {
  routes.on(onBuy);
  routes.on(onBuyResource);
  routes.on(onDigForGold);
  // The handler takes no request type to be routed by, so the message id is given here. Its
  // refusals carry no reply of their own, which the fallback makes up for.
  routes.on(C2S_BUY_DAILY_DISCOUNT_ITEM, onBuyDiscountPack).orElse(BuyDailyDiscountReply{DISCOUNT_FAILED});
}

}  // namespace stockade::server
