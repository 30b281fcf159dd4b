// The arena's ladder, logs and rankings, and the pushes about the player's standing.
#include <algorithm>
#include <utility>

#include "config/tables/rankings.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "session/arena/arena.h"
#include "session/listeners/any_listener.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"

namespace stockade {

// Sends nothing when pageToRequest has no page to name. That also ends the chain in which
// onGetArenaRankPlayer calls this again after each page.
void arena::requestArenaRankData() {
  if (const auto page = global::arenaAthletics.pageToRequest()) {
    resmng::sendGsData(gamesvr::packGetArenaRankPlayer(*page));
  }
}

void arena::requestArenaCreditsData() {
  if (const auto page = global::arenaCredits.pageToRequest()) {
    resmng::sendGsData(gamesvr::packGetScoreRankPlayer(*page));
  }
}

void arena::getRankChange(int ownPlayerId) {
  // Reset before anything else, so that every early return below leaves no exchange from an
  // earlier challenge behind.
  exchangeData.reset();
  if (canChallengeList.empty() || preChallengeList.empty()) return preChallengeList.clear();
  const auto isOwn = [ownPlayerId](const arenaPlayerData& place) { return place.playerId == ownPlayerId; };
  const auto now = std::ranges::find_if(canChallengeList, isOwn);
  // 0 can stand for "not in the list" because ladderOf replaces a rank of 0 from the server.
  const int rank = now == canChallengeList.end() ? 0 : now->rank;
  const auto before = std::ranges::find_if(preChallengeList, isOwn);
  // A player who has left the new list (rank 0) has not risen, although 0 is smaller than any old rank.
  if (before == preChallengeList.end() || rank == 0 || rank >= before->rank) return;
  // The place that held the new rank before the challenge. With old ranks 5, 8, 12 and 20 and the
  // player rising from 20 to 8, winner is 4 and loser is 2. When the old list did not show that
  // rank, its last place is used instead.
  const auto taken = std::ranges::find(preChallengeList, rank, &arenaPlayerData::rank);
  const int last = static_cast<int>(preChallengeList.size());
  exchangeData =
      PlaceExchange{static_cast<int>(before - preChallengeList.begin()) + 1,
                    taken == preChallengeList.end() ? last : static_cast<int>(taken - preChallengeList.begin()) + 1};
}

namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Arena = Listeners<ArenaListener>;

constexpr int kArenaAttackedPrompt = 27;

// Compares by rank first and by level only between equal ranks. The parameter is generic because
// ladder places and ranking rows are different types.
constexpr auto kByRankAndLevel = [](const auto& player) { return std::pair(player.rank, player.playerLevel); };

// Makes one list of the ladder from the server's rivals; canChallenge is the same for the whole
// list, 1 for the player's rivals and 0 for the top five.
std::vector<arenaPlayerData> ladderOf(const std::vector<ArenaRival>& rivals, int canChallenge) {
  std::vector<arenaPlayerData> places;
  for (const ArenaRival& rival : rivals) {
    // The values are matched to the members of arenaPlayerData by position, so the two orders must
    // change together. A rank of 0 means none and is replaced, as it would otherwise sort ahead of
    // rank 1.
    places.push_back({rival.playerId, rival.playerLevel, rival.swordNum, kArenaHeroTypeBase + rival.heroType,
                      rival.rank == 0 ? config::overRank() : rival.rank, tools::fixPlayerName(rival.playerName),
                      canChallenge});
  }
  std::ranges::stable_sort(places, {}, kByRankAndLevel);
  return places;
}

// A server line is told from the source's side. It is first read as if the other player had
// challenged the source, so the source's defeat is the challenger's win. At most one of the two
// ranks is filled: a rise to 3 gives challengerRank 3, and a fall to 40 gives againstRank -40, or
// 0 where falls are not shown.
arenaLogData entryOf(const ArenaLogLine& line, bool showsFalls) {
  arenaLogData entry{.time = line.time,
                     .challengerId = line.otherId,
                     .challengerName = line.otherName,
                     .againstId = line.sourceId,
                     .againstName = line.sourceName,
                     .isChallengeWin = line.sourceLost,
                     .rankChange = line.rankChange,
                     .challengerRank = line.rankChange == ARENA_RANK_ROSE ? line.places : 0,
                     .againstRank = line.rankChange == ARENA_RANK_FELL && showsFalls ? -line.places : 0,
                     .challengeIndex = line.challengeIndex};
  // Here the source was the challenger, so the names and ids change sides and the result is turned
  // round: a sourceLost of 1 becomes a lost challenge. The ranks stay, as they depend on
  // rankChange alone.
  if (line.battleType == ARENA_SOURCE_CHALLENGED) {
    std::swap(entry.challengerId, entry.againstId);
    std::swap(entry.challengerName, entry.againstName);
    entry.isChallengeWin = line.sourceLost == 1 ? 0 : 1;
  }
  return entry;
}

std::vector<arenaLogData> logOf(const std::vector<ArenaLogLine>& lines, bool showsFalls) {
  std::vector<arenaLogData> log;
  for (const ArenaLogLine& line : lines) log.push_back(entryOf(line, showsFalls));
  // Stable, so that lines of the same second keep the server's order.
  std::ranges::stable_sort(log, {}, &arenaLogData::time);
  return log;
}

void onGetArenaBattleNoInfo(const ArenaNoInfoReply&) { Arena::notify(&ArenaListener::startAssess); }

// Replaces the counters, the ladder and the log as a whole, and notifies last, so that a listener
// finds all of them new. The top five come with a reply of their own and are not touched.
void onGetArenaBattleInfo(const ArenaInfoReply& reply) {
  arena::freeTimes = reply.freeTimes;
  arena::purchasesNumberToday = reply.purchasesNumberToday;
  arena::score = reply.score;
  arena::challengeCoolingTime = reply.challengeCoolingTime;
  arena::canChallengeList = ladderOf(reply.rivals, 1);
  arena::battleLog_1 = logOf(reply.log, true);
  arena::recordInfo = reply.exchanges;
  Arena::notify(&ArenaListener::dataComing);
}

void onGetTopFiveArenaPlayer(const ArenaTopFiveReply& reply) {
  arena::cannotChallengeList = ladderOf(reply.rivals, 0);
  arena::battleLog_2 = logOf(reply.log, false);
  Arena::notify(&ArenaListener::fiveArenaComing);
}

// Sorted in descending order, the opposite of ladderOf: ranks 11, 12, 13 are stored as 13, 12, 11,
// and of two equal ranks the higher level comes first. The rows are copied because the reply is
// const.
void storePage(PagedCache<ArenaRankedPlayer>& cache, const auto& reply) {
  std::vector<ArenaRankedPlayer> rows = reply.rows;
  for (ArenaRankedPlayer& row : rows) row.playerName = tools::fixPlayerName(row.playerName);
  std::ranges::stable_sort(rows, std::greater{}, kByRankAndLevel);
  cache.update(std::move(rows), reply.page, reply.sumPage);
}

void onGetArenaRankPlayer(const ArenaRankPageReply& reply) {
  storePage(global::arenaAthletics, reply);
  // Must follow storePage: the next page is chosen from what the cache holds, and the page that
  // has just come would still count as missing.
  arena::requestArenaRankData();
  Arena::notify(&ArenaListener::onRankingPage, ARENA_RANKING_RANK);
}

void onGetScoreRankPlayer(const ScoreRankPageReply& reply) {
  storePage(global::arenaCredits, reply);
  Arena::notify(&ArenaListener::onRankingPage, ARENA_RANKING_POINTS);
}

void onGetServerTime(const ServerTimePush& push) {
  // With the server at 1000 and the device at 940 this is 60, the amount to add to the device's
  // clock. A difference beyond the int range stays at its limit.
  global::timeError = saturatedDifference(push.time, gameClock().now());
}

void onTellArenaBeAttack(const ArenaAttackedPush&) {
  g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, g_mainPlayer.playerLv_, kArenaAttackedPrompt);
}

void onOffLineArenaAttacked(const ArenaAttackedOfflinePush&) {
  // The flag is set in either case, but the icon is only asked for while homeData.isOther is
  // false, so the news is still on record when no icon could be made.
  g_mainPlayer.isOffLineAttacked = true;
  if (!global::homeData.isOther) Arena::notify(&ArenaListener::createOffLineAttactedIcon);
}

void onChangePlayerPower(const PlayerPowerPush& push) {
  // A power of 0 or one equal to the record is dropped here, before the counter below, which
  // therefore counts only pushes that differ from the record.
  if (push.power == 0 || push.power == g_mainPlayer.playerPower_) return;
  ++g_mainPlayer.iGetPowerValCnt_;
  if (!anyListener(&ArenaListener::updatePowerProgress, push.power)) g_mainPlayer.playerPower_ = push.power;
}

}  // namespace

Packet packGetArenaBattleInfo() { return encode(ArenaInfoRequest{}); }
Packet packGetTopFiveArenaPlayer() { return encode(ArenaTopFiveRequest{}); }
Packet packGetArenaRankPlayer(int page) { return encode(ArenaRankPageRequest{page}); }
Packet packGetScoreRankPlayer(int page) { return encode(ScoreRankPageRequest{page}); }

// The handlers above are reached only through this table; one that is not entered here never runs.
void addLadderHandlers(HandlerTable& table) {
  table.on(onGetArenaBattleNoInfo);
  table.on(onGetArenaBattleInfo);
  table.on(onGetTopFiveArenaPlayer);
  table.on(onGetArenaRankPlayer);
  table.on(onGetScoreRankPlayer);
  table.on(onGetServerTime);
  table.on(onTellArenaBeAttack);
  table.on(onOffLineArenaAttacked);
  table.on(onChangePlayerPower);
}

}  // namespace gamesvr
}  // namespace stockade
