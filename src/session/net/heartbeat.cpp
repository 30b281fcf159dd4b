#include "session/net/heartbeat.h"

#include <cstdint>

#include "foundation/clock.h"
#include "foundation/constants/world.h"
#include "protocol/account/login_packets.h"
#include "session/listeners/hud.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/timers.h"
#include "session/village/home.h"
#include "session/village/wishes.h"
#include "session/vip/vip.h"

namespace stockade::gamesvr {
namespace {

// In seconds.
constexpr double kIdleLimit = 300;
constexpr int kOnlineBeforeWishReminder = 180;
constexpr int kBetweenWishReminders = 5 * 3600;
constexpr int kTrialWarningLead = 300;

constexpr int kWishReminderLevel = 25;
constexpr int kWishReminderPrompt = 21;

Subscription& heartbeat = perRun<Subscription>();

void remindOfFreeWishes(player_t& player, std::int64_t now) {
  if (now - player.login_time < kOnlineBeforeWishReminder ||
      now - player.halo_prompt_time.get() < kBetweenWishReminders || global::nFreeWishCnt >= DAILY_FREE_WISH_COUNT ||
      player.getPlayerLevel() < kWishReminderLevel) {
    return;
  }
  player.onGamePrompt(PROMPT_GAME_CONTENT, 0, kWishReminderPrompt);
  player.halo_prompt_time.set(now);
}

void watchTrialVip(player_t& player, std::int64_t now) {
  if (player.VipLevel <= 0 || !player.IsExperienceVip || player.ExpireTimestamp >= now + kTrialWarningLead) return;
  if (player.ExpireTimestamp < now) {
    player.IsExperienceVip = false;
    resmng::sendGsData(packRequestVipData());
  } else if (player.ExpireTimestamp > now && player.ExpOverTips.get() == 0) {
    player.ExpOverTips.set(1);
    Listeners<HudListener>::notify(&HudListener::showTrialVipWarning);
  }
}

void gsHeartSchedule(double elapsed) {
  resmng::sendGsData(packGsHeart());
  global::lastOperateTime += elapsed;
  if (global::lastOperateTime > kIdleLimit) return onOffLine();
  if (!Listeners<HudListener>::current() || !global::isOwnHome()) return;
  remindOfFreeWishes(global::g_mainPlayer, gameClock().now());
  watchTrialVip(global::g_mainPlayer, gameClock().now());
}

}  // namespace

Packet packGsHeart() { return encode(HeartRequest{}); }

void startHeartbeat() {
  if (!heartbeat) heartbeat = timers::every(GS_HEART_INTER, gsHeartSchedule);
}

void stopHeartbeat() { heartbeat.reset(); }

}  // namespace stockade::gamesvr
