/*
 * Answers the server's replies about the bag and packs some of the requests. Handlers change the
 * player record first and only then notify the screens or move box opening on, so whoever is told
 * finds the new state. A use of goods takes the longest path: checkUsedGoods may reject the reply,
 * then population is given back, the used goods leave the bag and applyUsedGoods hands out the
 * gains. Successful uses and sales end in boxes::useBox, while a refused use stops the opening. A
 * hero placement waits in global::useGoodsHero between request and reply.
 */
#include "session/bag/goods.h"

#include <cmath>
#include <map>
#include <utility>

#include "config/tables/army.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/text.h"
#include "foundation/saturating.h"
#include "session/bag/box_opening.h"
#include "session/bag/goods_effects.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;
using Bag = Listeners<BagListener>;

// The player level refusal is not in this table because its tip carries a number; refuseUse builds
// that one itself.
constexpr ResultTip kUseRefusals[] = {
    {FLAG_S2C_USE_GOODS_INVALID, "bag_use_invalid"},
    {FLAG_S2C_USE_GOODS_POS_INVALID, "bag_use_pos_invalid"},
    {FLAG_S2C_USE_GOODS_FAIL, "bag_use_fail"},
    {FLAG_S2C_USE_GOODS_ARMY_SPACE_LIMIT, "bag_use_no_space"},
    {FLAG_S2C_USE_GOODS_BUILDER_LIMIT, "bag_use_builder_limit"},
    {FLAG_S2C_USE_GOODS_STAR_BAG_SPACE_LIMIT, "bag_use_no_space"},
    {FLAG_S2C_USE_GOODS_STORAGE_SPACE_LIMIT, "bag_use_no_space"},
    {FLAG_S2C_USE_GOODS_BAG_SPACE_LIMIT, "bag_space_limit"},
};

constexpr ResultTip kSaleRefusals[] = {
    {FLAG_S2C_SELL_GOODS_INVALID, "bag_sell_invalid"},
    {FLAG_S2C_SELL_FORBID_SELL, "bag_sell_forbid"},
    {FLAG_S2C_SELL_GOODS_FAIL, "bag_sell_fail"},
};

// Success is listed beside the refusals, since a tip is all that onUseActiveCode makes of the
// reply.
constexpr ResultTip kCodeResults[] = {
    {FLAG_S2C_USE_ACTIVECODE_SUCC, "activation_code_success"},
    {FLAG_S2C_USE_ACTIVECODE_NOT_EXIST, "activation_code_not_exist"},
    {FLAG_S2C_USE_ACTIVECODE_ALREADY_USE, "activation_code_is_used"},
    {FLAG_S2C_USE_ACTIVECODE_GOOD_FOR_ONETIME, "activation_code_use_onlyOnce"},
    {FLAG_S2C_USE_ACTIVECODE_BAG_LIMIT, "activation_code_backpack_is_full"},
};

// The server names each goods once, with its total; of two entries the later holds.
GoodsList lastOfEachId(const GoodsList& received) {
  // Assignment overwrites instead of adding: {5, 2} followed by {5, 7} leaves 7 of goods 5, not 9.
  // The result comes out in order of goods id.
  std::map<int, int> counts;
  for (const auto& [goodsId, count] : received) counts[goodsId] = count;
  GoodsList goods;
  for (const auto& [goodsId, count] : counts) goods.push_back({goodsId, count});
  return goods;
}

bool isRandomGoods(int goodsId) {
  const GoodsRow* goods = config::goods_config().find(goodsId);
  return goods && goods->type == GOODS_TYPE_RANDOM;
}

// Replaces the whole bag. useBox has to come second, since it carries on from the bag as it now
// stands.
void onRequestBag(const BagReply& reply) {
  g_mainPlayer.setBagItems(lastOfEachId(reply.goods));
  boxes::useBox();
}

void onAddGoods(const AddGoodsPush& push) { g_mainPlayer.addBagItems(lastOfEachId(push.goods)); }

void refuseUse(const UseGoodsReply& reply) {
  showResultTip(reply.result, kUseRefusals);
  const GoodsRow* goods = config::goods_config().find(reply.goodsId);
  // The row may be missing, hence the null test. The tip appears only if the row's limit is above
  // the level known here: limit 10 at level 8 names 10, at level 10 nothing is added.
  if (reply.result == FLAG_S2C_USE_GOODS_PLAYER_LV_LIMIT && goods && goods->use_limit_lv > g_mainPlayer.playerLv_) {
    showColorTips(text("bag_use_lv_limit", goods->use_limit_lv));
  }
  boxes::stopOpening();
}

void onUseGoods(const UseGoodsReply& reply) {
  // Coming home loads the village and the bag anew, and the bag's list goes on with an opening under way.
  if (!isOwnVillageShown()) return;
  // Has to stay above the population change: it throws on a reply that cannot be applied, and the
  // record is then still untouched.
  if (reply.result == FLAG_S2C_USE_GOODS_SUCC) checkUsedGoods(reply);
  const bool isKnown = config::goods_config().contains(reply.goodsId);
  // Counts useCount, not successCount, and runs before the refusal branch, so a refused use gives
  // its space back too. Housing 5 with a useCount of 3 releases 15. On success it must also
  // precede applyUsedGoods, whose troops each count their own space as they are housed. An unknown
  // goods id releases nothing.
  if (const int reserved = isKnown ? saturatedProduct(housingOfGoods(reply.goodsId), reply.useCount) : 0;
      reserved > 0) {
    g_mainPlayer.addPopulation(-reserved);
    Listeners<VillageListener>::notify(&VillageListener::onPopulationChanged);
  }
  if (reply.result != FLAG_S2C_USE_GOODS_SUCC) return refuseUse(reply);
  // The used goods leave before their gains arrive; checkUsedGoods has weighed both together as
  // one change.
  g_mainPlayer.removeBagItemById({reply.goodsId, reply.successCount});
  applyUsedGoods(reply);
  boxes::useBox();
}

void onUseGoodsAddBuilding(const UseGoodsAddBuildingReply&) {}

void onUseGoodsAddHero(const UseGoodsAddHeroReply& reply) {
  // Taken and cleared in one step, whatever the result, so a later reply cannot find this
  // placement again.
  const std::optional<GoodsHeroPlacement> placement = std::exchange(global::useGoodsHero, std::nullopt);
  if (reply.result != 0) return Bag::notify(&BagListener::onGoodsHeroRefused);
  g_mainPlayer.removeBagItemById({reply.goodsId, 1});
  // The server has used the goods up. With no placement waiting (a login or another village came between) or no hero
  // row to place, there is no station to stand a hero on, and making one up would show a hero the server never gave.
  if (!placement || !placement->hero) return;
  const HeroRow& row = *placement->hero;
  const tHero hero{.Name = row.name,
                   .BelongType = HERO_GOODS,
                   .HeroConfigId = row.id,
                   .HaloConfigId = placement->haloConfigId,
                   .hp = static_cast<int>(config::army_config().at(row.army_id).hp),
                   .HeroBuildingId = placement->stationId,
                   .VipLv = g_mainPlayer.VipLevel};
  Bag::notify(&BagListener::onGoodsHeroPlaced, hero, *placement);
}

void onSellGoods(const SellGoodsReply& reply) {
  if (reply.result != FLAG_S2C_SELL_GOODS_SUCC) return showResultTip(reply.result, kSaleRefusals);
  // Goods without a gold price count as 0: they still leave the bag, but no gold is added and no
  // tip shown.
  const int price = config::goods_config().at(reply.goodsId).sell_price.gold.value_or(0);
  g_mainPlayer.removeBagItemById({reply.goodsId, reply.count});
  if (price > 0) {
    // The tip names what addGold reports, not the full price. At 50 each, 3 sold offer 150; if 100
    // is reported the tip says 100, and if 0 it says the goods were discarded.
    const int stored = g_mainPlayer.addGold(saturatedProduct(price, reply.count), true).amount;
    showColorTips(stored > 0 ? text("bag_sell_succ", stored, text("ui_buy_tips_gold")) : text("discardedItems"));
  }
  boxes::useBox();
}

void onUseActiveCode(const ActiveCodeReply& reply) { showResultTip(reply.result, kCodeResults); }

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int nearestTile(double position) { return static_cast<int>(std::lround(position)); }

}  // namespace

Packet packUseActiveCode(const std::string& code) { return encode(ActiveCodeRequest{code}); }

Packet packageUseGoodsAddBuilding(int goodsId, int x, int y) {
  return encode(UseGoodsAddBuildingRequest{goodsId, x, y});
}

Packet packageUseGoodsAddHero(int goodsId, double x, double y) {
  return encode(UseGoodsAddHeroRequest{goodsId, nearestTile(x), nearestTile(y)});
}

void addBagHandlers(HandlerTable& table) {
  table.on(onRequestBag);
  table.on(onAddGoods);
  // The lambda hands over isRandomGoods without calling it, so the goods table is not consulted at
  // registration.
  table.on(onUseGoods, [] { return &isRandomGoods; });
  table.on(onUseGoodsAddBuilding);
  table.on(onUseGoodsAddHero);
  table.on(onSellGoods);
  table.on(onUseActiveCode);
}

}  // namespace stockade::gamesvr
