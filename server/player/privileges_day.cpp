#include "server/player/privileges_day.h"

#include <cstdint>

#include "foundation/clock.h"

namespace stockade::server {

void turnPrivilegesDay(Privileges& privileges, double now) {
  constexpr int kSecondsPerDay = 86400;
  const auto time = static_cast<std::int64_t>(now);
  const int day = static_cast<int>((time + gameClock().utcOffset(time)) / kSecondsPerDay);
  if (day <= privileges.day) return;
  privileges = {.topUpHundredths = privileges.topUpHundredths,
                .gifts = std::move(privileges.gifts),
                .seals = std::move(privileges.seals),
                .activityGifts = std::move(privileges.activityGifts),
                .day = day,
                .bonusUntil = privileges.bonusUntil,
                .bonusPercent = privileges.bonusPercent};
}

}  // namespace stockade::server
