/*
 * Keeps the daily side of a player's privileges: the task counts, the seal uses and what the
 * client hears of them. The writers countTask and useSeal first turn the day, so that nothing from
 * yesterday counts as today's, while the queries take the record as it stands. wholeDay and
 * taskNews shape the counts into pushes.
 */
#include "server/player/privileges_day.h"

#include <algorithm>
#include <cstdint>

#include "config/tables/achievements.h"
#include "foundation/time/time_tools.h"

namespace stockade::server {

// A time on the same or an earlier day changes nothing, so a clock set back does not wipe the
// counts.
void turnPrivilegesDay(Privileges& privileges, double now) {
  const int day = localDay(static_cast<std::int64_t>(now));
  if (day <= privileges.day) return;
  // The record is built anew, and a field that is not named here falls back to its default.
  privileges = {.topUpHundredths = privileges.topUpHundredths,
                .gifts = std::move(privileges.gifts),
                .seals = std::move(privileges.seals),
                .day = day,
                .bonusUntil = privileges.bonusUntil,
                .bonusPercent = privileges.bonusPercent};
}

void countTask(Player& player, DailyTask task) {
  const DailyTaskRow* row = config::active_value_config().find(task);
  if (!row) return;
  turnPrivilegesDay(player.privileges, player.clock);
  // Taken after the turn, which replaces the map that this refers into.
  int& count = player.privileges.tasks[task];
  count = std::min(count + 1, row->num);
}

DailyTasksPush wholeDay(const Privileges& privileges) {
  DailyTasksPush push{.isZeroUpdate = 1};
  for (const auto& [id, count] : privileges.tasks) push.tasks.push_back({id, count});
  push.claimed.assign(privileges.taskRewards.begin(), privileges.taskRewards.end());
  return push;
}

std::optional<DailyTasksPush> taskNews(const Privileges& before, const Privileges& after) {
  if (before.day != after.day) return wholeDay(after);
  DailyTasksPush push;
  // A task that the earlier record lacks counts as changed. Newly claimed rewards alone give no
  // news.
  for (const auto& [id, count] : after.tasks) {
    const auto told = before.tasks.find(id);
    if (told == before.tasks.end() || told->second != count) push.tasks.push_back({id, count});
  }
  if (push.tasks.empty()) return std::nullopt;
  return push;
}

bool isSealOpen(const Privileges& privileges, int seal, double now) {
  const auto found = privileges.seals.find(seal);
  return found != privileges.seals.end() && found->second > now;
}

double sealFactorOf(const Player& player, SealId seal) {
  return isSealOpen(player.privileges, seal, player.clock) ? config::sealFactor(seal) : 1;
}

bool useSeal(Player& player, SealId seal, int Privileges::*uses) {
  Privileges& privileges = player.privileges;
  turnPrivilegesDay(privileges, player.clock);
  if (!isSealOpen(privileges, seal, player.clock) || privileges.*uses >= config::sealUses(seal)) return false;
  ++(privileges.*uses);
  return true;
}

bool finishesForFree(const Player& player, double workLeft, double now) {
  // Work of 3602 seconds still ends for free, work of 3603 does not.
  constexpr double kFreeSeconds = 3600;
  constexpr double kClientAhead = 2;
  return isSealOpen(player.privileges, SEAL_FREE_FINISH, now) && workLeft <= kFreeSeconds + kClientAhead;
}

}  // namespace stockade::server
