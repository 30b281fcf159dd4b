// The things that the bag can hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/goods_entry.h"

namespace stockade {

// What using one item does.
struct GoodsEffect {
  std::string type;             // "gold", "gem", "army", "shield_time", "wish", "battle_count" ...
  std::optional<int> business;  // which one, for "army", "building", "star_luck", "hero" and "goods"
  std::optional<int> num;

  bool operator==(const GoodsEffect&) const = default;
};

// One possible outcome of random goods, for the server to draw: `least.num` to `most` of it.
struct GoodsDraw {
  GoodsEffect least;
  int most = 0;
  double chance = 0;  // the chances of one goods add up to 1
};

struct GoodsRow {
  int id = 0;
  GoodsKind type = GOODS_TYPE_FIXED;
  std::string name;
  std::string description;
  std::string icon_id;   // a frame, without ".png"
  int overlay_num = 1;   // the most in one stack
  int use_limit_lv = 0;  // the player level needed to use it
  bool can_sell = false;
  ResourceMap sell_price;
  std::vector<GoodsEffect> effect;  // blank entries for random goods
  std::vector<GoodsDraw> draws;     // random goods only
};

namespace config {

const Table<GoodsRow>& goods_config();

// The amount that an effect word adds, as "gold" or "shield_time" does, whether fixed goods or a draw name it; none for
// the words that name a thing, as "army" or "goods".
std::optional<GoodsEffectType> amountEffectOf(std::string_view word);

// Reads "[{22,15},{133,5}]". Its entries are the `tGoods` that the bag, the rewards and the packets share, where an
// id and an amount are always there, so an item that is no number stands as 0: goods ids begin at 1, so no row is
// found for it, as none would be for an absent id, and an amount of 0 gives nothing.
GoodsList parseGoodsList(std::string_view text);

}  // namespace config
}  // namespace stockade
