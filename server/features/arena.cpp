// The arena: a ladder over the made-up and the registered players, challenges fought as raids on the rival's village,
// the day's counts and cool-down, the points exchange and the rankings.
#include <algorithm>
#include <array>
#include <utility>

#include "config/tables/goods.h"
#include "config/tables/levels.h"
#include "config/tables/rankings.h"
#include "foundation/constants/rankings.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "protocol/arena/arena_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/line_up.h"
#include "server/features/settlement.h"
#include "server/player/heroes.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/store/arena_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr int kDailyChallenges = 7;
constexpr int kChallengePriceStep = 5;
constexpr int kCoolDownSeconds = 600;
constexpr int kSecondsPerMinute = 60;
constexpr int kMostClearingGems = 127;  // The reply has a signed byte for them.
constexpr int kSecondsPerDay = 86400;
constexpr int kSettlementStart = (23 * 60 + 55) * kSecondsPerMinute;  // Of the local day.
constexpr int kMostDaysOfPoints = 30;
// Each place sees itself among so many: up to four places above it, and those below it where fewer are above.
constexpr int kLadderPlaces = 5;
constexpr int kTopPlaces = 5;
constexpr int kLogLines = 10;
constexpr int kRankPageRows = 20;
constexpr int kStarsToWin = 2;
// Made-up players stand on the top of a new ladder, the best of them from the highest town halls, and none from a town
// hall whose robots could be too young for the arena, which opens at the level of its button on the home screen.
constexpr int kRobotsOnLadder = 150;
constexpr int kArenaOpensAtLevel = 8;
// The made-up ladder has stood for about two months: a made-up chief keeps the points of its rank over those days, so
// that the higher places hold more.
constexpr int kRobotPointDays = 64;

// The reasons of a refused exchange, as the client lists its texts.
enum ExchangeRefusal : int {
  kNoSuchRow = 1,
  kTooFewPoints,
  kRankTooLow,
  kAlreadyTaken,
  kBagFull,
  kStoragesFull,
  kLevelTooLow,
};

// Past the rank table a place counts as none.
int wireRank(int rank) { return rank < config::overRank() ? rank : 0; }

int localTime(Exchange& exchange) {
  const std::int64_t now = exchange.now();
  return static_cast<int>(now + gameClock().utcOffset(now));
}

bool isSettling(Exchange& exchange) { return localTime(exchange) % kSecondsPerDay >= kSettlementStart; }

int highestTownHall() {
  int level = 1;
  while (global::town_level_limit_hero(level + 1)) ++level;
  return level;
}

ArenaStore ladderOf(Exchange& exchange) {
  ArenaStore ladder(exchange.store().database());
  if (ladder.length() == 0) {
    const int highest = highestTownHall();
    int lowest = 1;
    while (lowest < highest && lowestRobotLevel(lowest) < kArenaOpensAtLevel) ++lowest;
    const int halls = highest - lowest + 1;
    for (int rank = 1; rank <= kRobotsOnLadder; ++rank) {
      const int hall = highest - (rank - 1) * halls / kRobotsOnLadder;
      ladder.join(robotId(hall, rank % kRobotsPerLevel));
    }
  }
  return ladder;
}

// The counts start afresh each local day, and each day at the player's rank pays its points. The rank's daily reward
// waits to be taken, for the last day only.
void turnDay(Exchange& exchange, ArenaStore& ladder) {
  ArenaStanding& standing = exchange.player().arena;
  const int day = localDay(exchange.now());
  if (standing.day >= day) return;
  if (standing.day != 0 && standing.assessed) {
    const int days = std::min(day - standing.day, kMostDaysOfPoints);
    const int rank = ladder.rankOf(exchange.player().id).value_or(0);
    standing.score += config::arenaPointsOfRank(rank) * days;
    standing.awardRank = config::arena_rank_config().contains(rank) ? rank : 0;
  }
  standing.day = day;
  standing.challengesUsed = 0;
  standing.purchases = 0;
}

int freeTimesOf(const ArenaStanding& standing) {
  return std::max(kDailyChallenges + standing.purchases - standing.challengesUsed, 0);
}

int coolDownLeft(Exchange& exchange) {
  return std::max(wholeSeconds(exchange.player().arena.coolDownUntil - exchange.now()), 0);
}

struct Places {
  int first, last;
  bool holds(int rank) const { return first <= rank && rank <= last; }
};

// So that the best places see rivals too: the first of the ladder would otherwise stand alone.
Places placesAround(ArenaStore& ladder, int rank) {
  const int first = std::max(1, std::min(rank - (kLadderPlaces - 1), ladder.length() - (kLadderPlaces - 1)));
  return {first, std::min(first + kLadderPlaces - 1, ladder.length())};
}

std::vector<ArenaRival> rivalsOf(Exchange& exchange, ArenaStore& ladder, int first, int last) {
  std::vector<ArenaRival> rivals;
  int rank = first;
  for (const int id : ladder.playersOf(first, last)) {
    if (const auto player = anyPlayer(exchange, id)) {
      rivals.push_back({.playerId = id,
                        .playerLevel = player->level,
                        .swordNum = powerOf(*player),
                        .heroType = rowOf(ownHero(*player)).type,
                        .rank = wireRank(rank),
                        .playerName = player->profile.name});
    }
    ++rank;
  }
  return rivals;
}

// As the viewer sees it; the log of the best places is told from the challenger's side.
ArenaLogLine wireLine(const ArenaLine& line, std::optional<int> viewer) {
  const bool fromChallenger = !viewer || *viewer == line.challengerId;
  ArenaLogLine wire{.time = line.time,
                    .sourceId = line.challengerId,
                    .sourceName = line.challengerName,
                    .battleType = ARENA_SOURCE_CHALLENGED,
                    .otherId = line.defenderId,
                    .otherName = line.defenderName,
                    .sourceLost = line.challengerWon ? 0 : 1,
                    .rankChange = line.challengerRose != 0 ? ARENA_RANK_ROSE : ARENA_RANK_KEPT,
                    .places = wireRank(line.challengerRose),
                    .challengeIndex = line.index};
  if (!fromChallenger) {
    std::swap(wire.sourceId, wire.otherId);
    std::swap(wire.sourceName, wire.otherName);
    wire.battleType = ARENA_SOURCE_DEFENDED;
    wire.sourceLost = line.challengerWon ? 1 : 0;
    wire.rankChange = line.defenderFell != 0 ? ARENA_RANK_FELL : ARENA_RANK_KEPT;
    wire.places = wireRank(line.defenderFell);
  }
  return wire;
}

std::vector<ArenaLogLine> wireLog(const std::vector<ArenaLine>& lines, std::optional<int> viewer) {
  std::vector<ArenaLogLine> log;
  for (const ArenaLine& line : lines) log.push_back(wireLine(line, viewer));
  return log;
}

void onInfo(Exchange& exchange) {
  exchange.send(ServerTimePush{exchange.now()});
  ArenaStore ladder = ladderOf(exchange);
  turnDay(exchange, ladder);
  const Player& player = exchange.player();
  const auto rank = ladder.rankOf(player.id);
  if (!player.arena.assessed || !rank) return exchange.send(ArenaNoInfoReply{});
  const Places places = placesAround(ladder, *rank);

  ArenaInfoReply reply{.freeTimes = freeTimesOf(player.arena),
                       .purchasesNumberToday = player.arena.purchases,
                       .score = player.arena.score,
                       .challengeCoolingTime = coolDownLeft(exchange),
                       .rivals = rivalsOf(exchange, ladder, places.first, places.last),
                       .log = wireLog(ladder.linesOf(player.id, kLogLines), player.id)};
  for (const int id : player.arena.taken) reply.exchanges[id] = 1;
  exchange.send(reply);
}

void onTopFive(Exchange& exchange) {
  ArenaStore ladder = ladderOf(exchange);
  exchange.send(ArenaTopFiveReply{.rivals = rivalsOf(exchange, ladder, 1, kTopPlaces),
                                  .log = wireLog(ladder.linesOfTop(kTopPlaces, kLogLines), std::nullopt)});
}

void onFinishExaminer(Exchange& exchange) { joinArena(exchange, exchange.player()); }

void onChallenge(Exchange& exchange, const ArenaBattleRequest& request) {
  ArenaStore ladder = ladderOf(exchange);
  turnDay(exchange, ladder);
  Player& player = exchange.player();
  const auto ownRank = ladder.rankOf(player.id);
  refuseUnless(player.arena.assessed && ownRank, "the player is not on the ladder",
               ArenaBattleReply{FLAG_OTHER_REASON});
  refuseUnless(!isSettling(exchange), "the day is being settled", ArenaBattleReply{FLAG_INVILID_TIME});
  refuseUnless(freeTimesOf(player.arena) > 0, "no challenge is left", ArenaBattleReply{FLAG_NO_TIMES});
  refuseUnless(coolDownLeft(exchange) == 0, "the cool-down runs", ArenaBattleReply{FLAG_OTHER_REASON});
  const auto rank = ladder.rankOf(request.playerId);
  const bool isOffered =
      rank && *rank != *ownRank && placesAround(ladder, *ownRank).holds(*rank) &&
      (wireRank(*rank) == request.rank || (wireRank(*rank) == 0 && request.rank >= config::overRank()));
  refuseUnless(isOffered, "the rival is not on that rank", ArenaBattleReply{FLAG_CHALLENGE_RANK_INVILID});
  refuseUnless(!isFought(exchange, player.id), "the player is being challenged", ArenaBattleReply{FLAG_YOU_IN_ARENA});
  refuseUnless(!isFought(exchange, request.playerId), "the rival is being challenged",
               ArenaBattleReply{FLAG_HE_IN_ARENA});
  const std::optional<Player> rival = anyPlayer(exchange, request.playerId);
  refuseUnless(rival, "there is no such player", ArenaBattleReply{FLAG_OTHER_REASON});

  Raid raid = beginRaid(exchange);
  ++player.arena.challengesUsed;
  player.arena.coolDownUntil = exchange.now() + kCoolDownSeconds;
  raid.battle.defender = sideOf(*rival);
  raid.battle.village = battleVillageOf(*rival);
  raid.defenderCups = rival->cups;
  raid.battle.bonuses = bonusesOf(player, *rival);
  raid.arenaIndex = ladder
                        .open({.time = exchange.now(),
                               .challengerId = player.id,
                               .challengerName = player.profile.name,
                               .defenderId = rival->id,
                               .defenderName = rival->profile.name})
                        .index;
  const OpponentBattle battle{.playerId = rival->id,
                              .level = rival->level,
                              .name = rival->profile.name,
                              .photo = photoOf(*rival),
                              .village = raid.battle.village,
                              .defendingHeroes = heroesOf(*rival, exchange.random()),
                              .army = armyOf(player),
                              .attackingHeroes = heroesOf(player, exchange.random()),
                              .bonuses = raid.battle.bonuses};
  raid.handedOut = HandedOutBattle{.mode = BATTLE_MODE_ARENA, .opponent = battle};
  openRaid(exchange, raid);
  exchange.send(ArenaBattleReply{FLAG_REQUEST_BATTLE_SUCC, battle});
  countTask(exchange.player(), kArenaTask);
}

void onBuy(Exchange& exchange) {
  ArenaStore ladder = ladderOf(exchange);
  turnDay(exchange, ladder);
  ArenaStanding& standing = exchange.player().arena;
  pay(exchange.player(), {COST_GEMS, (standing.purchases + 1) * kChallengePriceStep});
  ++standing.purchases;
  exchange.send(BuyChallengeReply{0, standing.purchases});
  // After the reply, which spends on the client's own count: the total then puts right a count that lagged behind.
  exchange.sendGems();
}

void onClearCoolDown(Exchange& exchange) {
  const int left = coolDownLeft(exchange);
  refuseUnless(left > 0, "no cool-down runs");
  const int gems = std::min((left + kSecondsPerMinute - 1) / kSecondsPerMinute, kMostClearingGems);
  pay(exchange.player(), {COST_GEMS, gems});
  exchange.player().arena.coolDownUntil = 0;
  exchange.send(ClearChallengeCdReply{0, gems});
  exchange.sendGems();
}

constexpr std::array kExchangedResources{COST_GOLD, COST_ELIXIR};

// The client books the goods and resources itself when the answer comes.
void onExchange(Exchange& exchange, const ArenaExchangeRequest& request) {
  const auto refuse = [](bool condition, const char* reason, ExchangeRefusal code) {
    refuseUnless(condition, reason, ArenaExchangeReply{code});
  };
  const auto& table = config::arena_exch_config();
  refuse(table.contains(request.itemId), "there is no such row", kNoSuchRow);
  const ArenaExchangeRow& row = table.at(request.itemId);
  ArenaStore ladder = ladderOf(exchange);
  Player& player = exchange.player();
  ArenaStanding& standing = player.arena;
  if (row.need_rank != 0) {
    const auto rank = standing.assessed ? ladder.rankOf(player.id) : std::nullopt;
    refuse(rank && *rank <= row.need_rank, "the rank is too low", kRankTooLow);
    refuse(!standing.taken.contains(row.id), "it has been taken", kAlreadyTaken);
  }
  refuse(row.cost != 0 || player.level >= kArenaRankRewardLevel, "the level is too low", kLevelTooLow);
  refuse(standing.score >= row.cost, "too few points", kTooFewPoints);
  // The client tests the points, the rank and the level before it asks, but not the room.
  declineUnless(fitsInBag(player, row.goods_list), "the bag is full", ArenaExchangeReply{kBagFull});
  declineUnless(fitsInStorages(player, row.res_list), "the storages are full", ArenaExchangeReply{kStoragesFull});

  standing.score -= row.cost;
  if (row.need_rank != 0) standing.taken.insert(row.id);
  addToBag(player, row.goods_list);
  for (const CostType resource : kExchangedResources)
    gain(player, {resource, row.res_list.amountOf(resource).value_or(0)});
  exchange.send(ArenaExchangeReply{0, row.id});
}

// Goods that do not fit refuse the whole reward; resources beyond the storages are lost.
void onYesterdayAward(Exchange& exchange) {
  ArenaStore ladder = ladderOf(exchange);
  turnDay(exchange, ladder);
  Player& player = exchange.player();
  const int rank = std::exchange(player.arena.awardRank, 0);
  refuseUnless(rank != 0, "no daily reward waits");
  const ArenaRankRow& row = config::arena_rank_config().at(rank);
  refuseUnless(fitsInBag(player, row.goods), "the bag is full");
  addToBag(player, row.goods);
  for (const CostType resource : kExchangedResources)
    gain(player, {resource, row.resources.amountOf(resource).value_or(0)});
  exchange.send(YesterdayAwardReply{0});
}

template <class Reply>
Reply rankPage(Exchange& exchange, int page) {
  ArenaStore ladder = ladderOf(exchange);
  const int length = ladder.length();
  Reply reply{.page = page, .sumPage = std::max((length + kRankPageRows - 1) / kRankPageRows, 1)};
  const int first = (page - 1) * kRankPageRows + 1;
  int rank = first;
  // Each row is looked at and let go: a page lends none of the players it shows.
  Player looked;
  for (const int id : ladder.playersOf(first, first + kRankPageRows - 1)) {
    // A page of robots tells only what their ids say, without laying out their villages.
    if (const auto robot = robotNameplate(id)) {
      reply.rows.push_back({.playerId = id,
                            .playerLevel = robot->level,
                            .arenaCredits = madeUpArenaPoints(rank),
                            .rank = wireRank(rank),
                            .playerName = robot->name,
                            .photo = {.photoName = robot->photoName}});
    } else if (const Player* player = exchange.lookAtAsOfNow(id, looked)) {
      reply.rows.push_back({.playerId = id,
                            .playerLevel = player->level,
                            .arenaCredits = player->arena.score,
                            .rank = wireRank(rank),
                            .playerName = player->profile.name,
                            .photo = photoOf(*player)});
    }
    ++rank;
  }
  return reply;
}

void onRankPage(Exchange& exchange, const ArenaRankPageRequest& request) {
  exchange.send(rankPage<ArenaRankPageReply>(exchange, request.page));
}

void onScorePage(Exchange& exchange, const ScoreRankPageRequest& request) {
  exchange.send(rankPage<ScoreRankPageReply>(exchange, request.page));
}

void onReplay(Exchange& exchange, const VideoRequest& request) {
  ArenaStore ladder = ladderOf(exchange);
  const auto line = ladder.line(request.challengeIndex);
  refuseUnless(line && line->challengerId == request.challengerId && line->defenderId == request.againstId,
               "the arena's log has no such challenge");
  auto replay = line->troopsSent ? ladder.replay(line->index) : std::nullopt;
  if (!replay) return exchange.send(VideoReply{FLAG_REQUEST_BATTLE_REPORT_SUCC, line->damagePercent, false});
  replay->isOnline = exchange.isOnline(replay->attacker.playerId);
  exchange.send(VideoReply{FLAG_REQUEST_BATTLE_REPORT_SUCC, line->damagePercent, true, line->index, *replay});
}

}  // namespace

void settleArenaChallenge(Exchange& exchange, const Raid& raid) {
  ArenaStore ladder = ladderOf(exchange);
  std::optional<ArenaLine> line = ladder.line(raid.arenaIndex);
  if (!line) return;
  const BattleSummary& report = *raid.report;
  line->challengerWon = report.stars >= kStarsToWin;
  line->damagePercent = report.percent;
  line->troopsSent = !report.attackerUnits.empty() || !report.attackerHeroes.empty();
  // The result screen shows the challenger these points, win or lose.
  Player& challenger = exchange.player();
  if (line->challengerId == challenger.id) {
    challenger.arena.score += line->challengerWon ? kArenaVictoryPoints : kArenaDefeatPoints;
  }
  const auto challengerRank = ladder.rankOf(line->challengerId);
  const auto defenderRank = ladder.rankOf(line->defenderId);
  // The places may have changed while the battle was fought: only a better place is taken.
  if (line->challengerWon && challengerRank && defenderRank && *defenderRank < *challengerRank) {
    ladder.swapPlaces(line->challengerId, line->defenderId);
    line->challengerRose = *defenderRank;
    line->defenderFell = *challengerRank;
  }
  ladder.save(*line);
  if (isRobot(line->defenderId)) return;
  if (exchange.isOnline(line->defenderId)) return exchange.tell(line->defenderId, ArenaAttackedPush{});
  if (Player* defender = exchange.findPlayer(line->defenderId)) defender->arena.challengedWhileAway = true;
}

void pushArenaNews(Exchange& exchange) {
  exchange.send(ServerTimePush{exchange.now()});
  if (std::exchange(exchange.player().arena.challengedWhileAway, false)) exchange.send(ArenaAttackedOfflinePush{});
}

int madeUpArenaPoints(int rank) { return config::arenaPointsOfRank(rank) * kRobotPointDays; }

void joinArena(Exchange& exchange, Player& player) {
  ArenaStore ladder = ladderOf(exchange);
  player.arena.assessed = true;
  ladder.join(player.id);
}

void keepArenaReplay(Exchange& exchange, const Raid& raid) {
  ArenaStore(exchange.store().database()).saveReplay(raid.arenaIndex, raid.battle);
}

void addArenaRoutes(Routes& routes) {
  routes.on(C2S_GET_ARENA_BATTLE_INFO, onInfo).orElse(ArenaNoInfoReply{});
  routes.on(C2S_GET_TOP_FIVE_ARENA_PLAYER, onTopFive).orElse(ArenaTopFiveReply{});
  routes.on(C2S_FINISH_NPC_CHALLENGE, onFinishExaminer);
  routes.on(onChallenge).orElse(ArenaBattleReply{FLAG_OTHER_REASON});
  routes.on(C2S_BUY_CHALLENGE_TIMES, onBuy).orElse(BuyChallengeReply{1});
  routes.on(C2S_CLEAR_CHALLENGE_CD, onClearCoolDown).orElse(ClearChallengeCdReply{1});
  routes.on(onExchange).orElse(ArenaExchangeReply{kNoSuchRow});
  routes.on(C2S_GET_YESTERDAY_AWARD, onYesterdayAward).orElse(YesterdayAwardReply{1});
  routes.on(onRankPage).orElse(ArenaRankPageReply{1, 1});
  routes.on(onScorePage).orElse(ScoreRankPageReply{1, 1});
  routes.on(onReplay).orElse(VideoReply{FLAG_REQUEST_BATTLE_REPORT_FAIL});
}

}  // namespace stockade::server
