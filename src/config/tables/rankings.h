// The arena's ranks and exchange, and the weekly rewards of the power and plunder rankings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/goods_entry.h"

namespace stockade {

struct ArenaRankRow {
  int rank = 0;
  int type = 0;           // the honour tier, 1 to 9
  int score = 0;          // arena points a day
  ResourceMap resources;  // with `goods`, the daily reward
  GoodsList goods;
};

struct ArenaExchangeRow {
  int id = 0;
  GoodsList goods_list;
  ResourceMap res_list;
  int cost = 0;       // arena points; 0 marks a reward for a rank
  int need_rank = 0;  // above 0: taken once, at this rank or better
  std::string lvDescribe;
  std::string useDescribe;
};

struct RankAwardRow {
  int id = 0;
  int rank_floor = 0;  // both included
  int rank_ceil = 0;
  GoodsList goods_list;
};

namespace config {

const Table<ArenaRankRow>& arena_rank_config();
const Table<ArenaExchangeRow>& arena_exch_config();
const Table<RankAwardRow>& power_rank_award_config();
const Table<RankAwardRow>& rob_rank_award_config();

// The rank shown for a player outside the arena table.
int overRank();
// The arena points that a day at this rank earns; none outside the table.
int arenaPointsOfRank(int rank);

// From a rank, up to 200, to the id of its award row.
const std::map<int, int>& g_tPowerRankAwardMap();
const std::map<int, int>& g_tRobRankAwardMap();

}  // namespace config

namespace global {

// The arena ranks by honour tier, best first.
const std::map<int, std::vector<const ArenaRankRow*>>& arenaRankConfig();

}  // namespace global
}  // namespace stockade
