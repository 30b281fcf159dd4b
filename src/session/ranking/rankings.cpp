/*
 * Fills the four ranking caches from the server's replies and works out how much of a ranking's
 * week is left. A granted reply is read row by row, checked for repeated ranks, sorted, given the
 * player's own row, rank or clan, and stored; only then do the listeners hear of it. A refused
 * reply changes nothing. The clan cache is also edited in place when the player leaves a clan.
 */
#include "session/ranking/rankings.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "platform/device/bridge.h"
#include "platform/services/service_urls.h"
#include "protocol/clan/clan_data.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr int kDaysInWeek = 7;
constexpr int kHoursInDay = 24;

// From 1 on Sunday.
int weekday(const std::tm& fields) { return fields.tm_wday + 1; }

// In C++ the remainder takes the sign of the dividend: -3 % 7 is -3, and adding 7 and reducing
// again gives 4.
int nonNegativeMod(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace

WeekLeft rankingEndsIn(std::int64_t now, int endDay, int endHour) {
  const std::tm fields = localTime(now);
  const int w = weekday(fields);
  const int h = fields.tm_hour;
  // With an end on day 1 (Sunday) at 20, a Wednesday at 10 gives (1 - 4) mod 7 = 4 days and 20 -
  // 10 = 10 hours.
  if (h < endHour) return {nonNegativeMod(endDay - w, kDaysInWeek), endHour - h};
  // Past the end hour, one day is given up for hours. With the same end, Wednesday at 21 gives 3
  // days and 23 + 20 - 21 = 22 hours. On the end day at the end hour itself, -1 wraps to 6 days,
  // with 23 hours.
  return {nonNegativeMod(endDay - w - 1, kDaysInWeek), kHoursInDay - 1 + endHour - h};
}

WeekLeft clanRankingEndsIn(std::int64_t now) {
  const std::tm fields = localTime(now);
  // Neither number reaches 0: days run from 7 on Sunday to 1 on Saturday, and hours from 24 at
  // midnight to 1 at 23. Wednesday at 10 gives 4 days and 14 hours.
  return {kDaysInWeek + 1 - weekday(fields), kHoursInDay - fields.tm_hour};
}

void global::leaveClanUpdateRankData() {
  std::vector<RankedClan>& rows = clanRankData.data;
  if (rows.empty()) return;
  // A clan that is ranked first cannot be told from the top row, but then it stands twice. No other rank can: a reply
  // that gives one rank twice is refused.
  if (rows.front().rank != 1 || (rows.size() > 1 && rows[1].clanId == rows.front().clanId)) rows.erase(rows.begin());
  // The count includes the head, which is the banner, so 20 rows left give 21.
  clanRankData.count = static_cast<int>(rows.size()) + 1;
}

namespace gamesvr {
namespace {

using global::g_mainPlayer;

constexpr int kPodium = 3;
constexpr int kListedClanRanks = 20;

void repairBadge(RankedPlayer& row, const std::string& label) {
  // Rows without a clan are left alone, since their icon is not a badge. For the others, an icon
  // outside 1 to kClanIconCount is replaced by 1.
  if (row.clanId <= 0 || (row.clanIcon >= 1 && row.clanIcon <= kClanIconCount)) return;
  // Built before the icon is replaced, so that the report still holds the bad value.
  const std::string report = fmt::format("clanId:{}, clanIcon:{}, clanName:{}, playerName:{}, playerId:{}", row.clanId,
                                         row.clanIcon, row.clanName, row.playerName, row.playerId);
  cclog("{}", report);
  row.clanIcon = 1;
  sendError(report, label);
}

void readRow(RankedPlayer& row, const std::string& label) {
  repairBadge(row, label);
  // The player's own name comes from the local record and not from the row. Either name then goes
  // through fixPlayerName.
  const bool isOwn = row.playerId == g_mainPlayer.playerId_;
  row.playerName = tools::fixPlayerName(isOwn ? g_mainPlayer.playerName_ : row.playerName);
}
void readRow(RankedClan&, const std::string&) {}

// Rows are read in the order they came; a rank that stands twice throws before anything is stored, so the cache
// keeps what it held.
template <class Row>
std::vector<Row> readInOrder(std::vector<Row> rows, const std::string& label, std::string_view sameRankPrefix) {
  // Works on its own copy of the rows, so a throw halfway leaves the caller's reply and the cache
  // as they were.
  std::set<int> seen;
  for (Row& row : rows) {
    readRow(row, label);
    // The server's ranks count from 0, so its 0 becomes 1 here. Everything after this line, the
    // repeat check included, uses the new rank.
    row.rank = saturatedSum(row.rank, 1);
    require(seen.insert(row.rank).second, "{}same rank:{}", sameRankPrefix, row.rank);
    // The row carries the size of the move and its direction apart. A move of 4 with kRankFell
    // becomes -4.
    if (row.change == kRankFell) row.trends = -row.trends;
  }
  return rows;
}

template <class Row>
void sortByRank(std::vector<Row>& rows) {
  std::ranges::stable_sort(rows, {}, [](const Row& row) { return std::pair(row.rank, row.clanId); });
}

template <class Row>
std::vector<Row> inRankOrder(std::vector<Row> rows, const std::string& label, std::string_view sameRankPrefix) {
  rows = readInOrder(std::move(rows), label, sameRankPrefix);
  sortByRank(rows);
  return rows;
}

// Both are taken in the order the server sent the rows, before they are sorted.
struct PlayerRows {
  // Every row received, sorted by rank once playerRows is done; the player's own stay among them.
  std::vector<RankedPlayer> rows;
  std::optional<RankedPlayer> own;  // The trophy ranking's own slot: the first of the player's rows.
  int ownRank = 0;                  // Each of the player's rows sets it, so the last one's stands; 0 when unlisted.
};

PlayerRows playerRows(const std::vector<RankedPlayer>& received, const std::string& label,
                      std::string_view sameRankPrefix) {
  PlayerRows read{.rows = readInOrder(received, label, sameRankPrefix)};
  for (const RankedPlayer& row : read.rows) {
    if (row.playerId != g_mainPlayer.playerId_) continue;
    // If the player is listed at 7 and then at 4, `own` keeps the row with 7 while ownRank ends as
    // 4. The copy is taken before the sort moves the rows.
    if (!read.own) read.own = row;
    read.ownRank = row.rank;
  }
  sortByRank(read.rows);
  // This only reports. The rows are used whatever it returns.
  isStartTopThree(read.rows, label);
  return read;
}

bool isGranted(int result) {
  if (result != FLAG_GET_RANK_SUCC) cclog("a ranking was refused with result {}", result);
  return result == FLAG_GET_RANK_SUCC;
}

void announce(Ranking ranking) { Listeners<RankingListener>::notify(&RankingListener::onRanking, ranking); }

void storeWithOwnRank(HeadedCache<RankedPlayer, int>& cache, PlayerRows read) {
  cache.update(std::move(read.rows), read.ownRank);
}

void onGetPlayerRank(const PlayerRankReply& reply) {
  if (!isGranted(reply.result)) return;
  PlayerRows read = playerRows(reply.rows, "onGetPlayerRank", "");
  // The own row goes in front of the full list, so a listed player stands twice: first at the head
  // and again at their rank. An unlisted player gets a row made from the current trophies with
  // rank -1.
  read.rows.insert(read.rows.begin(),
                   read.own.value_or(RankedPlayer{.playerCups = g_mainPlayer.playerCups_, .rank = kUnranked}));
  global::playerRankData.update(std::move(read.rows));
  announce(Ranking::kTrophies);
}

void onGetRobRank(const RobRankReply& reply) {
  if (!isGranted(reply.result)) return;
  storeWithOwnRank(global::g_pillageRankData, playerRows(reply.rows, "onGetPlayerRank", ""));
  announce(Ranking::kPlunder);
}

void onGetSwordRank(const SwordRankReply& reply) {
  if (!isGranted(reply.result)) return;
  storeWithOwnRank(global::swordRankData, playerRows(reply.rows, "onGetSwordRank", "onGetSwordRank "));
  announce(Ranking::kPower);
}

void onGetClanRank(const ClanRankReply& reply) {
  if (!isGranted(reply.result)) return;
  std::vector<RankedClan> rows = inRankOrder(reply.rows, "onGetClanRank", "onGetClanRank ");
  if (const auto found = std::ranges::find(rows, g_mainPlayer.clanId_, &RankedClan::clanId); found != rows.end()) {
    // A copy, because erase and insert both invalidate `found`.
    const RankedClan own = *found;
    // A clan ranked 35 moves to the front and stands once. One ranked 12 is copied there and also
    // keeps its place, so it stands twice, which leaveClanUpdateRankData relies on to recognise a
    // clan ranked first.
    if (own.rank > kListedClanRanks) rows.erase(found);
    rows.insert(rows.begin(), own);
  }
  global::clanRankData.update(std::move(rows), {});
  announce(Ranking::kClans);
}

}  // namespace

bool isStartTopThree(std::span<const RankedPlayer> rows, std::string_view label) {
  // Takes at most three rows, so a shorter ranking is judged by what it has and an empty one
  // passes. As callers pass distinct ranks in order, three rows pass only as 1, 2, 3.
  for (const RankedPlayer& row : rows.first(std::min<std::size_t>(rows.size(), kPodium))) {
    if (row.rank >= 1 && row.rank <= kPodium) continue;
    const std::string report = fmt::format("{}->isStartTopThree:{}", label, row.rank);
    cclog("{}", report);
    util::umengLog(report, "Ranking did not start with 1", log_url());
    // The first row out of range ends the check, so one call sends at most one report.
    return false;
  }
  return true;
}

Packet packGetPlayerRank() { return encode(PlayerRankRequest{}); }
Packet packGetRobRank() { return encode(RobRankRequest{}); }
Packet packGetSwordRank() { return encode(SwordRankRequest{}); }
Packet packGetClanRank() { return encode(ClanRankRequest{}); }

void addRankingHandlers(HandlerTable& table) {
  table.on(onGetPlayerRank);
  table.on(onGetRobRank);
  table.on(onGetSwordRank);
  table.on(onGetClanRank);
}

}  // namespace gamesvr
}  // namespace stockade
