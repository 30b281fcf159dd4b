/*
 * Loads the tables of achievements, their groups, targets, daily tasks and daily awards. Each
 * accessor names a module and a row type for readTable, and the readFields overload for that type
 * says which fields a row must have and which it may leave out. Goods lists pass through a parser
 * on the way into the row.
 */
#include "config/tables/achievements.h"

#include "config/reading/table_file.h"
#include "config/tables/goods.h"

namespace stockade {

// Only action_data may be left out; it then keeps the 0 that stands for none.
static void readFields(Fields& in, AchievementRow& row) {
  in.need("id", row.id).need("group_id", row.group_id).need("record_id", row.record_id).need("level_id", row.level_id);
  in.need("name", row.name).need("info", row.info).need("action", row.action).maybe("action_data", row.action_data);
  in.need("action_count", row.action_count).need("exp_reward", row.exp_reward).need("gem_reward", row.gem_reward);
}

// Experience must be written even when it is 0, while gems and resources may be left out.
static void readFields(Fields& in, AchievementGroupRow& row) {
  in.need("id", row.id).need("page", row.page).need("type", row.type).need("name", row.name).need("info", row.info);
  in.need("exp_reward", row.exp_reward).maybe("gem_reward", row.gem_reward);
  in.maybe("resources_reward", row.resources_reward).need("icon_open", row.icon_open);
  in.need("is_marquee", row.is_marquee);
}

static void readFields(Fields& in, TargetRow& row) {
  in.need("id", row.id).need("action", row.action).maybe("action_data", row.action_data);
  in.need("action_count", row.action_count).maybe("action_level", row.action_level).maybe("need_lv", row.need_lv);
  in.maybe("guide_id", row.guide_id).need("info", row.info).need("description", row.description);
  in.maybe("exp_reward", row.exp_reward).maybe("gem_reward", row.gem_reward);
  // The goods list goes through parseGoodsList, whereas the resources are read straight into the
  // row's map. A new list field must choose the form that its data is written in.
  in.need("goods_list", row.goods_list, config::parseGoodsList).maybe("resource_list", row.resource_list);
}

static void readFields(Fields& in, DailyTaskRow& row) {
  in.need("id", row.id).need("value", row.value).need("num", row.num).need("need_lv", row.need_lv);
  in.need("taskContent", row.taskContent).need("tips", row.tips).need("completeTip", row.completeTip);
}

static void readFields(Fields& in, DailyAwardRow& row) {
  in.need("id", row.id).need("need_num", row.need_num).maybe("award", row.award);
  in.need("goods_list", row.goods_list, config::parseGoodsList);
}

namespace config {

// Ids may have gaps here, so an id must not be taken for a position.
const Table<AchievementRow>& achievement_cfg() {
  return cached([] { return readTable<AchievementRow>("achievement_config"); });
}

const Table<AchievementGroupRow>& achievement_group_cfg() {
  return cached([] { return readTable<AchievementGroupRow>("achievement_group_config"); });
}

// Ids must run 1, 2, 3 without gaps, so the target with id n stands at position n - 1 and the next
// one has id n + 1. A missing id stops the load with a DataError.
const Table<TargetRow>& target_config() {
  return cached([] { return readTable<TargetRow>("target_config", "id", Keys::FromOne); });
}

const Table<DailyTaskRow>& active_value_config() {
  return cached([] { return readTable<DailyTaskRow>("active_value_config"); });
}

// Keys::FromOne checks the ids alone; that need_num rises along with them is up to the data.
const Table<DailyAwardRow>& active_award_config() {
  return cached([] { return readTable<DailyAwardRow>("active_award_config", "id", Keys::FromOne); });
}

}  // namespace config
}  // namespace stockade
