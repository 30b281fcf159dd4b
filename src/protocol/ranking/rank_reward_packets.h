// The weekly rewards of the plunder ranking and the power ranking.
#pragma once

#include <string>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

struct RankWinner {
  int rank = 0;  // From 1.
  int playerId = 0;
  std::string playerName;

  void playerLayout(auto& wire) {
    wire.i32(playerId);
    wire.str(playerName);
  }
};

// Only the plunder ranking tells its failures apart; any other number is a failure too.
enum RankClaimResult : int { RANK_CLAIM_DONE = 0, RANK_CLAIM_ALREADY_TAKEN = 1, RANK_CLAIM_NO_RANK = 2 };
enum RankClaimMode : int { RANK_CLAIM_INTO_BAG = 1, RANK_CLAIM_BY_MAIL = 2 };

using RobRankWinnersRequest = EmptyPacket<C2S_GET_LAST_WEEK_ROB_RANK_REWARD_PLAYERS>;

struct RobRankWinnersReply {
  static constexpr PacketId kId = S2C_GET_LAST_WEEK_ROB_RANK_REWARD_PLAYERS;
  std::vector<RankWinner> winners;

  void layout(auto& wire) {
    wire.list16(winners, [&](RankWinner& winner) {
      wire.i16(winner.rank);
      winner.playerLayout(wire);
    });
  }
};

struct RobRankRewardStatePush {
  static constexpr PacketId kId = S2C_ROB_RANK_REWARD_STATE;
  int rank = 0;   // Last week's; 0 for none.
  int state = 0;  // 1 once the reward is taken.

  void layout(auto& wire) {
    wire.i32(rank);
    wire.i8(state);
  }
};

using RobRankRewardRequest = EmptyPacket<C2S_GET_ROB_RANK_REWARD>;

struct RobRankRewardReply {
  static constexpr PacketId kId = S2C_GET_ROB_RANK_REWARD;
  int result = 0;
  int rank = 0;
  int mode = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(rank);
    wire.i8(mode);
  }
};

using SwordRankWinnersRequest = EmptyPacket<C2S_GET_SWORD_RANK_REWARD_INFO>;

struct SwordRankWinnersReply {
  static constexpr PacketId kId = S2C_GET_SWORD_RANK_REWARD_INFO;
  std::vector<RankWinner> winners;

  void layout(auto& wire) {
    wire.list8(winners, [&](RankWinner& winner) {
      wire.i8(winner.rank);
      winner.playerLayout(wire);
    });
  }
};

struct SwordRankRewardStatePush {
  static constexpr PacketId kId = S2C_HAS_SWORD_RANK_TOP5_REWARD;
  int rank = 0;   // 0 for none.
  int state = 0;  // 1 while a reward is waiting.

  void layout(auto& wire) {
    wire.i8(rank);
    wire.i8(state);
  }
};

using SwordRankRewardRequest = EmptyPacket<C2S_GET_SWORD_RANK_REWARD>;

struct SwordRankRewardReply {
  static constexpr PacketId kId = S2C_GET_SWORD_RANK_REWARD;
  int result = 0;
  int rank = 0;
  int mode = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i8(rank);
    wire.i8(mode);
  }
};

}  // namespace stockade
