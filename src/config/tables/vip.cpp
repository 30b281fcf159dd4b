/*
 * Reads the VIP, gift, practice and seal tables from their data files and answers a few questions
 * from their rows. A `readFields` fills one row from its columns, `readTable` gathers the rows,
 * and the accessors wrap that reading in `cached`. The four functions at the end keep no state of
 * their own: they look into `vip_fun_config` or `seal_config` at each call and fall back to a
 * neutral value when no row fits.
 */
#include "config/tables/vip.h"

#include <cmath>

#include "config/reading/table_file.h"
#include "config/tables/goods.h"

namespace stockade {

static void readFields(Fields& in, VipRow& row) {
  in.need("vip_lv", row.vip_lv).need("need_rmb", row.need_rmb).need("buy_reward_id", row.buy_reward_id);
  in.need("building_reduce_upgrade_rate", row.building_reduce_upgrade_rate);
  in.need("army_reduce_upgrade_rate", row.army_reduce_upgrade_rate);
  in.need("hero_renew_free_count", row.hero_renew_free_count).need("hero_revive_count", row.hero_revive_count);
  in.need("hero_renew_reduce_rate", row.hero_renew_reduce_rate).need("battle_extra_count", row.battle_extra_count);
  in.need("res_add_rate", row.res_add_rate).need("practice_lv", row.practice_lv);
  in.need("worker_power", row.worker_power).need("food_style", row.food_style).need("mine_style", row.mine_style);
}

static void readFields(Fields& in, VipRewardRow& row) {
  in.need("id", row.id).need("type", row.type).maybe("resource_list", row.resource_list);
  in.need("goods_list", row.goods_list, config::parseGoodsList);
}

static void readFields(Fields& in, PracticeRow& row) {
  in.need("lv", row.lv).maybe("need_resource", row.need_resource).need("need_gem", row.need_gem);
  in.need("add_exp", row.add_exp).need("exp_add_time", row.exp_add_time).need("exp_add_rate", row.exp_add_rate);
}

static void readFields(Fields& in, SealRow& row) {
  in.need("type", row.type).need("name", row.name).need("open_desc", row.open_desc);
  in.need("effect_desc", row.effect_desc).need("cost1", row.cost1).need("cost2", row.cost2);
  in.maybe("effect_param1", row.effect_param1).maybe("effect_param2", row.effect_param2);
  in.maybe("effect_param3", row.effect_param3);
}

namespace config {

const Table<VipRow>& vip_fun_config() {
  return cached([] { return readTable<VipRow>("vip_fun_config", "vip_lv"); });
}

const Table<VipRewardRow>& vip_reward_config() {
  return cached([] { return readTable<VipRewardRow>("vip_reward_config"); });
}

const Table<PracticeRow>& practice_config() {
  return cached([] { return readTable<PracticeRow>("practice_config", "lv", Keys::FromOne); });
}

const Table<SealRow>& seal_config() {
  return cached([] { return readTable<SealRow>("seal_config", "type"); });
}

// The first matching row in table order wins, so the answer is the lowest level where the rows
// stand in rising order. The match is exact: a kind that no row names gives 0, just as a kind of
// level 0 does. Rows from 100 up are trials and are passed over.
int mineHeapVipLevel(int kind) {
  for (const VipRow& row : vip_fun_config()) {
    if (row.vip_lv < kTrialVipOffset && row.mine_style == kind) return row.vip_lv;
  }
  return 0;
}

// An unknown seal and a factor of 0 or less both give 1, so callers can multiply without checking
// first.
double sealFactor(int seal) {
  const SealRow* row = seal_config().find(seal);
  return row && row->effect_param2 > 0 ? row->effect_param2 : 1;
}

// A price of 15 under a factor of 0.5 is 7.5 and becomes 8.
int sealedPrice(int seal, int price) { return static_cast<int>(std::ceil(price * sealFactor(seal))); }

// An unknown seal also gives 0, the value that a row uses for no limit.
int sealUses(int seal) {
  const SealRow* row = seal_config().find(seal);
  return row ? row->effect_param3 : 0;
}

}  // namespace config
}  // namespace stockade
