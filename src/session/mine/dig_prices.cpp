#include "session/mine/dig_prices.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "config/tables/mine.h"
#include "config/tables/vip.h"
#include "session/mine/mine.h"
#include "session/player/player.h"

namespace stockade::mine {
namespace {

// Every five points spent raise the price of a point by five gems.
constexpr int kPointsPerStep = 5;
constexpr int kGemsPerStep = 5;
constexpr int kHeadStart = 3;

// The gold of a dig before its heap counts.
double baseYield() {
  const int townHall = Listeners<VillageListener>::ask({}, &VillageListener::townHallLevel).value_or(1);
  return (0.01 * miner.lv + 1) * config::mine_townhall_config().at(townHall).gold_value;
}

}  // namespace

double calProductGold(HeapKind kind) { return baseYield() * config::mine_info_config().at(kind).output_gold; }

int calGemWithCount(int points) {
  const std::int64_t spent =
      std::int64_t{config::vip_fun_config().at(global::g_mainPlayer.VipLevel).worker_power} - miner.leftPower;
  std::int64_t gems = 0;
  for (int point = 0; point < points; ++point)
    gems += kGemsPerStep * ((spent + point + kHeadStart) / kPointsPerStep + 1);
  return static_cast<int>(std::clamp<std::int64_t>(gems, 0, std::numeric_limits<int>::max()));
}

DigPrice calGemByGold(int gold) {
  const int digs = gold / std::max(static_cast<int>(baseYield()), 1) + 1;
  return {calGemWithCount(digs), digs};
}

}  // namespace stockade::mine
