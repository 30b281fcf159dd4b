// The pop-ups that stand beside a goods icon and tell what it is.
#pragma once

#include <cstdint>

#include "foundation/goods_entry.h"
#include "widgets/bases/modal.h"

namespace stockade {

// The picture with its count, the name, the description and a sale price. A touch outside closes it. Add it to the
// scene itself.
class GoodsPopup : public ui_layer_base_t {
 protected:
  // It stands `clearance` to the right of the board point `iconAt`, or to its left if there is no room.
  GoodsPopup(tGoods goods, Size size, Point iconAt, double clearance);

  // In the currency that the goods sell for, in place of the price before.
  void showSalePrice(int count, double y);
  void onCleanup() override;

 private:
  void autoAdjustDisPlay(Point iconAt, double clearance);

  int goodsId_;
  Weak<Node> priceLine_;
};

// It only informs; the price is that of one.
class ui_goods_detail_t final : public GoodsPopup {
 public:
  static inline Weak<ui_goods_detail_t> g_layer;

  ui_goods_detail_t(tGoods goods, Point iconAt);
};

// Opens that pop-up beside the icon, unless one is open.
void showGoodsDetail(tGoods goods, const Node& icon);
// The same, as a part of `parent`, which it goes with. It stands where and as large as it would over the scene, over
// the parent's other parts, however the parent is scaled.
void showGoodsDetail(tGoods goods, const Node& icon, Node& parent);

}  // namespace stockade
