// What the world tells every online player by itself: announcements across the marquee (a raid that took all three
// stars, a new clan), and now and then a word in the world chat from one of the made-up residents.
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "protocol/account/login_packets.h"
#include "protocol/chat/chat_packets.h"
#include "server/features/features.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// Seldom enough to leave the chat to the players.
constexpr double kChatterSeconds = 300;
constexpr int kMostVip = 6;

constexpr std::array<std::string_view, 8> kChatter{
    "Anyone up for a raid on the eastern hills?",   "Our walls held again last night!",
    "Who has gold to spare? My builders are idle.", "Tip: upgrade your storages before your mines.",
    "Looking for an active clan, trophies 1200+",   "That new cannon is worth every coin.",
    "Good luck in the arena today, everyone.",      "Remember to collect your daily rewards!",
};

// The residents take turns by the clock, in the order of their ids, and so do their words.
void chatter(Exchange& exchange) {
  if (exchange.onlinePlayers().empty()) return;
  const auto turn = static_cast<std::size_t>(exchange.now() / kChatterSeconds);
  const std::vector<int> robots = clanRobots();
  if (robots.empty()) return;
  const std::optional<Resident> speaker = robotResident(robots[turn % robots.size()]);
  const std::string_view words = kChatter[turn % kChatter.size()];
  if (!speaker) return;
  const ChatPush push{.channel = GLOBAL_CHAT,
                      .playerId = speaker->id,
                      .playerLevel = speaker->level,
                      .playerVipLevel = static_cast<int>(turn % (kMostVip + 1)),
                      .playerName = speaker->name,
                      .msgTime = static_cast<int>(exchange.now()),
                      .content = std::string(words)};
  for (const int playerId : exchange.onlinePlayers()) exchange.tell(playerId, push);
}

}  // namespace

void announce(Exchange& exchange, const std::string& words) {
  for (const int playerId : exchange.onlinePlayers()) exchange.tell(playerId, MarqueeNoticePush{words});
}

void announceRaid(Exchange& exchange, const std::string& attacker, const std::string& defender, int stars) {
  if (stars >= 3) announce(exchange, fmt::format("{} has razed the village of {}: three stars!", attacker, defender));
}

void announceClan(Exchange& exchange, const std::string& clan, const std::string& leader) {
  announce(exchange, fmt::format("A new clan rises: {}, led by {}.", clan, leader));
}

void addNoticeRoutes(Routes& routes) { routes.every(kChatterSeconds, chatter); }

}  // namespace stockade::server
