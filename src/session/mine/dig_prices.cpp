/*
 * Prices digs by the miner's level, the town hall's level and the power already spent.
 */
#include "session/mine/dig_prices.h"

#include <cstdint>

#include "config/formulas/digging.h"
#include "config/tables/mine.h"
#include "config/tables/vip.h"
#include "session/mine/mine.h"
#include "session/player/player.h"

namespace stockade::mine {
namespace {

double baseYield() {
  // Level 1 stands in when there is no town hall to ask about.
  const int townHall = Listeners<VillageListener>::ask({}, &VillageListener::townHallLevel).value_or(1);
  return calc::goldOfDig(miner.lv, townHall);
}

}  // namespace

double calProductGold(HeapKind kind) { return baseYield() * config::mine_info_config().at(kind).output_gold; }

int calGemWithCount(int points) {
  // An allowance of 100 with 30 left means 70 spent.
  const std::int64_t spent =
      std::int64_t{config::vip_fun_config().at(global::g_mainPlayer.VipLevel).worker_power} - miner.leftPower;
  return calc::gemsForPower(points, spent);
}

DigPrice calGemByGold(int gold) {
  // Each small dig counts as one point of power.
  const int digs = calc::digsForGold(gold, baseYield());
  return {calGemWithCount(digs), digs};
}

}  // namespace stockade::mine
