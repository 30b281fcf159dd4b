/*
 * Reads the arena and award tables and derives lookups from them. The award tables list ranges of
 * ranks, which are spread into maps from a single rank to an award id, while the arena ranks are
 * also grouped by type. The derived maps are cached like the tables they come from.
 */
#include "config/tables/rankings.h"

#include <algorithm>

#include "config/reading/table_file.h"
#include "config/tables/goods.h"

namespace stockade {

// Both ends of a range count, and ranks past 200 are dropped: a row for 150 to 500 fills 150 to
// 200, and one starting at 201 adds nothing. Where ranges overlap, the later row wins.
static std::map<int, int> awardsByRank(const Table<RankAwardRow>& awards) {
  constexpr int kLastRewardedRank = 200;
  std::map<int, int> ids;
  for (const RankAwardRow& row : awards) {
    for (int rank = row.rank_floor; rank <= std::min(row.rank_ceil, kLastRewardedRank); ++rank) ids[rank] = row.id;
  }
  return ids;
}

static void readFields(Fields& in, ArenaRankRow& row) {
  in.need("rank", row.rank).need("type", row.type).need("score", row.score).need("resources", row.resources);
  in.need("goods", row.goods, config::parseGoodsList);
}

static void readFields(Fields& in, ArenaExchangeRow& row) {
  // Only the resources may be left out of an exchange; the goods list must be there.
  in.need("id", row.id).need("goods_list", row.goods_list, config::parseGoodsList).maybe("res_list", row.res_list);
  in.need("cost", row.cost).need("need_rank", row.need_rank).maybe("lvDescribe", row.lvDescribe);
  in.need("useDescribe", row.useDescribe);
}

static void readFields(Fields& in, RankAwardRow& row) {
  in.need("id", row.id).need("rank_floor", row.rank_floor).need("rank_ceil", row.rank_ceil);
  in.need("goods_list", row.goods_list, config::parseGoodsList);
}

namespace config {

const Table<ArenaRankRow>& arena_rank_config() {
  return cached([] { return readTable<ArenaRankRow>("arena_rank_config", "rank", Keys::FromOne); });
}

const Table<ArenaExchangeRow>& arena_exch_config() {
  return cached([] { return readTable<ArenaExchangeRow>("arena_exchange_config", "id", Keys::FromOne); });
}

const Table<RankAwardRow>& power_rank_award_config() {
  return cached([] { return readTable<RankAwardRow>("power_rank_award_config", "id", Keys::FromOne); });
}

const Table<RankAwardRow>& rob_rank_award_config() {
  return cached([] { return readTable<RankAwardRow>("rob_rank_award_config", "id", Keys::FromOne); });
}

// One past the last listed rank, which relies on the ranks running from 1 without gaps: 50 rows
// give 51.
int overRank() { return arena_rank_config().size() + 1; }

int arenaPointsOfRank(int rank) {
  const Table<ArenaRankRow>& table = arena_rank_config();
  // The row is checked for before at is called, so an unlisted rank scores 0 and raises no error.
  return rank > 0 && table.contains(rank) ? table.at(rank).score : 0;
}

const std::map<int, int>& g_tPowerRankAwardMap() {
  return cached([] { return awardsByRank(power_rank_award_config()); });
}

const std::map<int, int>& g_tRobRankAwardMap() {
  return cached([] { return awardsByRank(rob_rank_award_config()); });
}

}  // namespace config

const std::map<int, std::vector<const ArenaRankRow*>>& global::arenaRankConfig() {
  return config::cached([] {
    std::map<int, std::vector<const ArenaRankRow*>> tiers;
    // The loop must go by reference, because the tiers keep pointers to the rows inside the cached
    // table. Within a tier the rows stay in table order.
    for (const ArenaRankRow& row : config::arena_rank_config()) tiers[row.type].push_back(&row);
    return tiers;
  });
}

}  // namespace stockade
