/*
 * Loads the server's achievement state into the player record and builds the two claim packets.
 * The sync handler replays counters through the progress listeners, adds the claimed ids, and only
 * then refreshes and reports totals.
 */
#include "session/progress/achievements.h"

#include <map>

#include "config/tables/achievements.h"
#include "protocol/activities/achievement_packets.h"
#include "session/analytics.h"
#include "session/listeners/progress.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/player/readiness.h"

namespace stockade::gamesvr {
namespace {

using global::AchieveCategory;
using global::g_mainPlayer;

// Passing true as the initial flag keeps each entry from setting off its own refresh.
void replay(const std::vector<AchieveAction>& actions) {
  for (const auto& [action, data, count] : actions) progress::recordAction(action, data, count, true);
}

void reportCompleted() {
  std::map<AchieveCategory, int> counts;
  for (const int id : g_mainPlayer.completeAchieve_) {
    const AchievementRow* row = config::achievement_cfg().find(id);
    // Ids without a table row or a category are left out of the totals.
    if (const auto category = row ? global::s_tAchieveType(row->action) : std::nullopt) ++counts[*category];
  }
  global::stat_achivement_record(resmng::g_acc, counts[AchieveCategory::kPvp], counts[AchieveCategory::kPve],
                                 counts[AchieveCategory::kHome]);
}

void onSyncAchievemensts(const SyncAchievementsPush& push) {
  // Has to come first, since the replay adds to whatever counters it finds.
  g_mainPlayer.cleanAchieve();
  replay(push.recorded);
  g_mainPlayer.completeAchieve_.insert(push.completed.begin(), push.completed.end());
  g_mainPlayer.completeAchieveGroups_.insert(push.completedGroups.begin(), push.completedGroups.end());
  // Comes on top of the recorded counts: for a kind that adds, 40 recorded and 5 offline give 45.
  replay(push.offline);
  // Runs after the claimed ids are in, or levels already claimed would be announced as new.
  Listeners<AchievementListener>::notify(&AchievementListener::RefreshAchieve);
  global::isAchieveReady = true;
  reportCompleted();
}

}  // namespace

Packet packDoneAchieve(int achieveId) { return encode(DoneAchieveRequest{achieveId}); }
Packet packDoneAchieveGroup(int groupId) { return encode(DoneAchieveGroupRequest{groupId}); }

void addAchievementHandlers(HandlerTable& table) { table.on(onSyncAchievemensts); }

}  // namespace stockade::gamesvr
