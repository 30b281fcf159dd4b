// The four rankings, kept until they expire. Here ranks count from 1, and `trends` is negative for a fall.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "foundation/constants/rankings.h"
#include "protocol/ranking/ranking_packets.h"
#include "session/list_cache.h"
#include "session/state.h"

namespace stockade {

enum class Ranking { kTrophies, kPlunder, kPower, kClans };

// The rank of the player's own row in a trophy ranking that does not list them.
inline constexpr int kUnranked = -1;

class RankingListener {
 public:
  virtual ~RankingListener() = default;
  // Its cache has been filled anew.
  virtual void onRanking(Ranking ranking) = 0;
};

// What is left of a ranking's week, as its banner shows it: whole days, and hours with the minutes dropped.
struct WeekLeft {
  int days = 0;
  int hours = 0;

  bool operator==(const WeekLeft&) const = default;
};

// Until the week ends on `endDay` at `endHour`. From that hour on the end day itself, the next week counts.
WeekLeft rankingEndsIn(std::int64_t now, int endDay, int endHour);
// The clan ranking counts the days left of the week, Sunday included, and the hours left of the day.
WeekLeft clanRankingEndsIn(std::int64_t now);

namespace global {

// The player's own row, then all rows.
inline auto& playerRankData = perAccount<listCache<RankedPlayer>>();
// The head is the player's own rank, or 0. Two rules meet here: a login empties every list, but the plunder ranking
// keeps its rows until they expire. It outlives a login only for the player it was asked for, where both can hold:
// kept across another player's login, it would show them the previous player's rank as their own.
inline auto& g_pillageRankData = perPlayer<HeadedCache<RankedPlayer, int>>();
inline auto& swordRankData = perAccount<HeadedCache<RankedPlayer, int>>();
// The head stands for the banner. The own clan, if it is listed, comes first, and again in its place among the top 20.
inline auto& clanRankData = perAccount<HeadedCache<RankedClan, std::monostate>>();

// Takes the row of the clan that the player has left from the front of the clan ranking.
void leaveClanUpdateRankData();

}  // namespace global

namespace gamesvr {

Packet packGetPlayerRank();
Packet packGetRobRank();
Packet packGetSwordRank();
Packet packGetClanRank();

// Whether the first three of the sorted rows are ranked 1 to 3. If not, it is reported under the label.
bool isStartTopThree(std::span<const RankedPlayer> rows, std::string_view label);

}  // namespace gamesvr
}  // namespace stockade
