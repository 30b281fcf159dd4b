// The arena's ladder, logs, rankings and shop. The replies that carry a battle are with the other battles'.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol/photo_info.h"
#include "protocol/wire.h"

namespace stockade {

// One opponent as the ladder shows it. ArenaInfoReply and ArenaTopFiveReply both use this layout,
// so a change to it changes both packets.
struct ArenaRival {
  int playerId = 0;
  int playerLevel = 0;
  int swordNum = 0;  // Power.
  int heroType = 0;  // The unit type minus kArenaHeroTypeBase.
  int rank = 0;      // 0 for none.
  std::string playerName;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i16(playerLevel);
    wire.i32(swordNum);
    wire.i8(heroType);
    wire.i16(rank);
    wire.str(playerName);
  }
};

// Added back to a heroType to get the unit type: 2 on the wire is unit type 43. A type below 41
// would come out negative.
inline constexpr int kArenaHeroTypeBase = 41;

// Which side the player is on whose log holds an entry.
enum ArenaLogSide : int { ARENA_SOURCE_CHALLENGED = 0, ARENA_SOURCE_DEFENDED = 1 };
// Gives the direction only; ArenaLogLine::places has the distance. A lower rank is better, so a
// fall of 3 places takes rank 5 to rank 8.
enum ArenaRankChange : int { ARENA_RANK_ROSE = 0, ARENA_RANK_FELL = 1, ARENA_RANK_KEPT = 2 };

// Describes a fight from the source's side: sourceLost and battleType speak of the source, and the
// other player's part is the reverse.
struct ArenaLogLine {
  int time = 0;
  int sourceId = 0;
  std::string sourceName;
  int battleType = 0;  // An ArenaLogSide.
  int otherId = 0;
  std::string otherName;
  int sourceLost = 0;  // 1 when the other player won.
  int rankChange = 0;  // An ArenaRankChange.
  int places = 0;
  int challengeIndex = 0;  // The key of its replay.

  void layout(auto& wire) {
    wire.i32(time);
    wire.i32(sourceId);
    wire.str(sourceName);
    wire.i8(battleType);
    // Any value but the two sides, such as 2, makes this condition false. A new ArenaLogSide has
    // to be added here as well.
    wire.check(battleType == ARENA_SOURCE_CHALLENGED || battleType == ARENA_SOURCE_DEFENDED);
    wire.i32(otherId);
    wire.str(otherName);
    wire.i8(sourceLost);
    wire.i8(rankChange);
    wire.i16(places);
    wire.i32(challengeIndex);
  }
};

using ArenaInfoRequest = EmptyPacket<C2S_GET_ARENA_BATTLE_INFO>;

// Answers in place of the arena's state until the player has been assessed.
using ArenaNoInfoReply = EmptyPacket<S2C_GET_ARENA_BATTLE_NO_INFO>;

// The state of the arena once the player has been assessed; before that, ArenaNoInfoReply comes
// under its own id, so there is no result field to test here.
struct ArenaInfoReply {
  static constexpr PacketId kId = S2C_GET_ARENA_BATTLE_INFO;
  int freeTimes = 0;
  int purchasesNumberToday = 0;
  int score = 0;
  // A span and not a point in time, so it is only right at the moment the reply arrives and has to
  // be counted down from there.
  int challengeCoolingTime = 0;  // Seconds left.
  std::vector<ArenaRival> rivals;
  std::vector<ArenaLogLine> log;
  std::map<int, int> exchanges;  // By item; 1 once exchanged.

  void layout(auto& wire) {
    wire.i8(freeTimes);
    wire.i32(purchasesNumberToday);
    wire.i32(score);
    wire.i32(challengeCoolingTime);
    wire.list8(rivals);
    wire.list8(log);
    // Each pair is two bytes, the item and its state. An item that is missing from the map has no
    // state, which differs from one listed with 0.
    wire.map8(exchanges, [&](int& item, int& state) {
      wire.i8(item);
      wire.i8(state);
    });
  }
};

using ArenaTopFiveRequest = EmptyPacket<C2S_GET_TOP_FIVE_ARENA_PLAYER>;

// Uses the same two lists as ArenaInfoReply but none of the player's own counters, so it must not
// be used to reset them.
struct ArenaTopFiveReply {
  static constexpr PacketId kId = S2C_GET_TOP_FIVE_ARENA_PLAYER;
  std::vector<ArenaRival> rivals;
  std::vector<ArenaLogLine> log;

  void layout(auto& wire) {
    wire.list8(rivals);
    wire.list8(log);
  }
};

// The arena ranking and the score ranking ask alike and differ only in their packet id.
template <PacketId Id>
struct ArenaPageRequest {
  static constexpr PacketId kId = Id;
  int page = 0;  // From 1.

  void layout(auto& wire) { wire.i16(page); }
};

// Unlike ArenaRival, this row has credits and a photo in place of power and hero.
struct ArenaRankedPlayer {
  int playerId = 0;
  int playerLevel = 0;
  int arenaCredits = 0;
  int rank = 0;  // From 1.
  std::string playerName;
  tPhotoInfo photo;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i16(playerLevel);
    wire.i32(arenaCredits);
    wire.i16(rank);
    wire.str(playerName);
    wire.record(photo);
  }
};

// Each row brings its own rank, so no rank has to be worked out from the page number and the row's
// position.
template <PacketId Id>
struct ArenaPageReply {
  static constexpr PacketId kId = Id;
  int page = 0;
  int sumPage = 0;
  std::vector<ArenaRankedPlayer> rows;

  void layout(auto& wire) {
    wire.i16(page);
    wire.i16(sumPage);
    wire.list16(rows);
  }
};

using ArenaRankPageRequest = ArenaPageRequest<C2S_GET_ARENA_RANK_PLAYER>;
using ArenaRankPageReply = ArenaPageReply<S2C_GET_ARENA_RANK_PLAYER>;
using ScoreRankPageRequest = ArenaPageRequest<C2S_GET_SCORE_RANK_PLAYER>;
using ScoreRankPageReply = ArenaPageReply<S2C_GET_SCORE_RANK_PLAYER>;

// The examiner is beaten; there is no reply.
using FinishNpcChallengeRequest = EmptyPacket<C2S_FINISH_NPC_CHALLENGE>;

// The rank goes along with the id, in four bytes here although ArenaRival holds it in two.
struct ArenaBattleRequest {
  static constexpr PacketId kId = C2S_REQUEST_ARENA_BATTLE;
  int playerId = 0;
  int rank = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i32(rank);
  }
};

// The index is the challengeIndex of a log line. The two ids are not interchangeable: the
// challenger comes first, which for a fight that the log's owner defended is the other player.
struct VideoRequest {
  static constexpr PacketId kId = C2S_GET_VIDEO_REPLY;
  int challengeIndex = 0;
  int challengerId = 0;
  int againstId = 0;

  void layout(auto& wire) {
    wire.i32(challengeIndex);
    wire.i32(challengerId);
    wire.i32(againstId);
  }
};

using BuyChallengeRequest = EmptyPacket<C2S_BUY_CHALLENGE_TIMES>;

// The number of purchases follows a failure too, so it is laid out without looking at the result.
struct BuyChallengeReply {
  static constexpr PacketId kId = S2C_BUY_CHALLENGE_TIMES;
  int result = 0;  // 0 is success.
  int purchasesNumberToday = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(purchasesNumberToday);
  }
};

using ClearChallengeCdRequest = EmptyPacket<C2S_CLEAR_CHALLENGE_CD>;

struct ClearChallengeCdReply {
  static constexpr PacketId kId = S2C_CLEAR_CHALLENGE_CD;
  int result = 0;  // 0 is success.
  int gems = 0;    // Charged.

  void layout(auto& wire) {
    wire.i8(result);
    // A signed byte, so a charge of up to 127 gems fits.
    wire.i8(gems);
  }
};

using YesterdayAwardRequest = EmptyPacket<C2S_GET_YESTERDAY_AWARD>;
using YesterdayAwardReply = ResultReply<S2C_GET_YESTERDAY_AWARD>;

struct ArenaExchangeRequest {
  static constexpr PacketId kId = C2S_ARENA_SCORE_EXCHANGE;
  int itemId = 0;

  void layout(auto& wire) { wire.i8(itemId); }
};

struct ArenaExchangeReply {
  static constexpr PacketId kId = S2C_ARENA_SCORE_EXCHANGE;
  int result = 0;  // 0 is success, 1 to 7 are failures.
  int itemId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    // A refused exchange ends here. itemId then keeps its 0, which is a default and not the item
    // that was asked for.
    if (result != 0) return;
    wire.i8(itemId);
  }
};

using ArenaAttackedPush = EmptyPacket<S2C_TELL_ARENA_BE_ATTACK>;
using ArenaAttackedOfflinePush = EmptyPacket<S2C_OFF_LINE_ARENA_ATTACKED>;

struct ServerTimePush {
  static constexpr PacketId kId = S2C_GET_SERVER_TIME;
  int time = 0;

  void layout(auto& wire) { wire.i32(time); }
};

struct PlayerPowerPush {
  static constexpr PacketId kId = S2C_CHANGE_PLAYER_POWER;
  int power = 0;

  // Four bytes, as wide as swordNum in ArenaRival, which also holds power.
  void layout(auto& wire) { wire.i32(power); }
};

}  // namespace stockade
