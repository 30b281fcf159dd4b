// The rankings of players and clans.
#pragma once

#include <string>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

// The `change` of a row that went down; its `trends` travels positive all the same.
inline constexpr int kRankFell = 2;

struct RankedPlayer {
  int playerId = 0;
  std::string playerName;
  int playerLevel = 0;
  int playerCups = 0;  // In the trophy ranking.
  int vipLevel = 0;    // These two in the plunder ranking.
  int robGold = 0;
  int swordNum = 0;  // These two in the power ranking.
  int callNum = 0;
  int clanId = 0;
  int clanIcon = 0;
  std::string clanName;
  int change = 0;
  int trends = 0;  // Places moved.
  int rank = 0;    // From 0 on the wire.

  void layout(auto& wire, PacketId ranking) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i8(playerLevel);
    if (ranking == S2C_GET_PLAYER_RANK) {
      wire.i32(playerCups);
    } else if (ranking == S2C_GET_ROB_RANK) {
      wire.i16(vipLevel);
      wire.i32(robGold);
    } else {
      wire.i32(swordNum);
      wire.i32(callNum);
    }
    wire.i32(clanId);
    wire.i8(clanIcon);
    wire.str(clanName);
    wire.i8(change);
    wire.i16(trends);
    wire.i32(rank);
  }
};

template <PacketId Id>
struct PlayerRankingReply {
  static constexpr PacketId kId = Id;
  int result = 0;
  std::vector<RankedPlayer> rows;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_GET_RANK_SUCC) return;
    wire.list16(rows, [&](RankedPlayer& row) { row.layout(wire, Id); });
  }
};

using PlayerRankRequest = EmptyPacket<C2S_GET_PLAYER_RANK>;
using PlayerRankReply = PlayerRankingReply<S2C_GET_PLAYER_RANK>;
using RobRankRequest = EmptyPacket<C2S_GET_ROB_RANK>;
using RobRankReply = PlayerRankingReply<S2C_GET_ROB_RANK>;
using SwordRankRequest = EmptyPacket<C2S_GET_SWORD_RANK>;
using SwordRankReply = PlayerRankingReply<S2C_GET_SWORD_RANK>;

struct RankedClan {
  int clanId = 0;
  std::string clanName;
  int clanIcon = 0;
  int clanCups = 0;
  int members = 0;
  int change = 0;
  int trends = 0;
  int rank = 0;  // From 0 on the wire.

  void layout(auto& wire) {
    wire.i32(clanId);
    wire.str(clanName);
    wire.i8(clanIcon);
    wire.i32(clanCups);
    wire.i8(members);
    wire.i8(change);
    wire.i16(trends);
    wire.i32(rank);
  }
};

using ClanRankRequest = EmptyPacket<C2S_GET_CLAN_RANK>;

struct ClanRankReply {
  static constexpr PacketId kId = S2C_GET_CLAN_RANK;
  int result = 0;
  std::vector<RankedClan> rows;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_GET_RANK_SUCC) return;
    wire.list16(rows);
  }
};

}  // namespace stockade
