/*
 * Lays out a reward's goods as a row of tiles on a stretched plate, each tile made by
 * rewardBarSlot and placed by rewardBar. Each tile's handler keeps its own copy of the list, so a
 * touch still works when the caller's list is gone.
 */
#include "widgets/rewards/reward_bar.h"

#include <algorithm>
#include <string>

#include "config/tables/goods.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "widgets/dialogs/goods_detail.h"

namespace stockade {
namespace {

constexpr double kSlot = 60;
constexpr double kStep = 67;
constexpr double kFirst = 40;
constexpr double kHeight = 90;
constexpr double kPerGoods = 70;
constexpr double kIconInset = 5;
constexpr double kCountSize = 16;
constexpr Point kCountAt{0.94, 0.04};  // Of the slot, for the count's lower right corner.

}  // namespace

Ref<Node> rewardBarSlot(tGoods goods, const GoodsList& list) {
  const GoodsRow* row = config::goods_config().find(goods.GoodsId);
  require(row != nullptr, "invalid, v.GoodsId-->{}", goods.GoodsId);
  const Ref<Node> slot = make<Node>(Size{kSlot, kSlot});
  // Our slot's frame is a filled tile, not a ring, so the icon lies on it rather than under it.
  slot->add(nineSlice("activity/item_bg.png", {kSlot, kSlot}, 14), slot->size().center());
  slot->add(icon(goodsIconFrame(goods.GoodsId), kSlot - kIconInset), slot->size().center());
  slot->add(label("X" + groupedDigits(goods.GoodsNum), kCountSize), {kSlot * kCountAt.x, kSlot * kCountAt.y},
            anchor::kBottomRight);
  // A bare pointer, because the button is a child of the slot: a Ref in its handler would close a
  // ring that keeps both alive.
  Node* place = slot.get();
  const int goodsId = goods.GoodsId;
  slot->add(make<Button>(Size{kSlot, kSlot},
                         [goodsId, list, place] {
                           if (ui_goods_detail_t::g_layer) return;
                           // With entries of 10 and 3 for the same goods, the corners show X10 and
                           // X3, but both slots open the detail with 10.
                           const auto first = std::ranges::find(list, goodsId, &tGoods::GoodsId);
                           require(first->GoodsNum > 0, "error");
                           showGoodsDetail(*first, *place);
                         }),
            slot->size().center(), anchor::kCenter);
  return slot;
}

Ref<Node> rewardBar(const GoodsList& goods) {
  // An empty list still gets a plate one goods wide, 70. Three goods give 210, with slot centres
  // at 40, 107 and 174, so the last tile ends at 204.
  const Ref<Node> bar =
      nineSlice("activity/item_bar_bg.png",
                {kPerGoods * static_cast<double>(std::max<std::size_t>(goods.size(), 1)), kHeight}, 14);
  for (std::size_t i = 0; i < goods.size(); ++i) {
    bar->add(rewardBarSlot(goods[i], goods), {kFirst + kStep * static_cast<double>(i), kHeight / 2}, anchor::kCenter);
  }
  return bar;
}

}  // namespace stockade
