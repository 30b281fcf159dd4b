// The notice board's messages about friends: who helped, and who has added the player. The server sends each once,
// and the player's store keeps them.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/friends/friend_packets.h"
#include "protocol/friends/help_packets.h"
#include "session/state.h"

namespace stockade {

class FriendMessageListener {
 public:
  virtual ~FriendMessageListener() = default;
  // The invitations that were asked for have arrived.
  virtual void setFriendNoticeData() = 0;
};

namespace global {

// Both oldest first.
inline auto& g_FriendHelpMsgList = perAccount<std::vector<FriendHelpMsg>>();
inline auto& g_FriendInviteMsgList = perAccount<std::vector<FriendInviteMsg>>();

inline auto& LastReadFriendMsgTime = perAccount<std::int64_t>();
// Help messages newer than that.
inline int& notReadFriendMsgCount = perAccount(0);

}  // namespace global

namespace friends {

// Each joins its list with the stored one, and stores what is new.
void updateFriendHelpMsgLocalStroage();
void updateFriendInviteMsgLocalStroage();

void markHelpMessagesRead();

}  // namespace friends

namespace gamesvr {

Packet packGetFriendInviteMsgList();
// Adds everybody who has added the player.
Packet packAddFriendsFromMsg();

}  // namespace gamesvr
}  // namespace stockade
