// Currencies, goods, shop categories and the VIP levels that open features.
#pragma once

#include <algorithm>
#include <array>

namespace stockade {

// Gold, elixir, gems and dark elixir are also the server's resource codes. None is 0, which the
// reward overflow check answers when everything fits.
enum CostType : int {
  COST_GOLD = 1,
  COST_ELIXIR = 2,
  COST_GEMS = 3,
  COST_EXP = 4,
  COST_DARKELIXIR = 5,
  COST_SHIELD = 6,
  COST_GOODS = 8,
};

// What a collector produces.
enum ProductResource : int {
  PRODUCT_RESOURCE_GOLD = 1,
  PRODUCT_RESOURCE_ELIXIR = 2,
  PRODUCT_RESOURCE_DARKELIXIR = 3,
};

enum ShopCategory : int {
  GOODS_TYPE_TREASURE = 1,
  GOODS_TYPE_RESOURCE = 2,
  GOODS_TYPE_DECORATIONS = 3,
  GOODS_TYPE_ARMY = 4,
  GOODS_TYPE_DEFENSE = 5,
  GOODS_TYPE_SHIELD = 6,
};

// The `type` of a goods row.
enum GoodsKind : int {
  GOODS_TYPE_FIXED = 1,
  GOODS_TYPE_RANDOM = 2,
};

// What used goods gave, as the server reports it.
enum GoodsEffectType : int {
  RESOURCE_TYPE_GOLD_NUM = 1,
  RESOURCE_TYPE_ELIXIR_NUM = 2,
  RESOURCE_TYPE_GEM_NUM = 3,
  RESOURCE_TYPE_DARK_ELIXIR_NUM = 5,
  RESOURCE_TYPE_SHIELD_NUM = 6,
  RESOURCE_TYPE_STAR_POINT_NUM = 7,
  RESOURCE_TYPE_GOODS_NUM = 8,
};

// A friend collected resources. Any other help type means that they removed an obstacle.
inline constexpr int HELP_FRIEND_TYPE_COLLECT = 1;

// The least produced amount at which a collector shows its icon, and at which a tap collects.
inline constexpr int GAIN_GOLD_OIL_SHOW_MIN = 6;
inline constexpr int GAIN_GOLD_OIL_SELECT_MIN = 6;

// What a cancelled work gives back of its price: a building's construction or upgrade, or a spell being brewed. A sold
// decoration gives back this share of its price.
inline constexpr double kWorkRefundShare = 0.5;
inline constexpr double kBrewRefundShare = 0.5;
inline constexpr double kSaleShare = 0.1;

// Gold per unit that a cleared tombstone held.
inline constexpr int RESOURCE_FORM_TOMB = 20;

// Offers that the shop never lists.
inline constexpr std::array shop_shield_list{106, 107, 108, 109, 110, 111, 201, 202, 210, 211, 401};

constexpr bool isHiddenInShop(int shopId) {
  return std::ranges::find(shop_shield_list, shopId) != shop_shield_list.end();
}

// The least VIP level of a feature.
inline constexpr int s_nAdvanceAstrologyLimitVip = 3;
inline constexpr int s_nAKeyAstrologyLimitVip = 1;
inline constexpr int s_nMultWishLimit = 1;
inline constexpr int s_nCleanCallHeroCD = 4;
inline constexpr int s_nFastTrainSoldierLv = 9999;  // Out of reach: the feature is closed.

}  // namespace stockade
