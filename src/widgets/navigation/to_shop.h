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
