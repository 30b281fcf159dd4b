// The time that an upgrade or a research takes the player.
#pragma once

#include "config/formulas/vip_savings.h"
#include "config/tables/vip.h"
#include "session/player/player.h"

namespace stockade {

// `rate` is the share that a VIP level saves. The result is rounded up.
inline int shortenedForVip(int seconds, double VipRow::*rate) {
  const int level = global::g_mainPlayer.VipLevel;
  if (level <= 0) return seconds;
  return config::shortenedBy(seconds, config::vip_fun_config().at(level).*rate);
}

}  // namespace stockade
