// The player's goods.
#pragma once

#include <string_view>

#include "foundation/goods_entry.h"
#include "protocol/packet.h"

namespace stockade {

inline constexpr int kHeroSelectionGoodsId = 18;
inline constexpr int kHeroGoodsId = 21;
inline constexpr int kFireworksGoodsId = 121;

// How goods that come into the bag are shown.
enum class GiftShow {
  kFlyIn,
  kQueueOnly,  // The icons wait for a later fly-in.
  kSilent,
};

class PlayerBag {
 public:
  // Always arranged: by id, and within an id in full stacks with the rest last.
  GoodsList bag_;
  int bag_max_ = 36;  // In stacks.

  // Goods without a row are a ScriptError, and leave the bag as it was.
  void setBagItems(const GoodsList& goods);
  void addBagItem(int goodsId, int count, GiftShow show = GiftShow::kFlyIn);
  // Unless silent, each entry also gets a tip.
  void addBagItems(const GoodsList& goods, GiftShow show = GiftShow::kFlyIn);
  // The tips and the fly-in of goods that were booked silently before, as if they came now.
  void announceBagItems(const GoodsList& goods) const;
  // Takes what there is, up to the count.
  void removeBagItemById(tGoods goods);
  void arrangeBagItems();
  // Whether the calls above would accept the goods added (a negative count takes away): every added id with a row,
  // and no absurd number of stacks. A handler asks this before it changes anything.
  bool canTake(const GoodsList& goods) const;

  bool CanAddBag(int goodsId, int count) const { return CanPutGoodListToBag({{goodsId, count}}) <= 0; }
  // How many stacks too many the bag would hold; 0 or less when all fits.
  int CanPutGoodListToBag(const GoodsList& goods) const;
  int CanPutRewardToBag(int rewardId) const;

  // The goods that pay for a communion, all counted under the last id; id -1 when there are none.
  tGoods getBagItemCount() const;
  // The stacks with such an effect, or of such an id, smallest first.
  GoodsList getBagItemsFromType(std::string_view effectType) const;
  GoodsList stacksOf(int goodsId) const;
  int getBagItemsFromId(int goodsId) const;
};

namespace gamesvr {

Packet packageRequestBag();
Packet packageUseGoods(int goodsId, int count);
Packet packageSellGoods(int goodsId, int count);

}  // namespace gamesvr
}  // namespace stockade
