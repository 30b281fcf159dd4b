// The shop and the bag.
#pragma once

#include <functional>
#include <optional>

#include "foundation/constants/economy.h"
#include "widgets/navigation/navigator.h"

namespace stockade::to {

struct Shop {
  std::optional<ShopCategory> category;  // Absent for the front page.
  int subType = 0;                       // The building to bring into view.
  std::function<bool(int offerId)> filter;
  std::function<void()> onClose;
  bool editor = false;
};

struct Bag {
  bool actionBar = false;
};

struct DailyPack {};

}  // namespace stockade::to

namespace stockade {

// The shop while it is open. An opener on a category takes it away first, even when it then opens none.
class OpenShop {
 public:
  virtual ~OpenShop() = default;
  // Without its close callback.
  virtual void makeWay() = 0;
};

}  // namespace stockade
