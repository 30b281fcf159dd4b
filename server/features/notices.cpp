// The announcements that run across every online player's screen: a raid that took all three stars, a new clan.
#include <fmt/format.h>

#include "protocol/account/login_packets.h"
#include "server/features/features.h"

namespace stockade::server {

void announce(Exchange& exchange, const std::string& words) {
  for (const int playerId : exchange.onlinePlayers()) exchange.tell(playerId, MarqueeNoticePush{words});
}

void announceRaid(Exchange& exchange, const std::string& attacker, const std::string& defender, int stars) {
  if (stars >= 3) announce(exchange, fmt::format("{} has razed the village of {}: three stars!", attacker, defender));
}

void announceClan(Exchange& exchange, const std::string& clan, const std::string& leader) {
  announce(exchange, fmt::format("A new clan rises: {}, led by {}.", clan, leader));
}

}  // namespace stockade::server
