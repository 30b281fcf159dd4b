/*
 * Reads the five tables of the mine cave, each through its own readFields overload, and hands them
 * out from caches. No calculation is done here: callers combine the rows of the different tables
 * themselves.
 */
#include "config/tables/mine.h"

#include "config/reading/table_file.h"
#include "config/tables/goods.h"

namespace stockade {

static void readFields(Fields& in, MineFoodRow& row) {
  in.need("food_style", row.food_style).need("worker_level", row.worker_level).need("gem_cost", row.gem_cost);
  in.need("vip_level", row.vip_level).need("cool_down", row.cool_down);
  // The list is stored as text and parsed while the row is read: "[{22,15},{133,5}]" becomes 15 of
  // goods 22 and 5 of goods 133.
  in.need("reward", row.reward, config::parseGoodsList);
}

static void readFields(Fields& in, MineHeapRow& row) {
  in.need("mine_style", row.mine_style).need("expend_power", row.expend_power).need("output_gold", row.output_gold);
  in.need("vip_level", row.vip_level).need("mine_odds", row.mine_odds);
}

static void readFields(Fields& in, MineGoldRow& row) {
  in.need("town_level", row.town_level).need("gold_value", row.gold_value);
}

static void readFields(Fields& in, MinerLevelRow& row) {
  in.need("lv", row.lv).need("level_neepexp", row.level_neepexp);
}

static void readFields(Fields& in, MinerPowerRow& row) {
  in.need("vip_level", row.vip_level).need("worker_power", row.worker_power);
}

namespace config {

const Table<MineFoodRow>& mine_food_config() {
  // None of the mine rows has an id, so each table names the column that serves as its key; here a
  // food is looked up by its kind.
  return cached([] { return readTable<MineFoodRow>("mine_food_config", "food_style"); });
}

const Table<MineHeapRow>& mine_info_config() {
  return cached([] { return readTable<MineHeapRow>("mine_info_config", "mine_style"); });
}

const Table<MineGoldRow>& mine_townhall_config() {
  return cached([] { return readTable<MineGoldRow>("mine_townhall_config", "town_level"); });
}

const Table<MinerLevelRow>& mine_worker_config() {
  return cached([] { return readTable<MinerLevelRow>("mine_worker_config", "lv"); });
}

const Table<MinerPowerRow>& mine_vip_config() {
  return cached([] { return readTable<MinerPowerRow>("mine_vip_config", "vip_level"); });
}

}  // namespace config
}  // namespace stockade
