// The mine cave: its foods, its heaps, and what a dig is worth.
#pragma once

#include "config/table.h"
#include "foundation/constants/mine.h"
#include "foundation/goods_entry.h"

namespace stockade {

struct MineFoodRow {
  FoodKind food_style{};
  int worker_level = 0;  // the experience that it gives the miner
  int gem_cost = 0;
  int vip_level = 0;
  int cool_down = 0;  // hours
  GoodsList reward;
};

struct MineHeapRow {
  HeapKind mine_style{};
  int expend_power = 0;
  int output_gold = 0;  // a multiplier
  int vip_level = 0;
  double mine_odds = 0;
};

struct MineGoldRow {
  int town_level = 0;
  int gold_value = 0;  // of one dig, before the miner's level and the heap count
};

struct MinerLevelRow {
  int lv = 0;
  int level_neepexp = 0;  // completes the level
};

// The limit in force is VipRow's.
struct MinerPowerRow {
  int vip_level = 0;
  int worker_power = 0;
};

namespace config {

const Table<MineFoodRow>& mine_food_config();
const Table<MineHeapRow>& mine_info_config();
const Table<MineGoldRow>& mine_townhall_config();
const Table<MinerLevelRow>& mine_worker_config();
const Table<MinerPowerRow>& mine_vip_config();

}  // namespace config
}  // namespace stockade
