// Beside a cell of the bag: how many of its stack to use or to sell.
#pragma once

#include "widgets/dialogs/goods_detail.h"

namespace stockade {

// It exposes "useButton" and "sellButton".
class ui_use_bag_t final : public GoodsPopup {
 public:
  static inline Weak<ui_use_bag_t> g_layer;

  ui_use_bag_t(tGoods stack, Point cellAt, double clearance);

 private:
  void addCountChooser();
  // Past either end it starts again from the other.
  void stepCount(int direction);
  void showCount();
  // The goods may have dwindled since the pop-up opened.
  bool holdsChosen() const;
  void handleUse();
  void handleSell();
  void onCleanup() override;

  tGoods stack_;
  tGoods chosen_;
  int ratio_ = 1;  // The step, which grows while a button is held.
  Label* countLabel_ = nullptr;
};

}  // namespace stockade
