// The arena as the server last described it. Replies change it whether or not its screen is open.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/arena/arena_packets.h"
#include "session/list_cache.h"
#include "session/state.h"

namespace stockade {

// One place of the ladder.
struct arenaPlayerData {
  int playerId = 0;
  int playerLevel = 0;
  int swordNum = 0;  // Power.
  int heroType = 0;  // A unit type.
  int rank = 0;      // config::overRank() for none.
  std::string playerName;
  int canChallenge = 0;
};

struct arenaLogData {
  int time = 0;
  int challengerId = 0;
  std::string challengerName;
  int againstId = 0;  // The defender.
  std::string againstName;
  int isChallengeWin = 0;
  int rankChange = 0;      // An ArenaRankChange.
  int challengerRank = 0;  // The rank that the challenger rose to, or 0.
  int againstRank = 0;     // Minus the rank that the defender fell to, or 0.
  int challengeIndex = 0;  // The key of its replay.
};

enum ArenaRanking : int { ARENA_RANKING_POINTS = 1, ARENA_RANKING_RANK = 2 };

// The arena's screens, and the HUD.
class ArenaListener {
 public:
  virtual ~ArenaListener() = default;

  // The counters, the ladder and the own log have arrived.
  virtual void dataComing() {}
  virtual void fiveArenaComing() {}
  // The server has no place for the player yet: shows the examiner.
  virtual void startAssess() {}
  virtual void onRankingPage(ArenaRanking /*ranking*/) {}

  // A challenge or a replay has come to nothing, which ends the request lock.
  virtual void onRequestRefused() {}
  // The rival's rank had changed: offers to load the ladder again.
  virtual void doAskUpdateAllData() {}
  // After a success a challenge that waited for it goes on; otherwise it is dropped.
  virtual void onChallengeBought(bool /*success*/) {}
  virtual void onCoolDownCleared(bool /*success*/) {}
  // The points are spent and the goods granted: shows the receipt.
  virtual void upTableview(int /*itemId*/) {}

  // For the HUD: the player was challenged while away.
  virtual void createOffLineAttactedIcon() {}
  // For the HUD: animates a change of power, and answers whether it took it. The HUD writes the value into the player
  // record when its show has counted to it; one that nobody shows goes into the record at once.
  virtual bool updatePowerProgress(int /*power*/) { return false; }
};

namespace arena {

inline constexpr int kDailyChallenges = 7;

inline int& freeTimes = perAccount(kDailyChallenges);  // Challenges left today.
inline int& purchasesNumberToday = perAccount(0);
inline int& score = perAccount(0);                 // Arena points.
inline int& challengeCoolingTime = perAccount(0);  // Seconds; the screen counts it down.
// The first assessment is pending: the examiner stands in place of a ladder, and his battle earns no credits.
inline bool& isAccess = perAccount(false);

// By rank.
inline auto& canChallengeList = perAccount<std::vector<arenaPlayerData>>();
inline auto& cannotChallengeList = perAccount<std::vector<arenaPlayerData>>();  // The top five.
// The screen's copy of the ladder from before a challenge, to show the exchange of places afterwards.
inline auto& preChallengeList = perAccount<std::vector<arenaPlayerData>>();

// Oldest first.
inline auto& battleLog_1 = perAccount<std::vector<arenaLogData>>();  // The player's.
inline auto& battleLog_2 = perAccount<std::vector<arenaLogData>>();  // The top five's.

// By exchange item; 1 once it has been taken.
inline auto& recordInfo = perAccount<std::map<int, int>>();

// Places of preChallengeList, from 1: the player's old one, and the one whose rank he took.
struct PlaceExchange {
  int winner = 0;
  int loser = 0;
};
inline auto& exchangeData = perAccount<std::optional<PlaceExchange>>();

// Of the next challenge to be bought, in gems.
int challengePrice();
// Of ending a cool-down of so many seconds: a gem for each minute begun.
int clearingPrice(int coolingSeconds);

// Challenges are refused from this second of the local day until midnight, while the day is settled.
inline constexpr int kSettlementStart = (23 * 60 + 55) * 60;
// Seconds from the given local time of day to the next settlement; 0 during it.
int settlementCountdown(int hour, int minute, int second);

// The line of a log with that replay key: the first of the player's log, else the first of the top five's. Null when
// neither holds it any more.
const arenaLogData* getBattleLogByIndex(int challengeIndex);

// Compares the ladder with the one from before the last challenge, and fills exchangeData when the player has risen.
// An empty list on either side ends the comparison and forgets the old ladder.
void getRankChange(int ownPlayerId);

// Asks for the first page of the ranking by rank that is missing or expired. Each page that arrives does so again.
void requestArenaRankData();
// The same for the ranking by points, whose pages are kept as they come; no screen shows that ranking, so nothing in
// play asks for it.
void requestArenaCreditsData();

}  // namespace arena

namespace global {

// The rows of a page stand worst rank first.
inline auto& arenaAthletics = perAccount<PagedCache<ArenaRankedPlayer>>();
inline auto& arenaCredits = perAccount<PagedCache<ArenaRankedPlayer>>();

// The server's clock minus the device's, in seconds.
inline int& timeError = perRun(0);

}  // namespace global

namespace gamesvr {

Packet packGetArenaBattleInfo();
Packet packGetTopFiveArenaPlayer();
// Pages count from 1.
Packet packGetArenaRankPlayer(int page);
Packet packGetScoreRankPlayer(int page);

Packet packRequestArenaBattle(int playerId, int rank);
Packet packFinishNPCChallenge();
Packet packGetVideoReply(int challengeIndex, int challengerId, int againstId);
Packet packBuyChallengeTimes();
Packet packCleanChallengeCD();
Packet packGetYesterdayAward();

// Sends its request itself.
void getArenaScoreExchange(int itemId);

}  // namespace gamesvr
}  // namespace stockade
