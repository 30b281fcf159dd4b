// Invitation codes and their rewards. In every reply here 0 is success.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

using InvitationDataRequest = EmptyPacket<C2S_INVITATION_DATA>;

struct FriendRebate {
  std::string playerName;
  int gemCount = 0;

  void layout(auto& wire) {
    wire.str(playerName);
    wire.i32(gemCount);
  }
};

// The rewards for invited players who reached a level.
struct InviteeLevelAwards {
  int level = 0;
  int hasGotCount = 0;
  int canGetCount = 0;

  void layout(auto& wire) {
    wire.i8(level);
    wire.i8(hasGotCount);
    wire.i8(canGetCount);
  }
};

struct InvitationDataReply {
  static constexpr PacketId kId = S2C_INVITATION_DATA;
  int invitedCount = 0;
  std::string inviteCode;
  int friendsRebatsGems = 0;  // Waiting to be taken.
  std::vector<FriendRebate> rebates;
  std::vector<InviteeLevelAwards> levelAwards;
  int highestInvitedLevel = 0;
  std::string beInvitedCode;  // The code that the player entered, if any.
  int isGetBeInvitedReward = 0;
  std::vector<int> claimableCounts;  // Numbers of invited players whose reward can be taken.

  // The level awards travel without a count: there is one for each row of their table.
  void layout(auto& wire, std::size_t levelRows) {
    wire.i16(invitedCount);
    wire.str(inviteCode);
    wire.i32(friendsRebatsGems);
    wire.list8(rebates);
    wire.items(levelAwards, levelRows);
    wire.i8(highestInvitedLevel);
    wire.str(beInvitedCode);
    wire.i8(isGetBeInvitedReward);
    wire.list8(claimableCounts, [&](int& count) { wire.i32(count); });
  }
};

struct FillInvitationCodeRequest {
  static constexpr PacketId kId = C2S_FILL_INVITATION_CODE;
  std::string code;

  void layout(auto& wire) { wire.str(code); }
};

using FillInvitationCodeReply = ResultReply<S2C_FILL_INVITATION_CODE>;

// Somebody has entered the player's code.
struct InvitationSuccPush {
  static constexpr PacketId kId = S2C_INVITATION_SUCC;
  std::string playerName;

  void layout(auto& wire) { wire.str(playerName); }
};

struct InvitationRewardRequest {
  static constexpr PacketId kId = C2S_GET_INVITATION_REWARD;
  int inviteeCount = 0;

  void layout(auto& wire) { wire.i8(inviteeCount); }
};

struct InvitationRewardReply {
  static constexpr PacketId kId = S2C_GET_INVITATION_REWARD;
  int result = 0;
  int inviteeCount = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(inviteeCount);
  }
};

struct InviteeLevelRewardRequest {
  static constexpr PacketId kId = C2S_GET_INVITEE_LEVELUP_REWARD;
  int level = 0;

  void layout(auto& wire) { wire.i8(level); }
};

struct InviteeLevelRewardReply {
  static constexpr PacketId kId = S2C_GET_INVITEE_LEVELUP_REWARD;
  int result = 0;
  int level = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i8(level);
  }
};

using BeInvitedRewardRequest = EmptyPacket<C2S_GET_BE_INVITED_REWARD>;
using BeInvitedRewardReply = ResultReply<S2C_GET_BE_INVITED_REWARD>;

struct FriendRebateRequest {
  static constexpr PacketId kId = C2S_GET_FRIEND_REBATE;
  int gems = 0;

  void layout(auto& wire) { wire.i32(gems); }
};

struct FriendRebateReply {
  static constexpr PacketId kId = S2C_GET_FRIEND_REBATE;
  int result = 0;
  int gems = 0;  // The player's total after the claim.

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(gems);
  }
};

}  // namespace stockade
