/*
 * Applies changes to the main player's record that follow from the clock or from a new gem count.
 */
#include "session/player/upkeep.h"

#include "config/text.h"
#include "foundation/clock.h"
#include "session/activities/activities.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"
#include "session/saturating.h"
#include "session/village/seals.h"

namespace stockade::upkeep {

using global::g_mainPlayer;

void expireVip() {
  if (gameClock().now() >= g_mainPlayer.ExpireTimestamp) g_mainPlayer.VipLevel = 0;
}

void passSecond() {
  if (g_mainPlayer.shieldTime_ > 0) --g_mainPlayer.shieldTime_;
  // Setting the rate to 0 below makes this test fail from then on, so the tip appears once per
  // bonus.
  if (g_mainPlayer.ExpAddRate > 0 && g_mainPlayer.ExpAddExpireTimestamp <= gameClock().now()) {
    g_mainPlayer.ExpAddRate = 0;
    showColorTips(text("heroAddExpAndRatioTimeOutTips"));
  }
  seals::tickSecTimer();
}

void onGemsChanged(int before, int now) {
  const auto contest = global::allAcivityTime.find(ACTIVITY_RICH_RANKING);
  // Only spending during the contest counts: going from 500 to 380 gems adds 120, and a rise adds
  // nothing.
  if (now < before && contest != global::allAcivityTime.end() && contest->second.endTime > gameClock().now())
    global::playerAccGem = saturatedSum(global::playerAccGem, saturatedDifference(before, now));
  gamesvr::getRichRank();
}

}  // namespace stockade::upkeep
