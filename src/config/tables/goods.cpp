#include "config/tables/goods.h"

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

const Table<GoodsRow>& config::goods_config() {
  return cached([] { return readTable<GoodsRow>("goods_config"); });
}

GoodsList config::parseGoodsList(std::string_view text) {
  GoodsList list;
  for (const ListGroup& group : readListText(text)) {
    list.push_back({group.integer(0).value_or(0), group.integer(1).value_or(0)});
  }
  return list;
}

}  // namespace stockade
