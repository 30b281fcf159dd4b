/*
 * Carries out what an accepted use of goods gives, in two passes over the same reply.
 * checkUsedGoods comes first and throws if the gains cannot be taken; applyUsedGoods then hands
 * them out one by one, each kind with its tip. Random goods take their gains from the reply's
 * drawn results, other goods from the effects in their table row. Both sources meet in gainAmount
 * and gainGoods. goodsGainedBy has to pick out the same goods that applyUsedGoods adds, so a
 * change to one needs the matching change in the other.
 */
#include "session/bag/goods_effects.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "config/tables/army.h"
#include "config/tables/goods.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "session/bag/goods.h"
#include "session/battle/campaign.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/village/home.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The resource words begin with a space, since the texts that share them set them straight after an amount ("%d%s",
// as the overflow of a reward does); troop and goods names do not. Trimmed, each sits after the "×" as a name does.
void announce(int amount, const std::string& what) { showColorTips(text("bag_use_succ", amount, trimmed(what))); }

void gainStored(CostType resource, int amount) {
  g_mainPlayer.addResource(resource, amount, true);
  announce(amount, storedResourceWord(resource));
}

// Serves both table effects and drawn results. A type without a case changes nothing and shows no
// tip.
void gainAmount(int type, int amount) {
  switch (type) {
    case RESOURCE_TYPE_GOLD_NUM:
      return gainStored(COST_GOLD, amount);
    case RESOURCE_TYPE_ELIXIR_NUM:
      return gainStored(COST_ELIXIR, amount);
    case RESOURCE_TYPE_DARK_ELIXIR_NUM:
      return gainStored(COST_DARKELIXIR, amount);
    case RESOURCE_TYPE_GEM_NUM:  // The new total comes in a push of its own.
      return announce(amount, text("ui_buy_tips_gem"));
    case RESOURCE_TYPE_STAR_POINT_NUM:
      g_mainPlayer.PlayerStarPoint = saturatedSum(g_mainPlayer.PlayerStarPoint, amount);
      return announce(amount, text("ui_buy_tips_star_point"));
    case RESOURCE_TYPE_SHIELD_NUM:
      g_mainPlayer.addShieldTime(amount);
      // Joined as they stand: the texts carry whatever spacing their edition wants.
      return showColorTips(text("get_success") + "," + tools::convertTimeSecondsToStr(amount) +
                           text("ui_buy_tips_shield_time"));
  }
}

// Relies on checkUsedGoods having found a row for this id.
void gainGoods(int goodsId, int count) {
  const GoodsRow& goods = config::goods_config().at(goodsId);
  g_mainPlayer.addBagItem(goodsId, count, GiftShow::kQueueOnly);
  announce(count, goods.name);
}

void gainTroops(int unitType, int count) {
  // A troop type with no entry in the village's levels is housed at level 1.
  const auto& levels = global::homeData.armyLevel;
  const int level = levels.contains(unitType) ? levels.at(unitType) : 1;
  // Every troop takes some space, so no true count is above this.
  const int housed = std::min(count, g_mainPlayer.maxPopulation_);
  // One notification goes out per troop, so the cap also bounds the loop: with a maximum
  // population of 200, a count saturated at the int limit makes 200 calls. The tip below still
  // names the uncapped count.
  for (int i = 0; i < housed; ++i) Listeners<BagListener>::notify(&BagListener::addCampSoldier, unitType, level);
  announce(count, config::getArmyConfig(unitType, 1).name);
}

void applyEffect(const GoodsEffect& effect, const GoodsRow& goods, const UseGoodsReply& use) {
  // The row's number is per piece used: 100 with a successCount of 3 gives 300. A row without a
  // number gives 0.
  const int amount = saturatedProduct(effect.num.value_or(0), use.successCount);
  // Plain amounts are recognised first; the names compared below are the effects that need
  // handling of their own.
  if (const std::optional<GoodsEffectType> type = config::amountEffectOf(effect.type)) return gainAmount(*type, amount);
  if (effect.type == "star_luck") return announce(amount, text("ui_buy_tips_star_luck"));
  if (effect.type == "army") return gainTroops(effect.business.value_or(0), amount);
  if (effect.type == "goods") return gainGoods(effect.business.value_or(0), amount);
  if (effect.type == "building") return;

  // Reached by effect types that none of the lines above took; they get a general tip with the
  // goods' name.
  showColorTips(text("bag_use_common_succ", goods.name));
  if (goods.id == kStaminaGoodsId && use.useCount != 0) stamina::updateRestCout(-use.useCount * stamina::CRUSADE_RATIO);
}

// The goods that the use puts into the bag, as applyUsedGoods hands them out.
GoodsList goodsGainedBy(const GoodsRow& goods, const UseGoodsReply& use) {
  // May hold the same goods more than once, one entry per effect or draw; nothing is merged here.
  GoodsList gained;
  if (goods.type != GOODS_TYPE_RANDOM) {
    for (const GoodsEffect& effect : goods.effect) {
      if (effect.type == "goods")
        gained.push_back({effect.business.value_or(0), saturatedProduct(effect.num.value_or(0), use.successCount)});
    }
    return gained;
  }
  for (const DrawnResult& drawn : use.drawn) {
    if (drawn.SubType != DRAW_AMOUNT && drawn.Type == RESOURCE_TYPE_GOODS_NUM)
      gained.push_back({drawn.BusinessType, drawn.Val});
  }
  return gained;
}

}  // namespace

void checkUsedGoods(const UseGoodsReply& use) {
  const GoodsRow* goods = config::goods_config().find(use.goodsId);
  // Must precede the dereference in the next line, since find gives null for an unknown id.
  require(goods, "used goods {} have no row", use.goodsId);
  GoodsList change = goodsGainedBy(*goods, use);
  for (const tGoods& gained : change) {
    require(config::goods_config().contains(gained.GoodsId), "goods {} give goods {} that have no row", goods->id,
            gained.GoodsId);
  }
  // The used goods join the same list as a negative count, so the bag is judged on the whole
  // exchange. Two used, each giving 3 of goods 7, make {7, 6} and {used, -2}. The max keeps a
  // negative successCount from turning into a gain.
  change.push_back({use.goodsId, -std::max(use.successCount, 0)});
  require(g_mainPlayer.canTake(change), "the bag cannot take what goods {} give", goods->id);
}

void applyUsedGoods(const UseGoodsReply& use) {
  const GoodsRow& goods = config::goods_config().at(use.goodsId);
  if (goods.type != GOODS_TYPE_RANDOM) {
    for (const GoodsEffect& effect : goods.effect) applyEffect(effect, goods, use);
    return;
  }
  // Drawn values are handed out as they stand, not multiplied by successCount as row effects are.
  // A result that is neither an amount nor goods is passed over without a tip.
  for (const DrawnResult& drawn : use.drawn) {
    if (drawn.SubType == DRAW_AMOUNT) {
      gainAmount(drawn.Type, drawn.Val);
    } else if (drawn.Type == RESOURCE_TYPE_GOODS_NUM) {
      gainGoods(drawn.BusinessType, drawn.Val);
    }
  }
}

}  // namespace stockade
