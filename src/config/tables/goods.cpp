#include "config/tables/goods.h"

#include <array>
#include <utility>

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"

namespace stockade {

// "{army,1,5}" or "{gold,1000}"; for random goods the largest amount and the chance follow.
static GoodsDraw readEffect(const config::ListGroup& group) {
  const std::string_view word = group.word(0);
  const bool namesOne =
      word == "army" || word == "building" || word == "star_luck" || word == "hero" || word == "goods";
  const std::size_t num = namesOne ? 2 : 1;
  return {{std::string(word), namesOne ? group.integer(1) : std::nullopt, group.integer(num)},
          group.integer(num + 1).value_or(0),
          group.number(num + 2).value_or(0)};
}

static void readFields(Fields& in, GoodsRow& row) {
  in.need("id", row.id).need("type", row.type).need("name", row.name).need("description", row.description);
  in.need("icon_id", row.icon_id).need("overlay_num", row.overlay_num).maybe("use_limit_lv", row.use_limit_lv);
  in.maybe("can_sell", row.can_sell).maybe("sell_price", row.sell_price);
  if (row.overlay_num < 1) throw DataError("overlay_num: expected at least 1");

  std::string effects;
  in.need("effect", effects);
  const bool random = row.type == GOODS_TYPE_RANDOM;
  for (const config::ListGroup& group : config::readListText(effects)) {
    const GoodsDraw draw = readEffect(group);
    row.effect.push_back(random ? GoodsEffect{} : draw.least);
    if (random) row.draws.push_back(draw);
  }
}

std::optional<GoodsEffectType> config::amountEffectOf(std::string_view word) {
  // The code of a resource is its CostType.
  constexpr std::array<std::pair<std::string_view, GoodsEffectType>, 6> kAmounts{{
      {"gold", RESOURCE_TYPE_GOLD_NUM},
      {"elixir", RESOURCE_TYPE_ELIXIR_NUM},
      {"gem", RESOURCE_TYPE_GEM_NUM},
      {"dark_elixir", RESOURCE_TYPE_DARK_ELIXIR_NUM},
      {"shield_time", RESOURCE_TYPE_SHIELD_NUM},
      {"star_point", RESOURCE_TYPE_STAR_POINT_NUM},
  }};
  for (const auto& [name, type] : kAmounts) {
    if (name == word) return type;
  }
  return std::nullopt;
}

const Table<GoodsRow>& config::goods_config() {
  return cached([] { return readTable<GoodsRow>("goods_config"); });
}

GoodsList config::parseGoodsList(std::string_view text) {
  GoodsList list;
  for (const ListGroup& group : readListText(text)) {
    // A goods entry has no absent id or count: it is the bag's stack and the packets' record, both whole numbers.
    // See the header for why 0 stands in.
    list.push_back({group.integer(0).value_or(0), group.integer(1).value_or(0)});
  }
  return list;
}

}  // namespace stockade
