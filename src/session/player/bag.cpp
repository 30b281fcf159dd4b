/*
 * Keeps the bag arranged by rebuilding it whole: each change here sums held and added goods per
 * id, drops what comes to nothing, and cuts the totals into stacks. The sums sit in an ordered
 * map, which gives the bag its order by id. The new list replaces bag_ only once it is complete,
 * so a failed check leaves the old bag, and icons, tips and the fireworks notice come after that.
 * The questions about room run the same sums without touching the bag.
 */
#include "session/player/bag.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "config/tables/activities.h"
#include "config/tables/goods.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/saturating.h"
#include "protocol/bag/bag_packets.h"
#include "session/listeners/fireworks.h"
#include "session/listeners/hud.h"
#include "session/listeners/tips.h"

namespace stockade {
namespace {

// Rewards may overfill the bag, but a count that needs more stacks than this can only be false.
constexpr std::int64_t kMostStacks = 10'000;

using GoodsTotals = std::map<int, std::int64_t>;

// Goods of which nothing is left are not listed: a stack of none would take a place in the bag, and show the player an
// item that he does not have.
GoodsTotals totalsOf(const GoodsList& held, const GoodsList& added = {}) {
  GoodsTotals totals;
  for (const GoodsList* list : {&held, &added}) {
    // Entries of one id merge, and a negative count takes away. The sums are 64 bits wide, so
    // adding int counts does not overflow them.
    for (const tGoods& goods : *list) totals[goods.GoodsId] += goods.GoodsNum;
  }
  std::erase_if(totals, [](const auto& total) { return total.second <= 0; });
  return totals;
}

bool isStackable(int goodsId) {
  const GoodsRow* row = config::goods_config().find(goodsId);
  return row && row->overlay_num > 0;
}

int stackLimit(int goodsId) {
  const GoodsRow* row = config::goods_config().find(goodsId);
  // One caller divides by this limit and another steps by it, so a limit of 0 must not get
  // through.
  require(row && row->overlay_num > 0, "arrangeBagItems error! k:{}", goodsId);
  return row->overlay_num;
}

std::int64_t stackCount(const GoodsTotals& totals) {
  std::int64_t stacks = 0;
  // Rounds up in whole numbers: 250 goods at a limit of 99 give 249 / 99 + 1 = 3 stacks. This
  // needs totals of at least 1, which totalsOf ensures.
  for (const auto& [goodsId, total] : totals) stacks += (total - 1) / stackLimit(goodsId) + 1;
  return stacks;
}

GoodsList stacked(const GoodsTotals& totals) {
  // Checked before the loop, so that an absurd count fails before it fills the memory with stacks.
  require(stackCount(totals) <= kMostStacks, "more goods than any bag holds");
  GoodsList stacks;
  for (const auto& [goodsId, total] : totals) {
    const int limit = stackLimit(goodsId);
    // A total of 250 at a limit of 99 becomes 99, 99 and 52, which puts the part-filled stack
    // last.
    for (std::int64_t left = total; left > 0; left -= limit)
      stacks.push_back({goodsId, std::min(saturated(left), limit)});
  }
  return stacks;
}

int effectCount(int goodsId, std::string_view effectType) {
  return static_cast<int>(
      std::ranges::count(config::goods_config().at(goodsId).effect, effectType, &GoodsEffect::type));
}

GoodsList smallestFirst(GoodsList stacks) {
  std::ranges::stable_sort(stacks, {}, &tGoods::GoodsNum);
  return stacks;
}

void tellFireworks() { Listeners<FireworksListener>::notify(&FireworksListener::onFireworksCountChanged); }

void showGifts(const GoodsList& goods, GiftShow show) {
  if (show == GiftShow::kSilent) return;
  for (const tGoods& entry : goods) Listeners<GainListener>::notify(&GainListener::queueGiftIcon, entry.GoodsId);
  if (std::ranges::count(goods, kFireworksGoodsId, &tGoods::GoodsId) > 0) tellFireworks();
  if (show == GiftShow::kFlyIn) Listeners<GainListener>::notify(&GainListener::playGiftIcons);
}

}  // namespace

void PlayerBag::setBagItems(const GoodsList& goods) {
  bag_ = stacked(totalsOf(goods));
  tellFireworks();
}

void PlayerBag::addBagItem(int goodsId, int count, GiftShow show) {
  const GoodsList goods{{goodsId, count}};
  bag_ = stacked(totalsOf(bag_, goods));
  showGifts(goods, show);
}

void PlayerBag::addBagItems(const GoodsList& goods, GiftShow show) {
  if (goods.empty()) return;
  // Given to be shown, each entry names goods with a name to show; silent, the arranging finds goods that are not
  // there. Either way the bag is kept only once all is arranged, so that a reply naming goods that are not there
  // changes nothing, where adding entry by entry would leave the bag holding half of it.
  if (show != GiftShow::kSilent) {
    for (const auto& [goodsId, count] : goods) {
      const GoodsRow* row = config::goods_config().find(goodsId);
      require(row && !row->name.empty(), "addBagItems error! GoodsNum:{}, GoodsId:{}", count, goodsId);
    }
  }
  bag_ = stacked(totalsOf(bag_, goods));
  if (show == GiftShow::kSilent) return;
  for (const auto& [goodsId, count] : goods) {
    showColorTips(text("get_reward_tips_format", count, config::goods_config().at(goodsId).name));
  }
  showGifts(goods, show);
}

void PlayerBag::announceBagItems(const GoodsList& goods) const {
  for (const auto& [goodsId, count] : goods) {
    if (!config::goods_config().contains(goodsId)) continue;
    showColorTips(text("get_reward_tips_format", count, config::goods_config().at(goodsId).name));
  }
  showGifts(goods, GiftShow::kFlyIn);
}

void PlayerBag::removeBagItemById(tGoods goods) {
  // Negated below, a negative count would add goods. Taking 8 where 5 are held sums to -3, which
  // totalsOf drops.
  if (goods.GoodsNum <= 0) return;
  bag_ = stacked(totalsOf(bag_, {{goods.GoodsId, -goods.GoodsNum}}));
  if (goods.GoodsId == kFireworksGoodsId) tellFireworks();
}

void PlayerBag::arrangeBagItems() { bag_ = stacked(totalsOf(bag_)); }

bool PlayerBag::canTake(const GoodsList& goods) const {
  const auto isKnown = [](const tGoods& entry) {
    return entry.GoodsNum < 0 || config::goods_config().contains(entry.GoodsId);
  };
  const GoodsTotals totals = totalsOf(bag_, goods);
  // The order matters: stackCount raises an error on goods without a stack limit, so isStackable
  // must rule them out first for the answer to be a plain false.
  return std::ranges::all_of(goods, isKnown) &&
         std::ranges::all_of(totals, [](const auto& total) { return isStackable(total.first); }) &&
         stackCount(totals) <= kMostStacks;
}

int PlayerBag::CanPutGoodListToBag(const GoodsList& goods) const {
  // Goods that top up a part-filled stack take no new place: at a limit of 99, 60 held and 30
  // added stay one stack. A result of 38 stacks against 36 places gives 2.
  return saturatedDifference(stackCount(totalsOf(bag_, goods)), bag_max_);
}

int PlayerBag::CanPutRewardToBag(int rewardId) const {
  return CanPutGoodListToBag(config::reward_config().at(rewardId).goods_list);
}

tGoods PlayerBag::getBagItemCount() const {
  tGoods found{-1, 0};
  for (const auto& [goodsId, count] : bag_) {
    const int effects = effectCount(goodsId, "wish");
    // Each item counts once per matching effect: 3 items with two such effects and then 4 of a
    // later id with one give 6 + 4 = 10, under the later id.
    if (effects > 0) found = {goodsId, saturatedSum(found.GoodsNum, saturatedProduct(count, effects))};
  }
  return found;
}

GoodsList PlayerBag::getBagItemsFromType(std::string_view effectType) const {
  GoodsList stacks;
  // A stack is listed once per matching effect, so not at all without one, and twice if its goods
  // have two.
  for (const tGoods& stack : bag_) stacks.insert(stacks.end(), effectCount(stack.GoodsId, effectType), stack);
  return smallestFirst(std::move(stacks));
}

GoodsList PlayerBag::stacksOf(int goodsId) const {
  GoodsList stacks = bag_;
  std::erase_if(stacks, [goodsId](const tGoods& stack) { return stack.GoodsId != goodsId; });
  return smallestFirst(std::move(stacks));
}

// The lookup adds a 0 for an id that is not held, but only to a temporary map.
int PlayerBag::getBagItemsFromId(int goodsId) const { return saturated(totalsOf(bag_)[goodsId]); }

namespace gamesvr {

Packet packageRequestBag() { return encode(BagRequest{}); }
Packet packageUseGoods(int goodsId, int count) { return encode(UseGoodsRequest{goodsId, count}); }
Packet packageSellGoods(int goodsId, int count) { return encode(SellGoodsRequest{goodsId, count}); }

}  // namespace gamesvr
}  // namespace stockade
