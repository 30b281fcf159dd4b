// Finding a village to raid: the search, a revenge, an attack on a chosen player, and the developers' raid by name.
#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <string_view>

#include "config/tables/battle.h"
#include "foundation/constants/battle_entry.h"
#include "protocol/vip/privilege_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/line_up.h"
#include "server/features/settlement.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/player/village.h"
#include "server/world/presets.h"

namespace stockade::server {
namespace {

constexpr int kEvenWinCups = 30;
constexpr int kEvenLossCups = 20;
constexpr int kCupsPerStake = 20;
constexpr int kWidestStakeShift = 15;

// Beating a stronger opponent is worth more, and losing to one costs less. Under the seal of poise a side stands to
// lose less: the attacker's stakes of a defeat are cut here, so that the client reckons the same loss, and the
// defender's loss is cut when the raid is settled, by the flag that the client shows.
BattleStakes stakesOf(const Player& attacker, const Player& defender, double now) {
  const int shift = std::clamp((defender.cups - attacker.cups) / kCupsPerStake, -kWidestStakeShift, kWidestStakeShift);
  const auto attackerLoses = [&](int cups) {
    return isSealOpen(attacker.privileges, SEAL_TROPHY_LOSS, now) ? config::sealedPrice(SEAL_TROPHY_LOSS, cups) : cups;
  };
  const bool defenderHasPoise = isSealOpen(defender.privileges, SEAL_TROPHY_LOSS, now);
  return {.winCup = kEvenWinCups + shift,
          .loseCup = attackerLoses(kEvenLossCups - shift),
          .defenderWinCup = attackerLoses(kEvenLossCups - shift),
          .defenderLoseCup = kEvenWinCups + shift,
          .attackerCup = attacker.cups,
          .defenderCupReducePrivilege = defenderHasPoise ? 1 : 0};
}

// Whether the asking attacker may raid a village that it had lately: in a revenge, or by name on a developers' server.
enum class Again { kRefused, kAllowed };

std::set<int> raidedLately(Exchange& exchange) {
  return exchange.store().raidedBy(exchange.login().playerId, exchange.now() - kRaidedAgainAfter);
}

// Why a player cannot be raided now, as a revenge's result. A village that the attacker had lately is shielded from it.
int obstacleToRaid(Exchange& exchange, const Player& defender, Again again = Again::kRefused) {
  if (exchange.isOnline(defender.id)) return FLAG_REQUEST_REVENGE_ENEMY_ONLINE;
  if (defender.shieldLeft > 0) return FLAG_REQUEST_REVENGE_ENEMY_IN_SHIELD;
  if (again == Again::kRefused && !isRobot(defender.id) && raidedLately(exchange).contains(defender.id))
    return FLAG_REQUEST_REVENGE_ENEMY_IN_SHIELD;
  // A raid that has outlived its time and is not settled yet still has its loot to take from the storages.
  const bool isRaided = isUnderAttack(exchange, defender.id) || !outlivedRaids(exchange, defender.id).empty();
  return isRaided || isOwnerAwaited(exchange, defender.id) ? FLAG_S2C_SPECIFY_ATTACK_IN_BATTLE
                                                           : FLAG_REQUEST_BATTLE_SUCC;
}

// Real players come first, none offered lately to its login and none that the attacker had lately. They are drawn from
// all that fit, so that searchers spread over them rather than fall on the first in the store. Then come robots up to
// two town halls below the attacker. A chief who is logged in is not offered: a village is raided while its chief is
// away, as a player expects, and the search says nothing of those it passed over, as it says nothing of shields. Those
// under a shield are passed over by their summaries, and each drawn is looked at and let go, so that a search reads and
// holds a few records however many players shield their villages; only the one offered is lent. The first draws are
// from all of them alike, so that a village that a raid names, which may still be raided, is offered as often as any:
// no raider can keep a village of its choice out of the searches by opening a raid on it and staying. Many raiders at
// once can make most villages unraidable, held by a raid or kept for an owner that a raid turned away; so the later
// draws are from the clear alone, those that no raid names and whose owner is not awaited, and while a clear one
// stands, no search goes to the robots. A search that has drawn kMostDraws in vain goes on to the robots, as one that
// found none that fit.
constexpr int kMostDraws = 16;
constexpr int kDrawsFromAll = kMostDraws / 2;
// A login remembers this many of the players offered to it, so that a long one holds no more of them.
constexpr std::size_t kShownKept = 256;

Player findOpponent(Exchange& exchange) {
  std::deque<int>& offered = exchange.login().opponentsShown;
  const std::set<int> shown(offered.begin(), offered.end());
  const std::set<int> lately = raidedLately(exchange);
  const auto passedOver = [&](int id) {
    return id == exchange.login().playerId || shown.contains(id) || lately.contains(id) || exchange.isOnline(id);
  };
  Store::Unshielded unshielded = exchange.store().namedUnshieldedAt(exchange.now(), exchange.now() - kOwnerAwaited);
  std::erase_if(unshielded.clear, passedOver);
  std::erase_if(unshielded.doubtful, passedOver);
  // Drawn one by one, each out of those left, until one can be raided.
  std::vector<int>& clear = unshielded.clear;
  std::vector<int>& doubtful = unshielded.doubtful;
  Player drawn;
  for (int draws = 0; draws < kMostDraws && !(clear.empty() && doubtful.empty()); ++draws) {
    const bool fromAll = draws < kDrawsFromAll || clear.empty();
    const std::size_t among = clear.size() + (fromAll ? doubtful.size() : 0);
    const auto pick = static_cast<std::size_t>(exchange.random().between(0, static_cast<int>(among) - 1));
    const bool isClear = pick < clear.size();
    std::vector<int>& fitting = isClear ? clear : doubtful;
    std::swap(fitting[isClear ? pick : pick - clear.size()], fitting.back());
    const int id = fitting.back();
    fitting.pop_back();
    const Player* looked = exchange.lookAtAsOfNow(id, drawn);
    if (!looked || obstacleToRaid(exchange, *looked, Again::kAllowed) != FLAG_REQUEST_BATTLE_SUCC) continue;
    offered.push_back(id);
    if (offered.size() > kShownKept) offered.pop_front();
    return *exchange.findPlayer(id);
  }
  const int hallLevel = std::max(townHallLevel(exchange.player()) - exchange.random().between(0, 2), 1);
  return robotWithId(robotId(hallLevel, exchange.random().between(0, kRobotsPerLevel - 1))).value();
}

OpponentBattle attack(Exchange& exchange, Raid raid, const Player& defender) {
  Player& attacker = exchange.player();
  if (attacker.level >= kLevelThatLosesShield) attacker.shieldLeft = 0;
  raid.stakes = stakesOf(attacker, defender, exchange.now());
  raid.defenderCups = defender.cups;
  raid.battle.defender = sideOf(defender);
  raid.battle.village = battleVillageOf(defender);
  raid.battle.bonuses = bonusesOf(attacker, defender);
  OpponentBattle battle{.playerId = defender.id,
                        .level = defender.level,
                        // Made-up players too, so that the raid shows the name that their logs, clans and ladders show.
                        .name = defender.profile.name,
                        .photo = photoOf(defender),
                        .stakes = raid.stakes,
                        .village = raid.battle.village,
                        .defendingHeroes = heroesOf(defender, exchange.random()),
                        .army = armyOf(attacker),
                        .attackingHeroes = heroesOf(attacker, exchange.random()),
                        .bonuses = raid.battle.bonuses};
  raid.handedOut = HandedOutBattle{.mode = BATTLE_MODE_PVP, .opponent = battle};
  openRaid(exchange, raid);
  if (!isRobot(defender.id))
    exchange.store().noteRaidGiven(attacker.id, defender.id, exchange.now(), exchange.now() - kRaidedAgainAfter);
  return battle;
}

void onSearch(Exchange& exchange) {
  const Raid raid = beginRaid(exchange);
  pay(exchange.player(), {COST_GOLD, config::attack_cost().at(townHallLevel(exchange.player())).cost});
  exchange.send(MultiBattleReply{FLAG_REQUEST_BATTLE_SUCC, attack(exchange, raid, findOpponent(exchange))});
}

// A developers' tool, which only their servers serve: anyone else could hold a village of its choice with it.
void onRaidByName(Exchange& exchange, const TestBattleRequest& request) {
  declineUnless(exchange.options().raidsByName, "raids by name are for developers' servers",
                TestBattleReply{FLAG_REQUEST_BATTLE_FAIL});
  const Raid raid = beginRaid(exchange);
  const Player* defender = exchange.findPlayer(exchange.store().playerNamed(request.playerName).value_or(0));
  refuseUnless(defender && obstacleToRaid(exchange, *defender, Again::kAllowed) == FLAG_REQUEST_BATTLE_SUCC,
               "that player cannot be raided");
  exchange.send(TestBattleReply{FLAG_REQUEST_BATTLE_SUCC, attack(exchange, raid, *defender)});
}

void onRevenge(Exchange& exchange, const RevengeRequest& request) {
  Raid raid = beginRaid(exchange);
  const auto entry = exchange.store().logEntry(raid.attackerId(), LogKind::kDefence, request.time);
  refuseUnless(entry && entry->playerId == request.playerId, "the log has no such raid",
               RevengeReply{FLAG_REQUEST_REVENGE_INVALID});
  refuseUnless(entry->isRevenge == REVENGE_OPEN, "it has been avenged", RevengeReply{FLAG_REQUEST_REVENGE_REPEAT});
  // A made-up raider is avenged on as it is met in a search.
  const std::optional<Player> defender = anyPlayer(exchange, request.playerId);
  refuseUnless(defender.has_value(), "there is no such player");
  // Each raid is avenged once, so a revenge cannot come again and again: it may follow a raid on the same player.
  const int obstacle = obstacleToRaid(exchange, *defender, Again::kAllowed);
  refuseUnless(obstacle == FLAG_REQUEST_BATTLE_SUCC, "that player cannot be raided", RevengeReply{obstacle});
  raid.avengedTime = request.time;
  exchange.send(RevengeReply{FLAG_REQUEST_BATTLE_SUCC, attack(exchange, raid, *defender)});
}

// A chosen player is attacked from level 10 on, with an attack card or, from VIP 2, for gems: 5 the first of the day,
// 5 more each time up to 50, on top of the day's price of an extra attack.
constexpr int kLevelToChooseTarget = 10;
constexpr int kVipToChooseForGems = 2;
constexpr int kChosenPriceStep = 5;
constexpr int kHighestChosenPrice = 50;
constexpr int kExtraAttackPriceStep = 2;
constexpr std::string_view kAttackCard = "specify_attack";  // The goods' effect.

int chosenAttackPrice(const Player& attacker) {
  return std::min((attacker.today.chosenAttacks + 1) * kChosenPriceStep, kHighestChosenPrice) +
         (attacker.today.gemPayments + 1) * kExtraAttackPriceStep;
}

int chosenAttackRefusal(Exchange& exchange, const std::optional<Player>& defender, int costType) {
  const Player& attacker = exchange.player();
  if (attacker.level < kLevelToChooseTarget) return FLAG_S2C_SPECIFY_ATTACK_LV_LIMIT;
  if (!defender || defender->id == attacker.id) return FLAG_S2C_SPECIFY_ATTACK_ENEMY_NOBODY;
  switch (obstacleToRaid(exchange, *defender)) {
    case FLAG_REQUEST_BATTLE_SUCC:
      break;
    case FLAG_REQUEST_REVENGE_ENEMY_ONLINE:
      return FLAG_S2C_SPECIFY_ATTACK_ENEMY_ONLINE;
    case FLAG_REQUEST_REVENGE_ENEMY_IN_SHIELD:
      return FLAG_S2C_SPECIFY_ATTACK_ENEMY_IN_SHIELD;
    default:
      return FLAG_S2C_SPECIFY_ATTACK_ENEMY_INBATTLE;
  }
  if (costType == SPECIFY_ATTACK_BY_CARD)
    return goodsWithEffect(attacker, kAttackCard) ? FLAG_S2C_SPECIFY_ATTACK_SUCC : FLAG_S2C_SPECIFY_ATTACK_FAIL;
  if (costType != SPECIFY_ATTACK_BY_GEMS) return FLAG_S2C_SPECIFY_ATTACK_FAIL;
  if (attacker.vipLevel < kVipToChooseForGems) return FLAG_S2C_SPECIFY_ATTACK_NOT_VIP;
  return amountOf(attacker, COST_GEMS) >= chosenAttackPrice(attacker) ? FLAG_S2C_SPECIFY_ATTACK_SUCC
                                                                      : FLAG_S2C_SPECIFY_ATTACK_GEM_LIMIT;
}

void payForChosenAttack(Player& attacker, int costType) {
  if (costType == SPECIFY_ATTACK_BY_CARD) return takeFromBag(attacker, {*goodsWithEffect(attacker, kAttackCard), 1});
  pay(attacker, {COST_GEMS, chosenAttackPrice(attacker)});
  ++attacker.today.gemPayments;
}

// Asking ends the attacker's own shield, whatever the answer.
void onChosenAttack(Exchange& exchange, const SpecifyAttackRequest& request) {
  Player& attacker = exchange.player();
  attacker.shieldLeft = 0;
  const std::optional<Player> defender = anyPlayer(exchange, request.playerId);
  if (const int refusal = chosenAttackRefusal(exchange, defender, request.costType);
      refusal != FLAG_S2C_SPECIFY_ATTACK_SUCC)
    return exchange.send(SpecifyAttackReply{refusal});

  const Raid raid = beginRaid(exchange);
  payForChosenAttack(attacker, request.costType);
  ++attacker.today.chosenAttacks;
  exchange.send(SpecifyAttackReply{FLAG_S2C_SPECIFY_ATTACK_SUCC, attack(exchange, raid, *defender)});
}

}  // namespace

void addOpponentRoutes(Routes& routes) {
  routes.on(C2S_REQUEST_MULTI_BATTLE, onSearch).orElse(MultiBattleReply{FLAG_REQUEST_BATTLE_FAIL});
  routes.ignore(C2S_REQUEST_BATTLE_NEXT);  // It only ever follows a search.
  routes.on(onRaidByName).orElse(TestBattleReply{FLAG_REQUEST_BATTLE_FAIL});
  routes.on(onRevenge).orElse(RevengeReply{FLAG_REQUEST_REVENGE_FAIL});
  routes.on(onChosenAttack).orElse(SpecifyAttackReply{FLAG_S2C_SPECIFY_ATTACK_FAIL});
}

}  // namespace stockade::server
