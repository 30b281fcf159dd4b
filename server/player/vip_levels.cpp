/*
 * Turns a sum of top-ups into a VIP level and a level back into its least sum, both from the same
 * table.
 */
#include "server/player/vip_levels.h"

#include <algorithm>

#include "config/tables/vip.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade::server {
namespace {

constexpr long long kHundredths = 100;

}  // namespace

int vipLevelOf(int topUpHundredths) {
  int level = 0;
  for (const VipRow& row : config::vip_fun_config()) {
    // A price of 6 is reached at 600 hundredths, not at 599; the rows may stand in any order.
    const bool reached = row.need_rmb * kHundredths <= topUpHundredths;
    if (reached && row.vip_lv <= kMaxVipLevel) level = std::max(level, row.vip_lv);
  }
  return level;
}

int topUpOfVipLevel(int level) {
  const VipRow* row = config::vip_fun_config().find(level);
  require(row && level <= kMaxVipLevel, "there is no VIP level {}", level);
  return static_cast<int>(row->need_rmb * kHundredths);
}

}  // namespace stockade::server
