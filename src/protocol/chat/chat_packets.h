// World, clan and private chat.
#pragma once

#include <string>
#include <vector>

#include "protocol/friends/friend_data.h"
#include "protocol/photo_info.h"
#include "protocol/wire.h"

namespace stockade {

enum ChatChannel : int { GLOBAL_CHAT = 0, CLAN_CHAT = 1, PRIVATE_CHAT = 2 };

struct ChatRequest {
  static constexpr PacketId kId = C2S_CHAT;
  int channel = 0;  // The world or the clan.
  std::string content;

  void layout(auto& wire) {
    wire.i8(channel);
    wire.str(content);
  }
};

// For a channel other than the world and the clan nothing follows.
struct ChatPush {
  static constexpr PacketId kId = S2C_CHAT;
  int channel = 0;
  int playerId = 0;
  int playerLevel = 0;
  int playerVipLevel = 0;
  std::string playerName;
  int clanId = 0;  // These three in the world channel.
  std::string clanName;
  int clanIcon = 0;
  int position = 0;  // In the clan channel: 1 for the leader.
  int msgTime = 0;
  std::string content;
  tPhotoInfo photo;

  void layout(auto& wire) {
    wire.i8(channel);
    if (channel != GLOBAL_CHAT && channel != CLAN_CHAT) return;
    wire.i32(playerId);
    wire.i8(playerLevel);
    wire.i8(playerVipLevel);
    wire.str(playerName);
    if (channel == GLOBAL_CHAT) {
      wire.i32(clanId);
      wire.str(clanName);
      wire.i8(clanIcon);
    } else {
      wire.i8(position);
    }
    wire.i32(msgTime);
    wire.str(content);
    wire.record(photo);
  }
};

struct PrivateChatRequest {
  static constexpr PacketId kId = C2S_FRIEND_CHAT;
  int playerId = 0;
  std::string content;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(content);
  }
};

struct PrivateMessage {
  std::string content;
  int msgTime = 0;
  friendData sender;
  int playerVipLevel = 0;

  void layout(auto& wire) {
    wire.str(content);
    wire.i32(msgTime);
    wire.record(sender);
    wire.i8(playerVipLevel);
  }
};

struct PrivateChatPush {
  static constexpr PacketId kId = S2C_FRIEND_CHAT;
  std::vector<PrivateMessage> messages;

  void layout(auto& wire) { wire.list8(messages); }
};

struct WorldNoticePush {
  static constexpr PacketId kId = S2C_WORLD_NOTICE;
  int msgTime = 0;
  std::string content;

  void layout(auto& wire) {
    wire.i32(msgTime);
    wire.str(content);
  }
};

}  // namespace stockade
