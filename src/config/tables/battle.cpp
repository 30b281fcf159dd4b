#include "config/tables/battle.h"

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"

namespace stockade {

static std::vector<int> parseStageIds(std::string_view text) {
  const std::vector<double> ids = config::readNumberList(text);
  return {ids.begin(), ids.end()};
}

static void readFields(Fields& in, AttackCostRow& row) { in.need("hall_lv", row.hall_lv).need("cost", row.cost); }

static void readFields(Fields& in, ParamRow& row) {
  in.need("id", row.id).need("params", row.params).need("desc", row.desc);
}

static void readFields(Fields& in, CampaignStageRow& row) {
  in.need("id", row.id).need("name", row.name).need("init_gold", row.init_gold).need("init_elixir", row.init_elixir);
  in.maybe("init_dark_elixir", row.init_dark_elixir).need("ui_pos", row.ui_pos);
  in.need("next_id", row.next_id, parseStageIds);
}

namespace config {

const Table<AttackCostRow>& attack_cost() {
  return cached([] { return readTable<AttackCostRow>("attack_cost", "hall_lv"); });
}

const Table<ParamRow>& param_config() {
  return cached([] { return readTable<ParamRow>("param_config"); });
}

const Table<CampaignStageRow>& single_battle_config() {
  return cached([] { return readTable<CampaignStageRow>("single_battle_config", "id", Keys::FromOne); });
}

double damageFloor() {
  return cached([] {
    const auto& params = param_config().at(1).params;
    if (!params.contains("a")) throw DataError("tables/param_config.json: row 1: params: a: missing");
    return params.at("a");
  });
}

}  // namespace config
}  // namespace stockade
