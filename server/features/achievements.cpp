// Achievements: the counters that the client is told with every load of the own village, and the claims of levels and
// groups. The client books a claim at once and waits for no answer, so a claim that cannot be paid changes nothing.
#include <algorithm>
#include <optional>

#include "config/tables/achievements.h"
#include "protocol/activities/achievement_packets.h"
#include "server/features/features.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/store/clan_store.h"

namespace stockade::server {
namespace {

// Every check comes before the first change, so a refused claim leaves the player as it was. The
// row check must stay first, since the later ones read through the pointer.
void onDoneAchieve(Exchange& exchange, const DoneAchieveRequest& request) {
  Player& player = exchange.player();
  const AchievementRow* row = config::achievement_cfg().find(request.achieveId);
  refuseUnless(row, "there is no such achievement");
  refuseUnless(!player.progress.claimedAchievements.contains(row->id), "it has been claimed");
  refuseUnless(isReached(player, row->id), "it has not been reached");
  // The claimed id is what blocks a second payout, and it is also what isGroupDone counts.
  player.progress.claimedAchievements.insert(row->id);
  gain(player, {COST_GEMS, row->gem_reward});
  gainExperience(player, row->exp_reward);
}

// Rows of other groups pass at once, so only an unclaimed row of this group gives false: with two
// of three levels claimed, the group is not done. A group without rows counts as done.
bool isGroupDone(const Player& player, int groupId) {
  return std::ranges::all_of(config::achievement_cfg(), [&](const AchievementRow& row) {
    return row.group_id != groupId || player.progress.claimedAchievements.contains(row.id);
  });
}

void onDoneGroup(Exchange& exchange, const DoneAchieveGroupRequest& request) {
  Player& player = exchange.player();
  const AchievementGroupRow* group = config::achievement_group_cfg().find(request.groupId);
  refuseUnless(group, "there is no such group");
  refuseUnless(!player.progress.claimedGroups.contains(group->id), "it has been claimed");
  refuseUnless(isGroupDone(player, group->id), "it has levels to claim");
  // A resource that the reward does not name counts as 0. The claim is refused when gain reports
  // less than the full amount, say 300 of 500.
  for (const CostType resource : {COST_GOLD, COST_ELIXIR, COST_DARKELIXIR}) {
    const int amount = group->resources_reward.amountOf(resource).value_or(0);
    refuseUnless(gain(player, {resource, amount}) == amount, "the storages are full");
  }
  // Reached only once all three resources fit, so a group refused for full storages can be claimed
  // again later.
  player.progress.claimedGroups.insert(group->id);
  gain(player, {COST_GEMS, group->gem_reward});
  gainExperience(player, group->exp_reward);
}

}  // namespace

void pushAchievements(Exchange& exchange) {
  SyncAchievementsPush push = achievementSyncOf(exchange.player());
  // Clan membership is looked up in the database by player id and added to what achievementSyncOf
  // built. A player without a clan gets no such entry.
  if (const std::optional<int> clanId = ClanStore(exchange.store().database()).clanOf(exchange.player().id)) {
    push.recorded.push_back({ACHIEVEMENT_TYPE_JOIN_CLAN, 0, *clanId});
  }
  exchange.send(push);
}

// Each handler is registered without naming a request, so its second parameter has to tell which
// request it serves.
void addAchievementRoutes(Routes& routes) {
  routes.on(onDoneAchieve);
  routes.on(onDoneGroup);
}

}  // namespace stockade::server
