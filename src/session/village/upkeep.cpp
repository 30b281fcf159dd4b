/*
 * Runs down the player's timed benefits: the shield by counting calls, VIP and the experience
 * bonus by comparing the clock with their end.
 */
#include "session/village/upkeep.h"

#include "config/text.h"
#include "foundation/time/clock.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"
#include "session/village/seals.h"

namespace stockade::upkeep {

using global::g_mainPlayer;

void expireVip() {
  if (gameClock().now() >= g_mainPlayer.ExpireTimestamp) g_mainPlayer.VipLevel = 0;
}

void passSecond() {
  if (g_mainPlayer.shieldTime_ > 0) --g_mainPlayer.shieldTime_;
  if (g_mainPlayer.ExpAddRate > 0 && g_mainPlayer.ExpAddExpireTimestamp <= gameClock().now()) {
    // The zero rate also keeps the tip from showing again in the next second.
    g_mainPlayer.ExpAddRate = 0;
    showColorTips(text("heroAddExpAndRatioTimeOutTips"));
  }
  seals::tickSecTimer();
}

}  // namespace stockade::upkeep
