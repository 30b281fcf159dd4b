// The windows of the time-limited activities, and the activities that rank or count something.
#pragma once

#include <string>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

using ActivityTimesRequest = EmptyPacket<C2S_GET_ALLACTIVE_STATUS>;

// Seconds since the epoch. A begin or end of 0 stands for the time in the activity's row.
struct ActivityWindow {
  int activityId = 0;
  int beginTime = 0;
  int endTime = 0;
  int rewardBeginTime = 0;
  int rewardEndTime = 0;

  void layout(auto& wire) {
    wire.skip8();
    wire.i32(activityId);
    wire.i32(beginTime);
    wire.i32(endTime);
    wire.i32(rewardBeginTime);
    wire.i32(rewardEndTime);
  }
};

struct ActivityTimesReply {
  static constexpr PacketId kId = S2C_GET_ALLACTIVE_STATUS;
  std::vector<ActivityWindow> windows;

  void layout(auto& wire) { wire.list16(windows); }
};

// The gems that count for the player in the rich ranking.
struct AccGemPush {
  static constexpr PacketId kId = S2C_SEND_ACC_GEM;
  int gems = 0;

  void layout(auto& wire) { wire.i32(gems); }
};

using RichRankRequest = EmptyPacket<C2S_GET_RICH_RANK>;

struct RichRankRow {
  int playerId = 0;
  std::string playerName;
  int playerAccGem = 0;
  int playerRank = 0;  // From 0 on the wire.

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
    wire.i32(playerAccGem);
    wire.i16(playerRank);
  }
};

struct RichRankReply {
  static constexpr PacketId kId = S2C_GET_RICH_RANK;
  std::vector<RichRankRow> rows;

  // A count of 0 or less is an empty ranking, which still empties the one held.
  void layout(auto& wire) { wire.listS16(rows); }
};

using VictoryCountRequest = EmptyPacket<C2S_GET_VICTORIOUS_COUNT>;

struct VictoryCountReply {
  static constexpr PacketId kId = S2C_GET_VICTORIOUS_COUNT;
  int result = 0;
  int victories = 0;
  std::vector<int> claimed;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.i16(victories);
    wire.list16(claimed, [&](int& id) { wire.i16(id); });
  }
};

struct VictoryRewardRequest {
  static constexpr PacketId kId = C2S_GET_VICTORIOUS_REWARD;
  int rewardId = 0;

  void layout(auto& wire) { wire.i32(rewardId); }
};

// The one result of a VictoryRewardReply that is a success.
inline constexpr int kVictoryRewardGranted = 2;

struct VictoryRewardReply {
  static constexpr PacketId kId = S2C_GET_VICTORIOUS_REWARD;
  int result = 0;
  int rewardId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != kVictoryRewardGranted) return;
    wire.i32(rewardId);
  }
};

struct ExpeditionProgress {
  int gateNum = 0;  // Gates passed.
  int passTime = 0;

  void layout(auto& wire) {
    wire.i8(gateNum);
    wire.i32(passTime);
  }
};

struct ExpeditionRankRow {
  int playerId = 0;
  int playerRank = 0;  // From 1.
  std::string playerName;
  ExpeditionProgress progress;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i8(playerRank);
    wire.str(playerName);
    wire.record(progress);
  }
};

using ExpeditionRankRequest = EmptyPacket<C2S_EXPEDITONARY_PLAYERS_RANK>;

struct ExpeditionRankReply {
  static constexpr PacketId kId = S2C_EXPEDITONARY_PLAYERS_RANK;
  int result = 0;
  std::vector<ExpeditionRankRow> rows;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.list16(rows);
  }
};

using ExpeditionInfoRequest = EmptyPacket<C2S_EXPEDITONARY_PLAYER_INFO>;

struct ExpeditionInfoReply {
  static constexpr PacketId kId = S2C_EXPEDITONARY_PLAYER_INFO;
  int result = 0;
  ExpeditionProgress progress;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != 0) return;
    wire.record(progress);
  }
};

using TreasureTimeRequest = EmptyPacket<C2S_GET_TREASURE_TIME>;

struct TreasureTimeReply {
  static constexpr PacketId kId = S2C_GET_TREASURE_TIME;
  int state = 0;  // 1 while the limited-time boxes are on sale.

  void layout(auto& wire) { wire.i8(state); }
};

}  // namespace stockade
