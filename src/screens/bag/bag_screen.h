// The bag: the player's goods, on two pages.
#pragma once

#include "engine/controls/table_view.h"
#include "foundation/goods_entry.h"
#include "session/bag/box_opening.h"
#include "widgets/bases/modal.h"

namespace stockade {

// It neither closes nor takes taps while boxes are being opened. It exposes the cells in sight by their place, from
// "1".
class ui_pack_t final : public ui_layer_base_t, private BagScreenListener {
 public:
  static inline Weak<ui_pack_t> g_layer;

  explicit ui_pack_t(bool actionBar);

 private:
  void RefreshWaiting(bool show) override;
  void resetData() override;
  void onCloseButton() override;
  void onCleanup() override;

  void readBag();
  void fillPage(Node& page, int index);
  Ref<Node> makePlace(int place);

  GoodsList data_;  // As it was at the last rebuild.
  TableView* pages_;
  Weak<Node> refreshWaitingAction_;
};

}  // namespace stockade
