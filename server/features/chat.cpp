// The chat relay: world chat to everyone online, private chat to its addressee, and the newest messages of each kept
// for those who come later.
#include <string_view>

#include "protocol/chat/chat_packets.h"
#include "server/features/features.h"
#include "server/player/records.h"
#include "server/store/chat_store.h"

namespace stockade::server {
namespace {

// A typed message is held to 100 bytes by the client; a voice message names its file as well.
constexpr std::size_t kLongestContent = 400;
constexpr std::string_view kPing = "@@ping=";
// The chat service's own id, which no player has.
constexpr int kServiceId = 0;

void checkContent(const std::string& content) {
  refuseUnless(!content.empty() && content.size() <= kLongestContent, "a chat message that is empty or too long");
}

ChatPush pushFrom(const Player& sender, int channel, const std::string& content, int now) {
  return ChatPush{.channel = channel,
                  .playerId = sender.id,
                  .playerLevel = sender.level,
                  .playerVipLevel = sender.vipLevel,
                  .playerName = sender.profile.name,
                  .msgTime = now,
                  .content = content,
                  .photo = photoOf(sender)};
}

// The answer to a ping comes from the service, so that the client does not take it for its own message.
void answerPing(Exchange& exchange, int channel, const std::string& content) {
  exchange.send(ChatPush{.channel = channel,
                         .playerId = kServiceId,
                         .playerName = "~",
                         .msgTime = exchange.now(),
                         .content = "@#@pong=" + content.substr(kPing.size())});
}

void onChat(Exchange& exchange, const ChatRequest& request) {
  checkContent(request.content);
  refuseUnless(request.channel == GLOBAL_CHAT, "clan chat without a clan");
  if (request.content.starts_with(kPing)) return answerPing(exchange, request.channel, request.content);

  const Player& sender = exchange.player();
  const Packet told = encode(pushFrom(sender, request.channel, request.content, exchange.now()));
  keepChat(exchange.store().database(), {GLOBAL_CHAT, 0}, told);
  for (const int playerId : exchange.onlinePlayers()) {
    if (playerId != sender.id) exchange.tell(playerId, told);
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
  refuseUnless(exchange.findPlayer(request.playerId) != nullptr, "a private message to nobody");
  const PrivateChatPush push{{{request.content, exchange.now(), senderOf(sender, true), sender.vipLevel}}};
  const Packet told = encode(push);
  keepChat(exchange.store().database(), {PRIVATE_CHAT, request.playerId}, told);
  exchange.tell(request.playerId, told);
}

}  // namespace

void pushChatHistory(Exchange& exchange) {
  for (const ChatScope scope : {ChatScope{GLOBAL_CHAT, 0}, ChatScope{PRIVATE_CHAT, exchange.player().id}}) {
    for (Packet& packet : chatHistory(exchange.store().database(), scope)) exchange.send(std::move(packet));
  }
}

void addChatRoutes(Routes& routes) {
  routes.on(onChat);
  routes.on(onPrivateChat);
}

}  // namespace stockade::server
