// The notice board's messages about friends: who helped, and who has added the player. The server sends each once,
// and the player's store keeps them.
#pragma once

#include <cstdint>
#include <string>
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
// The invitations are not asked for again before this time, in seconds since the epoch.
inline auto& g_expiretime = perAccount<std::int64_t>();

}  // namespace global

namespace friends {

// Each joins its list with the stored one, and stores what is new.
void updateFriendHelpMsgLocalStroage();
void updateFriendInviteMsgLocalStroage();

void markHelpMessagesRead();

// One line of the board's list of messages.
struct FriendMessageRow {
  int playerId = 0;
  std::string playerName;
  int timestamp = 0;
  std::string info;  // What follows the name.
  bool ishelp = false;
};

// Both lists, newest first. A list that is empty in memory is first joined with the stored one.
std::vector<FriendMessageRow> friendMessageRows();

// Days begin at 00:00 UTC. A stamp from the future is of today.
enum class DayGroup { kToday = 1, kYesterday = 2, kEarlier = 3 };
DayGroup getFlag(std::int64_t stamp, std::int64_t now);

// Asks for the invitations unless they were asked for less than 30 s ago. False when nothing was sent.
bool requestInvitationsIfDue();

}  // namespace friends

namespace gamesvr {

Packet packGetFriendInviteMsgList();
// Adds everybody who has added the player.
Packet packAddFriendsFromMsg();

}  // namespace gamesvr
}  // namespace stockade
