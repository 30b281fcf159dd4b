/*
 * Turns chat pushes from the server into chatData records and hands them to the registered
 * ChatListener objects, and encodes the player's outgoing words as packets. addChatHandlers ties
 * the three push handlers to a table, and from then on each push is converted and passed on within
 * its handler. Player messages go through setContent, which tells voice from text, and are then
 * offered to both the chat list and the ticker; server notices skip both setContent and the
 * ticker. Nothing is kept here between pushes.
 */
#include "session/chat/chat.h"

#include "config/text.h"
#include "foundation/platform_facts.h"
#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "session/chat/chat_ping.h"
#include "session/chat/voice.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade {
namespace {

// A message is shown up to so many characters: no server passes on more bytes, so only a broken one is cut short.
constexpr std::size_t kLongestShownMessage = 400;

}  // namespace

// The marker may stand anywhere, and what precedes it is dropped. In "<VoiceChatSec=7#>ab" the 14
// characters of the opening go first, leaving "7#>ab"; the closing is then found at 1, so the
// seconds are "7" and the name starts at 3, "ab".
std::optional<VoiceContent> parseVoiceContent(std::string_view content) {
  constexpr std::string_view kOpening = "<VoiceChatSec=";
  constexpr std::string_view kClosing = "#>";
  const std::size_t opening = content.find(kOpening);
  if (opening == content.npos) return std::nullopt;
  content.remove_prefix(opening + kOpening.size());
  const std::size_t closing = content.find(kClosing);
  if (closing == content.npos) return std::nullopt;

  const std::optional<int> seconds = toInteger(content.substr(0, closing));
  std::string name(content.substr(closing + kClosing.size()));
  // This comes before the name check, so the check judges the name with its slashes gone and the
  // suffix added, which is the name that is returned.
  if (g_is_android) {
    std::erase(name, '/');
    name += voice::kAndroidSuffix;
  }
  // The other phone takes the name as it stands; one that would lead out of the voice folder is no voice file.
  if (!seconds || *seconds < 0 || !isPlainFileName(name)) return std::nullopt;
  return VoiceContent{std::move(name), *seconds};
}

// The voice is set first because the content depends on it. A broken voice marker leaves the voice
// empty and is shown as ordinary text.
void chatData::setContent(const std::string& sent) {
  voice = parseVoiceContent(sent);
  content = voice ? text("ui_chat_t_newVoiceMsg") : tools::shownText(sent, kLongestShownMessage);
}

namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Chat = Listeners<ChatListener>;

void offerToTicker(const chatData& message) {
  if (!global::homeData.isOther) Chat::notify(&ChatListener::showMsgLayer, message);
}

void onGsChat(const ChatPush& push) {
  const bool isWorld = push.channel == GLOBAL_CHAT;
  // The player's own messages were stored when they were sent.
  if ((!isWorld && push.channel != CLAN_CHAT) || push.playerId == g_mainPlayer.playerId_) return;
  // A clan message takes the player's own clan id, which the store later compares with the clan
  // the player is in at that time; a world message keeps the sender's.
  chatData message{.channel = push.channel,
                   .msgTime = push.msgTime,
                   .playerId = push.playerId,
                   .playerName = tools::validUtf8(push.playerName),
                   .playerLevel = push.playerLevel,
                   .playerVipLevel = push.playerVipLevel,
                   .photo = push.photo,
                   .isOnline = isWorld ? 1 : 0,
                   .clanId = isWorld ? push.clanId : g_mainPlayer.clanId_,
                   .clanName = tools::validUtf8(push.clanName),
                   .clanIcon = push.clanIcon,
                   .position = push.position};
  message.setContent(push.content);
  // Must follow setContent, which would overwrite the measured time, and precede both
  // notifications, so that list and ticker show the same text.
  UnPackPing(message.content);
  offerToTicker(message);
  Chat::notify(&ChatListener::recvChatMsg, message);
}

// isPrivate and the addressee's fields keep their defaults: the store sets the flag itself, and
// the addressee is named only on the player's own messages.
chatData chatDataOf(const PrivateMessage& received) {
  const friendData& sender = received.sender;
  chatData message{.channel = PRIVATE_CHAT,
                   .msgTime = received.msgTime,
                   .playerId = sender.playerId,
                   .playerName = tools::validUtf8(sender.playerName),
                   .playerLevel = sender.playerLevel,
                   .playerVipLevel = received.playerVipLevel,
                   .photo = sender.photo,
                   .isOnline = sender.isOnline,
                   .clanId = sender.clanId,
                   .clanName = tools::validUtf8(sender.clanName),
                   .clanIcon = sender.clanIcon,
                   .position = sender.position,
                   .playerCups = sender.playerCups,
                   .isMutualFriend = sender.isMutualFriend,
                   .friendValue = sender.friendValue,
                   .isCanHelp = sender.isCanHelp};
  message.setContent(received.content);
  return message;
}

void onPrivateChat(const PrivateChatPush& push) {
  for (const PrivateMessage& received : push.messages) {
    const chatData message = chatDataOf(received);
    Chat::notify(&ChatListener::recvChatMsg, message);
    offerToTicker(message);
  }
}

void onWorldNotice(const WorldNoticePush& push) {
  // The channel stays at its default, so a notice joins the world list. Its text is set directly,
  // so a voice marker in it remains text.
  Chat::notify(&ChatListener::recvChatMsg, chatData{.msgType = SYS_MSG,
                                                    .msgSubClass = MSG_SUB_CLASS_1,
                                                    .msgTime = push.msgTime,
                                                    .content = tools::shownText(push.content, kLongestShownMessage),
                                                    .isSystem = true,
                                                    .playerName = text("ui_chat_node_t_system")});
}

}  // namespace

// Only builds the packet. The player's own copy has to be stored separately, since onGsChat drops
// messages bearing the player's id.
Packet packChatData(int channel, const std::string& content) { return encode(ChatRequest{channel, content}); }
Packet packPrivateChat(int playerId, const std::string& content) {
  return encode(PrivateChatRequest{playerId, content});
}

void addChatHandlers(HandlerTable& table) {
  table.on(onGsChat);
  table.on(onPrivateChat);
  table.on(onWorldNotice);
}

}  // namespace gamesvr
}  // namespace stockade
