// The friend list, and finding, adding and removing friends.
#pragma once

#include <string>
#include <vector>

#include "protocol/friends/friend_data.h"
#include "protocol/player_request.h"
#include "protocol/wire.h"

namespace stockade {

using AddFriendRequest = PlayerRequest<C2S_ADD_FRIEND>;

enum AddFriendResult : int {
  ADD_FRIEND_DONE = 0,
  ADD_FRIEND_NO_SUCH_PLAYER = 1,
  ADD_FRIEND_LIMIT = 2,
  ADD_FRIEND_ALREADY = 3,
  ADD_FRIEND_SELF = 4,
};

struct AddFriendReply {
  static constexpr PacketId kId = S2C_ADD_FRIEND;
  int result = 0;
  int playerId = 0;
  int isCanHelp = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(playerId);
    wire.i8(isCanHelp);
  }
};

using DelFriendRequest = PlayerRequest<C2S_DEL_FRIEND>;

enum DelFriendResult : int { DEL_FRIEND_DONE = 0, DEL_FRIEND_NOT_FRIEND = 1 };

struct DelFriendReply {
  static constexpr PacketId kId = S2C_DEL_FRIEND;
  int result = 0;
  int playerId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(playerId);
  }
};

using FriendListRequest = EmptyPacket<C2S_GET_FRIEND_LIST>;

struct FriendListReply {
  static constexpr PacketId kId = S2C_GET_FRIEND_LIST;
  std::vector<friendData> friends;

  void layout(auto& wire) { wire.list8(friends); }
};

using RecommendFriendsRequest = EmptyPacket<C2S_GET_RECOMMEND_FRIENDS>;

struct RecommendFriendsReply {
  static constexpr PacketId kId = S2C_GET_RECOMMEND_FRIENDS;
  std::vector<friendData> players;

  void layout(auto& wire) {
    wire.list16(players, [&](friendData& player) { player.strangerLayout(wire); });
  }
};

struct SearchFriendRequest {
  static constexpr PacketId kId = C2S_SEARCH_FRIEND;
  std::string text;

  void layout(auto& wire) { wire.str(text); }
};

struct SearchFriendReply {
  static constexpr PacketId kId = S2C_SEARCH_FRIEND;
  std::vector<friendData> players;

  void layout(auto& wire) { wire.list8(players); }
};

using SearchFriendErrorReply = ResultReply<S2C_SEARCH_FRIEND_ERROR>;

// Somebody has added the player as a friend.
struct FriendInviteMsg {
  int playerId = 0;
  std::string playerName;
  int timestamp = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i32(timestamp);
  }
};

using FriendInvitesRequest = EmptyPacket<C2S_GET_FRIEND_INVITE_MSG_LIST>;

struct FriendInvitesReply {
  static constexpr PacketId kId = S2C_GET_FRIEND_INVITE_MSG_LIST;
  std::vector<FriendInviteMsg> messages;

  void layout(auto& wire) { wire.list16(messages); }
};

using AddFriendsFromMsgRequest = EmptyPacket<C2S_ADD_FRIENDS_FROM_MSG>;

struct AddFriendsFromMsgReply {
  static constexpr PacketId kId = S2C_ADD_FRIENDS_FROM_MSG;
  int result = 0;
  int addNum = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i16(addNum);
  }
};

}  // namespace stockade
