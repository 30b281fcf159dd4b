// What the tutorial asks of the server beyond saving its step: the reward of its raid, which the scripted battle
// cannot claim since it sends no result.
#include "protocol/battle/battle_result_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

// The raid's experience; the client is told of it by the experience push that follows every change.
constexpr int kTutorialRaidExp = 10;

// Only while the tutorial runs, and once: a second tap or a replayed request gains nothing.
void onRaidReward(Exchange& exchange, const GuidePvpRewardRequest&) {
  Player& player = exchange.player();
  refuseUnless(player.tutorial.finishType == 0, "the tutorial is over");
  refuseUnless(!player.tutorial.raidRewardTaken, "the raid's reward is taken");
  player.tutorial.raidRewardTaken = true;
  gainExperience(player, kTutorialRaidExp);
}

}  // namespace

void addTutorialRoutes(Routes& routes) { routes.on(onRaidReward); }

}  // namespace stockade::server
