// The shop, which fills the window: six categories, or the page of one of them, over what the player can spend.
#pragma once

#include <functional>

#include "foundation/constants/economy.h"
#include "widgets/bases/modal.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {

// It exposes its category buttons as "SHOP_1" to "SHOP_6".
class ui_shop_layer_t final : public ui_layer_base_t, private OpenShop {
 public:
  static inline Weak<ui_shop_layer_t> g_layer;

  ui_shop_layer_t(std::function<void()> onClose, bool editor);

  // Turns to a category's page. A sub type above 0, and the filter, narrow its offers.
  void onTouchBtnCbf(ShopCategory category, int subType = 0, std::function<bool(int offerId)> filter = {});
  void addSixTypeBtn();

 private:
  void onCloseButton() override;
  void makeWay() override { remove(); }
  void showContent(Ref<Node> content);

  bool editor_;
  Weak<Node> content_;
};

}  // namespace stockade
