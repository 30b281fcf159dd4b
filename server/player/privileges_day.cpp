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
                .day = day,
                .bonusUntil = privileges.bonusUntil,
                .bonusPercent = privileges.bonusPercent};
}

bool isSealOpen(const Privileges& privileges, int seal, double now) {
  const auto found = privileges.seals.find(seal);
  return found != privileges.seals.end() && found->second > now;
}

bool finishesForFree(const Player& player, double workLeft, double now) {
  constexpr int kFreeFinishSeal = 9;
  constexpr double kFreeSeconds = 3600;
  constexpr double kClientAhead = 2;
  return isSealOpen(player.privileges, kFreeFinishSeal, now) && workLeft <= kFreeSeconds + kClientAhead;
}

}  // namespace stockade::server
