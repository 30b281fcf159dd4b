/*
 * Reads the tables for raid costs, hit parameters and campaign stages, each through its own
 * readFields and a cached accessor. damageFloor builds on the parameter table and takes a single
 * figure from its row 1.
 */
#include "config/tables/battle.h"

#include <optional>
#include <string_view>
#include <vector>

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"

namespace stockade {

// "[5,6]" between its brackets. The stages count up to the first part that is no id, as a win opens them in turn.
static std::vector<int> parseStageIds(std::string_view text) {
  std::vector<int> ids;
  // Text too short for two brackets opens no stage. The check also keeps size() - 2 from wrapping
  // round to a huge length.
  if (text.size() < 2) return ids;
  const config::ListGroup parts(text.substr(1, text.size() - 2));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::optional<int> id = parts.integer(i);
    // "[5,x,6]" gives 5 alone, as nothing after the bad part is read.
    if (!id) break;
    ids.push_back(*id);
  }
  return ids;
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
  // These rows have no id; the town hall level is their key.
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
    // Checked first so that a missing figure is reported with its file and row; map::at alone
    // would throw a bare out_of_range.
    if (!params.contains("a")) throw DataError("tables/param_config.json: row 1: params: a: missing");
    return params.at("a");
  });
}

}  // namespace config
}  // namespace stockade
