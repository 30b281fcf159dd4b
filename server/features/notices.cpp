// What the world tells every online player by itself: announcements across the marquee (a raid that took all three
// stars, a new clan), and now and then a word in the world chat from one of the made-up residents.
#include <functional>
#include <string>

#include "config/edition.h"
#include "config/text.h"
#include "protocol/account/login_packets.h"
#include "protocol/chat/chat_packets.h"
#include "server/features/features.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// Seldom enough to leave the chat to the players.
constexpr double kChatterSeconds = 300;

// Each online player is told in the words of its own edition.
void tellEveryone(Exchange& exchange, const std::function<Packet()>& make) {
  for (const int playerId : exchange.onlinePlayers()) {
    const config::ScopedDataChannel speaking(exchange.channelOf(playerId));
    exchange.tell(playerId, make());
  }
}

// The residents take turns by the clock, in the order of their ids, and so do their words.
void chatter(Exchange& exchange) {
  if (exchange.onlinePlayers().empty()) return;
  const auto turn = static_cast<std::size_t>(exchange.now() / kChatterSeconds);
  const std::vector<int> robots = clanRobots();
  if (robots.empty()) return;
  const int speakerId = robots[turn % robots.size()];
  if (!robotResident(speakerId)) return;
  tellEveryone(exchange, [&] {  // Named as the player's edition writes names.
    const std::vector<std::string>& words = textList(kResidentsChatter);
    return encode(
        residentSays(speakerId, exchange.now(), words.empty() ? std::string() : words[turn % words.size()]).value());
  });
}

// The words of the marquee, made for each player.
void announce(Exchange& exchange, const std::function<std::string()>& words) {
  tellEveryone(exchange, [&] { return encode(MarqueeNoticePush{words()}); });
}

}  // namespace

void announceRaid(Exchange& exchange, const std::string& attacker, const std::string& defender, int stars) {
  if (stars >= 3) announce(exchange, [&] { return text("world_raid_razed", attacker, defender); });
}

void announceClan(Exchange& exchange, const std::string& clan, const std::string& leader) {
  announce(exchange, [&] { return text("world_clan_founded", clan, leader); });
}

void addNoticeRoutes(Routes& routes) { routes.every(kChatterSeconds, chatter); }

}  // namespace stockade::server
