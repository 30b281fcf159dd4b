/*
 * Sends a heartbeat at a fixed interval and adds each interval to the player's idle time, which
 * takes the player offline once it passes the limit.
 */
#include "session/net/heartbeat.h"

#include "foundation/constants/world.h"
#include "protocol/account/login_packets.h"
#include "session/listeners/hud.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "session/timers.h"
#include "session/whereabouts.h"

namespace stockade::gamesvr {
namespace {

// In seconds.
constexpr double kIdleLimit = 300;

Subscription& heartbeat = perRun<Subscription>();

void gsHeartSchedule(double elapsed) {
  resmng::sendGsData(packGsHeart());
  global::lastOperateTime += elapsed;
  // Tested only at a beat, and exactly 300 still passes.
  if (global::lastOperateTime > kIdleLimit) return onOffLine();
  if (!Listeners<HudListener>::current() || !global::isOwnHome()) return;
  Listeners<HeartbeatListener>::notify(&HeartbeatListener::onHomeBeat);
}

}  // namespace

Packet packGsHeart() { return encode(HeartRequest{}); }

void startHeartbeat() {
  // A second timer would count the idle time twice.
  if (!heartbeat) heartbeat = timers::every(GS_HEART_INTER, gsHeartSchedule);
}

void stopHeartbeat() { heartbeat.reset(); }

}  // namespace stockade::gamesvr
