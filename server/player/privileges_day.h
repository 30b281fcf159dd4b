// The day of a player's privileges.
#pragma once

#include <optional>

#include "config/tables/vip.h"
#include "protocol/activities/daily_task_packets.h"
#include "server/player/player.h"

namespace stockade::server {

// The daily tasks, each counted by the server from what the player does.
enum DailyTask : int {
  kLoginTask = 1,
  kDivinationTask = 2,
  kRaidTask = 3,
  kCampaignTask = 4,
  kBlessingTask = 5,
  kGemSpendingTask = 6,
  kHeroCallTask = 7,
  kFriendsObstacleTask = 8,
  kFriendsCollectorTask = 9,
  kWorldChatTask = 11,
  kHeroRestTask = 12,
  kDonationTask = 13,
  kPracticeTask = 14,
  kLevyTask = 15,
  kVipLoginTask = 16,
  kArenaTask = 17,
  kLootOfferTask = 18,
  kWorldVoiceTask = 19,
};

// Starts the counts of a new local day afresh; `now` is seconds since the epoch.
void turnPrivilegesDay(Privileges& privileges, double now);

// One more of today's task, up to its target, on a player whose timers have run up to now.
void countTask(Player& player, DailyTask task);
// The whole day, which the client takes in place of what it holds.
DailyTasksPush wholeDay(const Privileges& privileges);
// What the client must hear of the tasks after a request that changed them: the whole day when a new one began.
std::optional<DailyTasksPush> taskNews(const Privileges& before, const Privileges& after);

bool isSealOpen(const Privileges& privileges, int seal, double now);
// The factor of a seal for a player whose timers have run up to now: 1 while it is closed.
double sealFactorOf(const Player& player, SealId seal);
// Uses one of the seal's allowance today, if it is open and has some left.
bool useSeal(Player& player, SealId seal, int Privileges::*uses);
// An open seal of free finishing ends the last hour of a work for nothing. The client counts down a step ahead.
bool finishesForFree(const Player& player, double workLeft, double now);

}  // namespace stockade::server
