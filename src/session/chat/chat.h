// Chat messages on their way from the server to the chat's store, and from the player to the server.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/chat/chat_packets.h"

namespace stockade {

// The kind of a system line, and its one sub-class.
inline constexpr int SYS_MSG = 4;
inline constexpr int MSG_SUB_CLASS_1 = 1;

struct VoiceContent {
  std::string fileName;  // Always a plain file name.
  int seconds = 0;

  bool operator==(const VoiceContent&) const = default;
};

struct chatData {
  int channel = GLOBAL_CHAT;
  // S2C_CHAT, SYS_MSG, S2C_CLAN_REQUEST_SUPPORT, S2C_CLAN_DONATE or FLAG_INVITE_JOIN_CLAN_REQUIRE.
  int msgType = S2C_CHAT;
  // A call for troops read back from the device is offered again only once the server tells it open at the entry.
  bool confirmed = true;
  int msgSubClass = 0;
  int msgTime = 0;
  std::string content;  // Unfiltered.
  std::optional<VoiceContent> voice;
  bool isSystem = false;  // Set only for the server's own notices, whatever name a player takes.

  // The sender; of a donation, the receiver.
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int playerVipLevel = 0;
  tPhotoInfo photo;
  int isOnline = 0;
  std::optional<int> clanId;  // Calls for troops, donations and pleas to join have none.
  std::string clanName;
  int clanIcon = 0;
  int position = 0;  // 1 for the leader.

  // Private messages.
  int playerCups = 0;
  int isMutualFriend = 0;
  int friendValue = 0;
  int isCanHelp = 0;
  bool isPrivate = false;           // Set on the copy in the world channel.
  std::optional<int> realPlayerId;  // These three name the addressee of the player's own.
  std::string realName;
  std::optional<std::string> privateObjName;

  // Calls for troops and donations. Amounts are housing space.
  int requestId = 0;
  int presentAmount = 0;
  int requestAmount = 0;
  int donateCount = 0;
  int myDonateCount = 0;
  int delMark = 0;
  int donatePlayerId = 0;
  std::string donatePlayerName;
  int unit = 0;
  int unitLevel = 0;
  int addAmount = 0;
  int nodeIndex = 0;  // The row whose donate button was pressed.

  // Sets the content, or the voice and the text that stands in for it.
  void setContent(const std::string& sent);
};

// The chat's store, and the HUD's ticker.
class ChatListener {
 public:
  virtual ~ChatListener() = default;

  virtual void recvChatMsg(const chatData& /*message*/) {}
  // Another player has written something, and no foreign village is shown. The ticker may show it.
  virtual void showMsgLayer(const chatData& /*message*/) {}

  virtual void onJoinClan() {}
  virtual void onLeaveClan() {}
  // An entry of global::AllClanMemberState has changed.
  virtual void reloadClanTableView() {}
};

// Reads "<VoiceChatSec=7#>name". Absent for any other text, and for a name that could lead out of its folder.
std::optional<VoiceContent> parseVoiceContent(std::string_view content);

namespace gamesvr {

// For the world or the clan.
Packet packChatData(int channel, const std::string& content);
Packet packPrivateChat(int playerId, const std::string& content);

}  // namespace gamesvr
}  // namespace stockade
