// What the tutorial asks of the server beyond saving its step: the reward of its raid, which the scripted battle
// cannot claim since it sends no result.
#include <utility>

#include "protocol/battle/battle_result_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

// The raid's experience; the client is told of it by the experience push that follows every change.
constexpr int kTutorialRaidExp = 10;

// Only while the tutorial runs, and once. A new login in the middle of the raid's group fights the raid again and
// claims again, as it should: that claim gains nothing, and is no fault.
void onRaidReward(Exchange& exchange, const GuidePvpRewardRequest&) {
  Player& player = exchange.player();
  refuseUnless(player.tutorial.finishType == 0, "the tutorial is over");
  if (std::exchange(player.tutorial.raidRewardTaken, true)) return;
  gainExperience(player, kTutorialRaidExp);
}

}  // namespace

void addTutorialRoutes(Routes& routes) { routes.on(onRaidReward); }

}  // namespace stockade::server
