// VIP levels with their privileges and gifts, the war god's practice and the altar's seals.
#pragma once

#include <string>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/goods_entry.h"

namespace stockade {

inline constexpr int kMaxVipLevel = 10;
inline constexpr int kTrialVipOffset = 100;  // a trial of level 3 is level 103

// Levels 0 to kMaxVipLevel, and their trials. Counts are per day and rates are shares.
struct VipRow {
  int vip_lv = 0;
  int need_rmb = 0;       // the top-up that reaches this level
  int buy_reward_id = 0;  // the gift for reaching it; 0 for none
  double building_reduce_upgrade_rate = 0;
  double army_reduce_upgrade_rate = 0;
  int hero_renew_free_count = 0;
  int hero_revive_count = 0;  // paid ones
  double hero_renew_reduce_rate = 0;
  int battle_extra_count = 0;  // gem payments for campaign battles, levies and stamina
  double res_add_rate = 0;     // the multiplier of the loot offer after a raid
  int practice_lv = 0;         // how many kinds of practice are open
  int worker_power = 0;        // the miner's
  int food_style = 0;          // the best FoodKind allowed
  int mine_style = 0;          // the largest HeapKind allowed
};

// Ids 1 to 10 are the gifts for reaching a level, 11 to 20 those levels' daily gifts.
struct VipRewardRow {
  int id = 0;
  int type = 0;  // 2 for a daily gift
  ResourceMap resource_list;
  GoodsList goods_list;
};

struct PracticeRow {
  int lv = 0;
  ResourceMap need_resource;
  int need_gem = 0;
  int add_exp = 0;       // at once
  int exp_add_time = 0;  // seconds that the bonus lasts
  double exp_add_rate = 0;
};

// The seals whose bonus the game applies; the others' bonuses are the server's alone.
enum SealId : int {
  SEAL_TROPHY_LOSS = 1,
  SEAL_REVENGE = 2,
  SEAL_TRAINING_TIME = 3,
  SEAL_TRAINING_PRICE = 4,
  SEAL_HERO_REVIVAL = 5,
  SEAL_RESEARCH_PRICE = 6,
  SEAL_CAMPAIGN_ELIXIR = 7,
  SEAL_FREE_FINISH = 9,
};

// Row 0 opens all seals at once.
struct SealRow {
  int type = 0;
  std::string name;
  std::string open_desc;
  std::string effect_desc;
  int cost1 = 0;             // gems for 7 days
  int cost2 = 0;             // gems for 30 days
  int effect_param1 = 0;     // an amount added
  double effect_param2 = 0;  // a factor; 0 and 1 are none
  int effect_param3 = 0;     // uses a day; 0 for no limit
};

namespace config {

const Table<VipRow>& vip_fun_config();
const Table<VipRewardRow>& vip_reward_config();
const Table<PracticeRow>& practice_config();
const Table<SealRow>& seal_config();

// The VIP level whose row opens this heap kind of the mine; 0 when no level's does.
int mineHeapVipLevel(int kind);

// What an open seal does, reckoned from its row alike by the client and the server.
// The factor by which it scales a time or a price; 1 where it has none.
double sealFactor(int seal);
// A price under the seal's factor, rounded up.
int sealedPrice(int seal, int price);
// The times a day that its bonus may be used; 0 for a seal without uses.
int sealUses(int seal);

}  // namespace config
}  // namespace stockade
