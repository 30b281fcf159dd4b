// Founding, finding, joining and leaving clans.
#pragma once

#include <string>
#include <vector>

#include "protocol/clan/clan_data.h"
#include "protocol/player_request.h"
#include "protocol/wire.h"

namespace stockade {

struct CreateClanRequest {
  static constexpr PacketId kId = C2S_CLAN_CREATE;
  std::string clanName;
  ClanSettings settings;

  void layout(auto& wire) {
    wire.str(clanName);
    wire.record(settings);
  }
};

struct CreateClanReply {
  static constexpr PacketId kId = S2C_CLAN_CREATE;
  int result = 0;
  int clanId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_CREATE_CLAN_SUCC) return;
    wire.i32(clanId);
  }
};

struct ModifyClanRequest {
  static constexpr PacketId kId = C2S_CLAN_MODIFY;
  ClanSettings settings;

  void layout(auto& wire) { wire.record(settings); }
};

using ModifyClanReply = ResultReply<S2C_CLAN_MODIFY>;
using ClanListRequest = EmptyPacket<C2S_CLAN_REQUEST_CLAN_LIST>;

struct ClanListReply {
  static constexpr PacketId kId = S2C_CLAN_REQUEST_CLAN_LIST;
  std::vector<ClanSummary> clans;

  void layout(auto& wire) { wire.list8(clans); }
};

struct ClanSearchRequest {
  static constexpr PacketId kId = C2S_CLAN_SEARCH;
  std::string text;

  void layout(auto& wire) { wire.str(text); }
};

struct ClanSearchReply {
  static constexpr PacketId kId = S2C_CLAN_SEARCH;
  std::vector<ClanDetails> clans;

  void layout(auto& wire) { wire.list8(clans); }
};

template <PacketId Id>
struct ClanIdRequest {
  static constexpr PacketId kId = Id;
  int clanId = 0;

  void layout(auto& wire) { wire.i32(clanId); }
};

template <PacketId Id>
struct ClanViewReply {
  static constexpr PacketId kId = Id;
  ClanDetails clan;

  void layout(auto& wire) { wire.record(clan); }
};

using ViewClanRequest = ClanIdRequest<C2S_CLAN_VIEW_CLAN>;
using ViewClanReply = ClanViewReply<S2C_CLAN_VIEW_CLAN>;
using MyClanRequest = EmptyPacket<C2S_CLAN_INFO>;
using MyClanReply = ClanViewReply<S2C_CLAN_INFO>;
using JoinClanRequest = ClanIdRequest<C2S_CLAN_JOIN>;

enum ClanChangeKind : int { CLAN_CHANGE_JOINED = 0, CLAN_CHANGE_LEFT = 1, CLAN_CHANGE_KICKED = 2 };

struct ClanChange {
  int flag = 0;  // A ClanChangeKind.
  int clanId = 0;
  std::string clanName;
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int position = 0;  // 1 for the leader.
  int msgTime = 0;
  int playerCups = 0;

  void layout(auto& wire) {
    wire.i8(flag);
    wire.i32(clanId);
    wire.str(clanName);
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
    wire.i8(position);
    wire.i32(msgTime);
    wire.i32(playerCups);
  }
};

// The answer to a join, and the news of every join, leave and kick in the player's clan.
struct ClanChangesPush {
  static constexpr PacketId kId = S2C_CLAN_JOIN;
  std::vector<ClanChange> changes;

  void layout(auto& wire) { wire.list16(changes); }
};

using LeaveClanRequest = EmptyPacket<C2S_CLAN_LEAVE>;
using LeaveClanReply = ResultReply<S2C_CLAN_LEAVE>;

// The most characters that a kick's reason may have: the leader's dialog takes no more, and the server lets no more by.
inline constexpr int kKickReasonCharacters = 60;

struct ClanKickOutRequest {
  static constexpr PacketId kId = C2S_CLAN_KICK_OUT;
  int playerId = 0;
  std::string reason;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(reason);
  }
};

// Who sends a kick or an invitation, and for which clan.
struct ClanSender {
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int clanId = 0;
  std::string clanName;
  int clanIcon = 0;

  void playerLayout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
  }

  void layout(auto& wire) {
    playerLayout(wire);
    wire.i32(clanId);
    wire.str(clanName);
    wire.i8(clanIcon);
  }
};

// Goes to the player who was kicked out.
struct ClanKickOutPush {
  static constexpr PacketId kId = S2C_CLAN_KICK_OUT;
  ClanSender sender;
  std::string reason;
  int msgTime = 0;

  void layout(auto& wire) {
    wire.record(sender);
    wire.str(reason);
    wire.i32(msgTime);
  }
};

using ClanInviteRequest = PlayerRequest<C2S_CLAN_INVITE>;

// An invitation (FLAG_INVITE_JOIN_CLAN_INVITE), a plea to be let in (_REQUIRE), or a bare result code.
struct ClanInviteMessage {
  int kind = 0;
  ClanSender sender;  // A plea names no clan.
  int msgTime = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    if (kind == FLAG_INVITE_JOIN_CLAN_INVITE) {
      wire.record(sender);
    } else if (kind == FLAG_INVITE_JOIN_CLAN_REQUIRE) {
      sender.playerLayout(wire);
    } else {
      return;
    }
    wire.i32(msgTime);
  }
};

struct ClanInviteReply {
  static constexpr PacketId kId = S2C_CLAN_INVITE;
  int result = 0;
  std::vector<ClanInviteMessage> messages;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_INVITE_JOIN_CLAN_MSG) return;
    wire.list16(messages);
  }
};

struct ClanAgreeInviteRequest {
  static constexpr PacketId kId = C2S_CLAN_AGREE_INVITE;
  int kind = 0;
  int id = 0;  // The clan's for FLAG_INVITE_JOIN_CLAN_AGREE_INVITE, the player's for _AGREE_REQUIRE.

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i32(id);
  }
};

using ClanAgreeInviteReply = ResultReply<S2C_CLAN_AGREE_INVITE>;
using ClanTransferRequest = PlayerRequest<C2S_CLAN_TRANSFER>;

// Goes to every member on success. The player is the new leader.
struct ClanTransferReply {
  static constexpr PacketId kId = S2C_CLAN_TRANSFER;
  int result = 0;
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int clanId = 0;
  std::string clanName;
  int msgTime = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_TRANSFER_CLAN_SUCC) return;
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
    wire.i32(clanId);
    wire.str(clanName);
    wire.i32(msgTime);
  }
};

struct ClanMemberState {
  int playerId = 0;
  int state = 0;  // 1 while online.

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i8(state);
  }
};

using ClanMemberStatesRequest = EmptyPacket<C2S_CLAN_MEMBER_STATE>;

struct ClanMemberStatesReply {
  static constexpr PacketId kId = S2C_CLAN_MEMBER_STATE;
  std::vector<ClanMemberState> members;

  void layout(auto& wire) { wire.list8(members); }
};

struct ClanMemberStatePush {
  static constexpr PacketId kId = S2C_CHANGE_ONE_CLAN_MEMBER_STATE;
  ClanMemberState member;

  void layout(auto& wire) { wire.record(member); }
};

}  // namespace stockade
