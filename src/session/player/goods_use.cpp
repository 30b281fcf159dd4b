// Using, selling and making room for goods: the part of player_t where the bag meets the level, the housing and the
// storages.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "config/tables/army.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/saturating.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr int kLowestGoodsHeroLevel = 10;

const HeroRow& heroOf(const GoodsRow& goods, int playerLevel) {
  const GoodsEffect& effect = goods.effect.at(0);
  const int level = std::max(kLowestGoodsHeroLevel, saturatedSum(effect.num.value_or(0), playerLevel));
  const int type = effect.business.value_or(0);
  // The row of that level, or below it the nearest: a player's level and the goods' own added pass the table's top
  // hero near the top level, where the row of that very level is none and the goods could never be used.
  const HeroRow* best = nullptr;
  for (const HeroRow& row : config::hero_config()) {
    if (row.type == type && row.lv <= level && (!best || row.lv > best->lv)) best = &row;
  }
  require(best, "goods {} name no hero", goods.id);
  return *best;
}

// Returns how many of the items fit into the camps, and keeps their space free until the reply comes.
int reserveHousing(PlayerPurse& purse, int spacePerItem, int count) {
  const int fitting = std::min(count, (purse.maxPopulation_ - purse.usedPopulation_) / spacePerItem);
  if (fitting <= 0) return 0;
  purse.addPopulation(fitting * spacePerItem);
  Listeners<VillageListener>::notify(&VillageListener::onPopulationChanged);
  return fitting;
}

int excessOf(PlayerPurse& purse, CostType resource, int amount) {
  const auto [stored, capacity] = purse.GetResource(resource);
  return saturatedDifference(amount, std::int64_t{capacity} - stored);
}

}  // namespace

int housingOfGoods(int goodsId) {
  int space = 0;
  for (const GoodsEffect& effect : config::goods_config().at(goodsId).effect) {
    if (effect.type == "army")
      space += config::getArmyConfig(effect.business.value_or(0), 1).housing_space * effect.num.value_or(0);
  }
  return space;
}

void player_t::useBagItem(int goodsId, int count) {
  const GoodsRow& goods = config::goods_config().at(goodsId);
  if (goods.use_limit_lv > playerLv_) return showColorTips(text("bag_use_lv_limit", goods.use_limit_lv));
  if (goodsId == kHeroSelectionGoodsId)
    return Listeners<GoodsUseListener>::notify(&GoodsUseListener::openHeroSelection);
  if (goodsId == kHeroGoodsId) {
    return Listeners<GoodsUseListener>::notify(&GoodsUseListener::placeGoodsHero, goodsId, heroOf(goods, playerLv_));
  }
  if (const int space = housingOfGoods(goodsId); space > 0) {
    count = reserveHousing(*this, space, count);
    if (count == 0) return showColorTips(text("bag_use_no_space"));
  }
  resmng::sendGsData(gamesvr::packageUseGoods(goodsId, count));
}

void player_t::sellBagItem(int goodsId, int count) {
  if (!config::goods_config().at(goodsId).can_sell) return showColorTips(text("bag_sell_forbid"));
  resmng::sendGsData(gamesvr::packageSellGoods(goodsId, count));
}

std::optional<Cost> player_t::checkGetRewardId(int vipRewardId) {
  const VipRewardRow& reward = config::vip_reward_config().at(vipRewardId);
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    const std::optional<int> amount = reward.resource_list.amountOf(resource);
    if (amount && IsOutOfStorage(resource, *amount)) return Cost{resource, *amount};
  }
  if (const int stacks = CanPutGoodListToBag(reward.goods_list); stacks > 0) return Cost{COST_GOODS, stacks};
  return std::nullopt;
}

RewardOverflow player_t::getRewardResOverStr(const GoodsList& goods, int gold, int elixir) {
  RewardOverflow over{.gold = gold > 0 ? excessOf(*this, COST_GOLD, gold) : 0,
                      .elixir = elixir > 0 ? excessOf(*this, COST_ELIXIR, elixir) : 0,
                      .bagSpace = goods.empty() ? 0 : CanPutGoodListToBag(goods)};
  // Amounts are grouped as everywhere else. In the edition whose thousands mark is also a comma, the name after each
  // amount still keeps the parts apart ("1,200 gold,2× bag space").
  const auto mention = [&over](int excess, const std::string& what) {
    if (excess > 0) over.text += formatText(over.text.empty() ? "%'d%s" : ",%'d%s", excess, what);
  };
  mention(over.gold, text("ui_buy_tips_gold"));
  mention(over.elixir, text("ui_buy_tips_elixir"));
  mention(over.bagSpace, text("ui_arena_t_a_suffix") + text("backpack_space"));
  return over;
}

}  // namespace stockade
