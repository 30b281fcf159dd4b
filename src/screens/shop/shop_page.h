// The offers of one category, side by side in a list that scrolls.
#pragma once

#include <functional>

#include "engine/controls/table_view.h"
#include "screens/shop/offer_list.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

// Its list is settled once, as it opens. It exposes the list as "ccTableViewShop_" and each card in sight by its id.
class ui_shop_sub_layer_t final : public layer_base_t {
 public:
  struct Options {
    ShopCategory category{};
    int subType = 0;
    std::function<bool(int offerId)> filter;  // Keeps the offers that it accepts.
    bool editor = false;
    std::function<void(int offerId)> buy;
    std::function<void()> back;
  };

  static inline Weak<ui_shop_sub_layer_t> g_layer;

  explicit ui_shop_sub_layer_t(Options options);

  const shop::OfferList& offers() const { return data_; }

 private:
  int offerCount() const { return static_cast<int>(data_.size()); }
  void addList();
  void addEditorTableView();
  // Fills the cell column by column, from the offer at `first` on.
  void fillCell(Node& cell, int first, int columns, int rows, Size cardSize);
  Ref<Node> makeCard(const shop::ListedOffer& offer, Size size) const;

  Options options_;
  shop::OfferList data_;
  int editorPage_ = 0;
};

}  // namespace stockade
