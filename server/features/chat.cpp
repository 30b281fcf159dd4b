// The chat relay: world chat to everyone online, private chat to its addressee, and the newest messages of each kept
// for those who come later.
#include <memory>
#include <optional>
#include <string_view>

#include "protocol/chat/chat_packets.h"
#include "server/features/features.h"
#include "server/features/typed_texts.h"
#include "server/player/privileges_day.h"
#include "server/player/records.h"
#include "server/store/chat_store.h"
#include "server/store/clan_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr std::string_view kPing = "@@ping=";
constexpr std::string_view kVoiceMark = "<VoiceChatSec=";  // How the text of a voice message begins.
// The chat service's own id, which no player has.
constexpr int kServiceId = 0;

// A line is held to what the chat sends, the player's own words, a voice message's mark and name and a ping alike, so
// that no line that others are told, and that the chat keeps for those who come later, turns the text around it or
// hides what it holds.
void checkContent(const std::string& content) {
  refuseUnless(isChatLine(content), "a chat line that the chat box could not have sent");
}

// World messages name the sender's clan; clan messages the sender's rank in it.
ChatPush pushFrom(Exchange& exchange, int channel, const std::string& content) {
  const Player& sender = exchange.player();
  ChatPush push{.channel = channel,
                .playerId = sender.id,
                .playerLevel = sender.level,
                .playerVipLevel = sender.vipLevel,
                .playerName = sender.profile.name,
                .msgTime = exchange.now(),
                .content = content,
                .photo = photoOf(sender)};
  if (const std::optional<ClanRecord> clan = ClanStore(exchange.store().database()).clanOfMember(sender.id)) {
    push.clanId = clan->id;
    push.clanName = clan->name;
    push.clanIcon = clan->settings.clanIcon;
    push.position = clan->leaderId == sender.id ? 1 : 0;
  }
  return push;
}

// The answer to a ping comes from the service, so that the client does not take it for its own message.
void answerPing(Exchange& exchange, int channel, const std::string& content) {
  exchange.send(ChatPush{.channel = channel,
                         .playerId = kServiceId,
                         .playerName = "~",
                         .msgTime = exchange.now(),
                         .content = "@#@pong=" + content.substr(kPing.size())});
}

// The world's messages go to everyone online, the clan's to its members; never back to the sender.
void onChat(Exchange& exchange, const ChatRequest& request) {
  checkContent(request.content);
  refuseUnless(request.channel == GLOBAL_CHAT || request.channel == CLAN_CHAT, "a chat of no channel");
  const int senderId = exchange.player().id;
  ClanStore clans(exchange.store().database());
  const std::optional<int> clanId = clans.clanOf(senderId);
  refuseUnless(request.channel == GLOBAL_CHAT || clanId, "clan chat without a clan");
  if (request.content.starts_with(kPing)) return answerPing(exchange, request.channel, request.content);

  const auto told = std::make_shared<const Packet>(encode(pushFrom(exchange, request.channel, request.content)));
  if (request.channel == GLOBAL_CHAT) {
    keepChat(exchange.store().database(), {GLOBAL_CHAT, 0}, *told);
    for (const int playerId : exchange.onlinePlayers()) {
      if (playerId != senderId) exchange.tell(playerId, told);
    }
    return countTask(exchange.player(), request.content.starts_with(kVoiceMark) ? kWorldVoiceTask : kWorldChatTask);
  }
  keepChat(exchange.store().database(), {CLAN_CHAT, *clanId}, *told);
  for (const int member : clans.members(*clanId)) {
    if (member != senderId && exchange.isOnline(member)) exchange.tell(member, told);
  }
}

friendData senderOf(const Player& sender, bool online) {
  return friendData{.playerId = sender.id,
                    .playerName = sender.profile.name,
                    .playerLevel = sender.level,
                    .playerCups = sender.cups,
                    .isOnline = online ? 1 : 0,
                    .photo = photoOf(sender)};
}

void onPrivateChat(Exchange& exchange, const PrivateChatRequest& request) {
  checkContent(request.content);
  const Player& sender = exchange.player();
  refuseUnless(request.playerId != sender.id, "a private message to oneself");
  // The rankings and the chat show the made-up residents as players, and their actions offer a chat; what they are
  // told goes nowhere, as the sender's client shows it already.
  if (robotResident(request.playerId)) return;
  refuseUnless(exchange.findPlayer(request.playerId) != nullptr, "a private message to nobody");
  const PrivateChatPush push{{{request.content, exchange.now(), senderOf(sender, true), sender.vipLevel}}};
  const Packet told = encode(push);
  keepChat(exchange.store().database(), {PRIVATE_CHAT, request.playerId}, told);
  exchange.tell(request.playerId, told);
}

}  // namespace

namespace {

// What a resident said reads in the player's own edition, beside the resident as it is now: a store from before kept
// its words without a portrait.
Packet inPlayersWords(Packet packet) {
  if (packet.id != ChatPush::kId) return packet;
  std::optional<ChatPush> push = decode<ChatPush>(packet.body);
  if (!push || push->channel != GLOBAL_CHAT || !isRobot(push->playerId)) return packet;
  const std::optional<ChatPush> now = residentSays(push->playerId, push->msgTime, residentWords(push->content));
  return now ? encode(*now) : packet;
}

}  // namespace

void pushChatHistory(Exchange& exchange) {
  std::vector<ChatScope> scopes{{GLOBAL_CHAT, 0}, {PRIVATE_CHAT, exchange.player().id}};
  if (const std::optional<int> clanId = ClanStore(exchange.store().database()).clanOf(exchange.player().id)) {
    scopes.push_back({CLAN_CHAT, *clanId});
  }
  for (const ChatScope scope : scopes) {
    for (Packet& packet : chatHistory(exchange.store().database(), scope)) {
      exchange.send(inPlayersWords(std::move(packet)));
    }
  }
}

void addChatRoutes(Routes& routes) {
  routes.on(onChat);
  routes.on(onPrivateChat);
}

}  // namespace stockade::server
