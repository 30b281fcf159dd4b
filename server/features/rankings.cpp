// The rankings of the world's players and clans, real and made-up, and the weekly rewards of the power and plunder
// rankings. A row's trend counts the places that it moved since its ranking's week began; each week's winners are the
// standings when the week is first looked at after its end, and each takes the reward once.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "config/tables/rankings.h"
#include "foundation/constants/rankings.h"
#include "foundation/time/clock.h"
#include "protocol/ranking/rank_reward_packets.h"
#include "protocol/ranking/ranking_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/store/clan_store.h"
#include "server/store/ranking_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// Gathers named players and robots into one list, orders it by cups, power or plunder, and sends
// the top rows with their movement since the week's marks. The first request of a week writes the
// marks that later ones compare with. No timer runs here: settled() stores new winners when a
// reward or a list of winners is first asked for in a new week, so winners are read only through
// it or after it. notePlunder feeds the plunder figures, and the functions outside the unnamed
// namespaces give places and orders to other features.
constexpr int kDaySeconds = 86'400;
constexpr int kWeekSeconds = 7 * kDaySeconds;
// The epoch fell on a Thursday; weeks are counted from the Sunday before it.
constexpr int kEpochAfterSunday = 4 * kDaySeconds;
// Also bounds the winners of a week, since settled() builds them from the rows of playerRanking.
constexpr int kShownRows = 200;
// A place in the power ranking's rewards travels in 8 bits.
constexpr int kLastSwordRewardRank = 127;
constexpr int kRiseChange = 1;

// Players and robots share this shape, so that one sort ranks both by whichever field it is
// pointed at. The clan fields keep their defaults for an entrant without a clan or when the clans
// are left out, and `calls` stays 0 for named players.
struct Entrant {
  int id = 0;
  std::string name;
  int level = 0;
  int cups = 0;
  int power = 0;
  int vipLevel = 0;
  int robGold = 0;
  int calls = 0;
  int clanId = 0;
  int clanIcon = 0;
  std::string clanName;
};

// Counts up at each end of a ranking's week, on `endDay` (1 Sunday to 7 Saturday) at `endHour`, in the clock's zone.
int weekOf(int now, int endDay, int endHour) {
  // Widened to 64 bits first, as a late `now` with the offset and four days added could pass what
  // an int holds.
  const long long local = static_cast<long long>(now) + gameClock().utcOffset(now) + kEpochAfterSunday;
  const long long end = ((endDay - 1) * 24LL + endHour) * 3600;
  // With no offset and an end on Sunday at 0, the count turns from 0 to 1 at `now` 259,200, where
  // `local` reaches 604,800. For an end on Saturday at 20, `end` is (6 * 24 + 20) * 3600 =
  // 590,400, and each turn comes that much later.
  return static_cast<int>((local - end) / kWeekSeconds);
}

// notePlunder stamps a player's plunder with this week and entrants() compares against it, so both
// must go by the same end.
int plunderWeek(int now) { return weekOf(now, kPillageRankEndDay, kRankEndHour); }
int swordWeek(int now) { return weekOf(now, kSwordRankEndDay, kRankEndHour); }
int calendarWeek(int now) { return weekOf(now, 1, 0); }

class Populace {
 public:
  explicit Populace(Exchange& exchange) : exchange_(exchange), clans_(exchange.store().database()) {}

  // An order by a figure alone, such as the places by power that every entry asks for, needs none of the clans.
  enum class Clans { kNamed, kLeftOut };

  std::vector<Entrant> entrants(Clans clans = Clans::kNamed) {
    const auto withClan = [&](Entrant entrant) {
      return clans == Clans::kNamed ? this->withClan(std::move(entrant)) : entrant;
    };
    std::vector<Entrant> all;
    const int week = plunderWeek(exchange_.now());
    for (auto& [id, player] : exchange_.namedSummaries()) {
      // Plunder noted in an earlier week reads as 0 here, though the stored figure stands until
      // that player plunders again.
      Entrant entrant{.id = id,
                      .name = std::move(player.name),
                      .level = player.level,
                      .cups = player.cups,
                      .power = player.power,
                      .vipLevel = player.vipLevel,
                      .robGold = player.plunder.week == week ? player.plunder.gold : 0};
      all.push_back(withClan(entrant));
    }
    for (const int id : robotsInClans()) {
      const std::optional<Resident> robot = robotResident(id);
      if (!robot) continue;
      all.push_back(withClan({.id = id,
                              .name = robot->name,
                              .level = robot->level,
                              .cups = robot->cups,
                              .power = robot->power,
                              .vipLevel = robot->vipLevel,
                              .robGold = madeUpFigure(id, 2, 300'000, week),
                              .calls = madeUpFigure(id, 3, 40, week)}));
    }
    return all;
  }

  // Of each of them, the id and the power alone, as an order by power needs.
  std::vector<std::pair<int, int>> powers() {
    std::vector<std::pair<int, int>> all;
    for (const auto& [id, player] : exchange_.namedSummaries()) all.emplace_back(id, player.power);
    std::ranges::copy(robotPowers(), std::back_inserter(all));
    return all;
  }

  std::vector<std::pair<int, int>> robotPowers() {
    std::vector<std::pair<int, int>> all;
    for (const int id : robotsInClans()) {
      if (const std::optional<Resident> robot = robotResident(id)) all.emplace_back(id, robot->power);
    }
    return all;
  }

  // The named members' cups are read with every named player's in one pass, for all the clans that ask.
  int cupsOf(int clanId) {
    // Read once for the life of this object: a change of cups after the first call is not seen.
    if (!namedCups_) {
      namedCups_.emplace();
      for (const auto& [id, player] : exchange_.namedSummaries()) namedCups_->emplace(id, player.cups);
    }
    int cups = 0;
    for (const int member : clans_.members(clanId)) {
      // The map is tried first, then the summary of a player who is not among the named, then the
      // robot. A member found in none of them adds nothing.
      if (const auto named = namedCups_->find(member); named != namedCups_->end()) {
        cups += named->second;
      } else if (const std::optional<Summary> player = exchange_.summaryAt(member)) {
        cups += player->cups;
      } else if (const std::optional<Resident> robot = robotResident(member)) {
        cups += robot->cups;
      }
    }
    return cups;
  }

  ClanStore& clans() { return clans_; }

 private:
  // The residents, and the robots of the clans that veterans found, whose members the clans' lists show as well.
  std::set<int> robotsInClans() {
    const std::vector<int> residents = clanRobots();
    // A set, as a resident may also turn up among the clans' members, and a robot listed twice
    // would take two places.
    std::set<int> robots(residents.begin(), residents.end());
    const auto [first, end] = robotIds();
    std::ranges::copy(clans_.membersWithin(first, end), std::inserter(robots, robots.end()));
    return robots;
  }

  Entrant withClan(Entrant entrant) {
    if (const std::optional<ClanRecord> clan = clans_.clanOfMember(entrant.id)) {
      entrant.clanId = clan->id;
      entrant.clanIcon = clan->settings.clanIcon;
      entrant.clanName = clan->name;
    }
    return entrant;
  }

  Exchange& exchange_;
  ClanStore clans_;
  std::optional<std::map<int, int>> namedCups_;
};

// Best first; ties go to the lower id.
std::vector<Entrant> standings(std::vector<Entrant> all, int Entrant::*figure) {
  // The id makes the order total, so equal figures do not swap places between two requests and
  // show a false trend. With 500 cups each, id 3 stands before id 7.
  std::ranges::sort(all, [figure](const Entrant& a, const Entrant& b) {
    return a.*figure != b.*figure ? a.*figure > b.*figure : a.id < b.id;
  });
  return all;
}

// The places by id, from 1, against which the rows' trends are told. A week without marks starts from the standings.
std::map<int, int> weekMarks(Exchange& exchange, RankingKind kind, int week, const std::vector<int>& order) {
  RankingStore store(exchange.store().database());
  std::map<int, int> marks = store.marks(kind, week);
  // Marks once stored are not replaced, so the first look at a week fixes what its trends are
  // measured from. An empty ranking gives no marks, and the next look tries again.
  if (marks.empty()) {
    // Every entrant is marked, not only the rows shown: one marked at 350 who climbs to 12 then
    // shows a rise of 338.
    for (int place = 1; place <= std::ssize(order); ++place) marks[order[place - 1]] = place;
    store.setMarks(kind, week, marks);
  }
  return marks;
}

// The wire's trend is the number of places; a fall says so by its change.
void setTrend(int& change, int& trends, const std::map<int, int>& marks, int id, int place) {
  const auto mark = marks.find(id);
  // A lower place is better, so old minus new is positive for a rise. A mark of 12 and a place of
  // 5 give 7, a rise; a mark of 5 and a place of 12 give -7, sent as kRankFell with 7. An id that
  // joined after the marks were made counts as unmoved.
  const int moved = mark == marks.end() ? 0 : mark->second - place;
  change = moved > 0 ? kRiseChange : moved < 0 ? kRankFell : 0;
  trends = std::abs(moved);
}

// `figure` and `week` must be those of `kind`: the marks are stored by kind and week, and an order
// by another figure would spoil them for the rest of that week.
std::vector<RankedPlayer> playerRanking(Exchange& exchange, RankingKind kind, int Entrant::*figure, int week) {
  std::vector<Entrant> order = standings(Populace(exchange).entrants(), figure);
  // Only those with plunder are ranked, so this list can be empty, and a player whose first
  // plunder comes after the marks were made has none.
  if (kind == RankingKind::kPlunder) std::erase_if(order, [](const Entrant& entrant) { return entrant.robGold <= 0; });
  std::vector<int> ids;
  for (const Entrant& entrant : order) ids.push_back(entrant.id);
  const std::map<int, int> marks = weekMarks(exchange, kind, week, ids);

  std::vector<RankedPlayer> rows;
  for (int at = 0; at < std::min<int>(std::ssize(order), kShownRows); ++at) {
    const Entrant& entrant = order[at];
    // The row's rank counts from 0, while the marks and the place given to setTrend count from 1.
    RankedPlayer row{.playerId = entrant.id,
                     .playerName = entrant.name,
                     .playerLevel = entrant.level,
                     .playerCups = entrant.cups,
                     .vipLevel = entrant.vipLevel,
                     .robGold = entrant.robGold,
                     .swordNum = entrant.power,
                     .callNum = entrant.calls,
                     .clanId = entrant.clanId,
                     .clanIcon = entrant.clanIcon,
                     .clanName = entrant.clanName,
                     .rank = at};
    setTrend(row.change, row.trends, marks, entrant.id, at + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

void onPlayerRank(Exchange& exchange) {
  exchange.send(PlayerRankReply{FLAG_GET_RANK_SUCC, playerRanking(exchange, RankingKind::kTrophies, &Entrant::cups,
                                                                  calendarWeek(exchange.now()))});
}

void onSwordRank(Exchange& exchange) {
  exchange.send(SwordRankReply{
      FLAG_GET_RANK_SUCC, playerRanking(exchange, RankingKind::kPower, &Entrant::power, swordWeek(exchange.now()))});
}

void onRobRank(Exchange& exchange) {
  exchange.send(RobRankReply{FLAG_GET_RANK_SUCC, playerRanking(exchange, RankingKind::kPlunder, &Entrant::robGold,
                                                               plunderWeek(exchange.now()))});
}

void onClanRank(Exchange& exchange) {
  Populace world(exchange);
  struct Standing {
    ClanRecord clan;
    int cups = 0;
    int members = 0;
  };
  std::vector<Standing> order;
  for (ClanRecord& clan : world.clans().clans()) {
    const int members = static_cast<int>(world.clans().members(clan.id).size());
    if (members == 0) continue;
    const int cups = world.cupsOf(clan.id);
    order.push_back({std::move(clan), cups, members});
  }
  std::ranges::sort(order, [](const Standing& a, const Standing& b) {
    return a.cups != b.cups ? a.cups > b.cups : a.clan.id < b.clan.id;
  });
  std::vector<int> ids;
  for (const Standing& standing : order) ids.push_back(standing.clan.id);
  const std::map<int, int> marks = weekMarks(exchange, RankingKind::kClans, calendarWeek(exchange.now()), ids);

  ClanRankReply reply{FLAG_GET_RANK_SUCC};
  for (int at = 0; at < std::min<int>(std::ssize(order), kShownRows); ++at) {
    const Standing& standing = order[at];
    RankedClan row{.clanId = standing.clan.id,
                   .clanName = standing.clan.name,
                   .clanIcon = standing.clan.settings.clanIcon,
                   .clanCups = standing.cups,
                   .members = standing.members,
                   .rank = at};
    setTrend(row.change, row.trends, marks, standing.clan.id, at + 1);
    reply.rows.push_back(std::move(row));
  }
  exchange.send(reply);
}

// Settles the week that has ended since the ranking was last settled, if one has.
RankingStore settled(Exchange& exchange, RankingKind kind) {
  RankingStore store(exchange.store().database());
  const bool isSword = kind == RankingKind::kPower;
  const int week = isSword ? swordWeek(exchange.now()) : plunderWeek(exchange.now());
  const std::optional<int> last = store.settledWeek(kind);
  // Holds for a week already settled and for a later one, which a clock set back would leave.
  // Neither may replace the stored winners, whose rewards may have been taken.
  if (last && *last >= week) return store;
  std::vector<RankWinnerRecord> winners;
  // Going through playerRanking also writes the marks of this week if there are none yet. A row's
  // rank of 0 becomes a winner's rank of 1.
  for (const RankedPlayer& row : playerRanking(exchange, kind, isSword ? &Entrant::power : &Entrant::robGold, week)) {
    winners.push_back({.rank = row.rank + 1, .playerId = row.playerId, .name = row.playerName});
  }
  store.settle(kind, week, winners);
  return store;
}

void onSwordWinners(Exchange& exchange) {
  SwordRankWinnersReply reply;
  for (const RankWinnerRecord& winner : settled(exchange, RankingKind::kPower).winners(RankingKind::kPower)) {
    // Leaving the loop here rests on the winners coming in order of rank, as settled() hands them
    // to the store.
    if (winner.rank > kLastSwordRewardRank) break;
    reply.winners.push_back({winner.rank, winner.playerId, winner.name});
  }
  exchange.send(reply);
}

void onRobWinners(Exchange& exchange) {
  RobRankWinnersReply reply;
  for (const RankWinnerRecord& winner : settled(exchange, RankingKind::kPlunder).winners(RankingKind::kPlunder)) {
    reply.winners.push_back({winner.rank, winner.playerId, winner.name});
  }
  exchange.send(reply);
}

GoodsList rewardOf(RankingKind kind, int rank) {
  const bool isSword = kind == RankingKind::kPower;
  const std::map<int, int>& rows = isSword ? config::g_tPowerRankAwardMap() : config::g_tRobRankAwardMap();
  // The rank leads to the key of a reward row, and that row to its goods. A rank missing from the
  // map earns an empty list.
  const auto row = rows.find(rank);
  if (row == rows.end()) return {};
  return (isSword ? config::power_rank_award_config() : config::rob_rank_award_config()).at(row->second).goods_list;
}

std::optional<RankWinnerRecord> ownReward(Exchange& exchange, RankingKind kind) {
  // Settling comes first, or a player would still be answered from the winners of an earlier
  // settlement.
  std::optional<RankWinnerRecord> own = settled(exchange, kind).winner(kind, exchange.player().id);
  // A power rank of 128 counts as none, in claims and pushes as in the list of winners.
  if (own && kind == RankingKind::kPower && own->rank > kLastSwordRewardRank) return std::nullopt;
  return own;
}

// The goods go into the bag, which the client books the same way.
template <class Reply>
void claimReward(Exchange& exchange, RankingKind kind) {
  const std::optional<RankWinnerRecord> own = ownReward(exchange, kind);
  if (!own) return exchange.send(Reply{RANK_CLAIM_NO_RANK});
  if (own->taken) return exchange.send(Reply{RANK_CLAIM_ALREADY_TAKEN, own->rank});
  // Should addToBag throw, the reward is not yet marked and can still be claimed; once it is
  // marked, a second claim gets RANK_CLAIM_ALREADY_TAKEN.
  addToBag(exchange.player(), rewardOf(kind, own->rank));
  RankingStore(exchange.store().database()).markTaken(kind, own->playerId);
  exchange.send(Reply{RANK_CLAIM_DONE, own->rank, RANK_CLAIM_INTO_BAG});
}

void onSwordReward(Exchange& exchange) { claimReward<SwordRankRewardReply>(exchange, RankingKind::kPower); }
void onRobReward(Exchange& exchange) { claimReward<RobRankRewardReply>(exchange, RankingKind::kPlunder); }

}  // namespace

void notePlunder(Player& player, int gold, int now) {
  const int week = plunderWeek(now);
  if (player.plunder.week != week) player.plunder = {week, 0};
  // Negative gold adds nothing. The sum is made in 64 bits and held at two billion, which still
  // fits an int: 1,999,999,000 and 5,000 more give 2,000,000,000.
  player.plunder.gold =
      std::min<long long>(static_cast<long long>(player.plunder.gold) + std::max(gold, 0), 2'000'000'000);
}

int trophyPlaceOf(Exchange& exchange, int playerId) {
  const std::vector<Entrant> order = standings(Populace(exchange).entrants(Populace::Clans::kLeftOut), &Entrant::cups);
  const auto found = std::ranges::find(order, playerId, &Entrant::id);
  // Counts from 1; 0 says that the player is not ranked.
  return found == order.end() ? 0 : static_cast<int>(found - order.begin()) + 1;
}

namespace {

// Best first; ties go to the lower id, as in the standings.
bool isAheadByPower(const std::pair<int, int>& one, const std::pair<int, int>& other) {
  return one.second != other.second ? one.second > other.second : one.first < other.first;
}

}  // namespace

std::vector<int> powerOrder(Exchange& exchange) {
  std::vector<std::pair<int, int>> all = Populace(exchange).powers();
  std::ranges::sort(all, isAheadByPower);
  std::vector<int> ids;
  for (const auto& [id, power] : all) ids.push_back(id);
  return ids;
}

// The named players are found in the world's ranking by power; the robots, whose clans may change, are weighed here.
int powerPlaceOf(Exchange& exchange, int playerId) {
  const std::vector<std::pair<int, int>> robots = Populace(exchange).robotPowers();
  std::optional<int> power = exchange.namedPowerOf(playerId);
  if (!power) {
    const auto robot = std::ranges::find(robots, playerId, &std::pair<int, int>::first);
    // One past the last place: with 1,000 named players and 200 robots, an id that is neither gets
    // 1,201.
    if (robot == robots.end()) return exchange.namedCount() + static_cast<int>(robots.size()) + 1;
    power = robot->second;
  }
  const std::pair<int, int> own{playerId, *power};
  // The place agrees with powerOrder only while namedAheadOf also gives ties to the lower id. With
  // 40 named players and 7 robots ahead, it is 48.
  return 1 + exchange.namedAheadOf({.power = *power, .id = playerId}) +
         static_cast<int>(std::ranges::count_if(robots, [&](const auto& robot) { return isAheadByPower(robot, own); }));
}

void pushRankRewards(Exchange& exchange) {
  const std::optional<RankWinnerRecord> sword = ownReward(exchange, RankingKind::kPower);
  // The second number is 1 here while the reward waits to be taken, but in the plunder push below
  // it is 1 once the reward has been taken. Without a rank, both pushes send 0 and 0.
  exchange.send(SwordRankRewardStatePush{sword ? sword->rank : 0, sword && !sword->taken ? 1 : 0});
  const std::optional<RankWinnerRecord> rob = ownReward(exchange, RankingKind::kPlunder);
  exchange.send(RobRankRewardStatePush{rob ? rob->rank : 0, rob && rob->taken ? 1 : 0});
}

void addRankingRoutes(Routes& routes) {
  routes.on(C2S_GET_PLAYER_RANK, onPlayerRank).orElse(PlayerRankReply{FLAG_GET_RANK_FAIL});
  routes.on(C2S_GET_SWORD_RANK, onSwordRank).orElse(SwordRankReply{FLAG_GET_RANK_FAIL});
  routes.on(C2S_GET_ROB_RANK, onRobRank).orElse(RobRankReply{FLAG_GET_RANK_FAIL});
  routes.on(C2S_GET_CLAN_RANK, onClanRank).orElse(ClanRankReply{FLAG_GET_RANK_FAIL});
  routes.on(C2S_GET_SWORD_RANK_REWARD_INFO, onSwordWinners).orElse(SwordRankWinnersReply{});
  routes.on(C2S_GET_LAST_WEEK_ROB_RANK_REWARD_PLAYERS, onRobWinners).orElse(RobRankWinnersReply{});
  routes.on(C2S_GET_SWORD_RANK_REWARD, onSwordReward).orElse(SwordRankRewardReply{RANK_CLAIM_NO_RANK + 1});
  routes.on(C2S_GET_ROB_RANK_REWARD, onRobReward).orElse(RobRankRewardReply{RANK_CLAIM_NO_RANK + 1});
}

}  // namespace stockade::server
