// What the client reports of a raid, what it may do on the result screen, and the logs and replays that remain.
#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logic/battle/report_sink.h"
#include "logic/battle/spoils.h"
#include "platform/device/digest.h"
#include "protocol/account/login_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "server/features/features.h"
#include "server/features/settlement.h"
#include "server/features/typed_texts.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"

namespace stockade::server {
namespace {

// Those that end the player's battle, if one is under way: coming home, entering, and the next battle.
const std::set<PacketId> kEndsTheBattle{
    C2S_ENTER,           C2S_BUILDINGS_VISIT, C2S_REQUEST_MULTI_BATTLE, C2S_TEST_BIT_ONE,
    C2S_REQUEST_REVENGE, C2S_SPECIFY_ATTACK,  C2S_REQUEST_ARENA_BATTLE, C2S_REQUEST_SINGLE_BATTLE};

Raid currentRaid(Exchange& exchange) {
  std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  refuseUnless(raid, "the player is in no battle");
  return std::move(*raid);
}

BattleSigner signerOf(Exchange& exchange, const Raid& raid) {
  const Settings& shared = exchange.options().shared;
  return {raid.sign, shared.BATTLE_RESULT_VERIFY_KEY, shared.BATTLE_RESULT_EXTRA_CHECK_KEY, util::MD5String};
}

const BattleSummary& likely(const BattleSummary& summary) {
  refuseUnless(summary.stars >= 0 && summary.stars <= 3 && summary.percent >= 0 && summary.percent <= 100,
               "no battle ends like that");
  return summary;
}

// A report of a battle under way is fought as it comes, and the battle keeps what the fight made of its log, or the
// drops of what it handed out where no fight went through: a log of a thousand entries that no such army could make
// is never kept as it came. A report that drops nothing needs no fight.
void onInterim(Exchange& exchange, const BattleTempDataRequest& request) {
  if (const std::optional<std::string>& unread = exchange.unreadLog()) throw Refusal(*unread);
  Raid raid = currentRaid(exchange);
  if (raid.isSettled) return;  // The blow that ends a raid is reported once more.
  const std::optional<Refought>& fought = exchange.refought();
  const bool isFought = fought && fought->interim && fought->kept && fought->sign == raid.sign;
  const BattleTempDataRequest& report = isFought ? *fought->interim : request;
  refuseUnless(signerOf(exchange, raid).interim(report.summary, {}).verifyCode == report.verifyCode,
               "the code is wrong");
  raid.report = likely(report.summary);
  if (isFought) {
    takeLog(raid, *fought->kept);
  } else {
    // Kept before the battles were fought again, a raid has nothing to weigh its log by.
    takeLog(raid, raid.handedOut ? handedOutDropsOf(*raid.handedOut, request.actions) : request.actions);
  }
  exchange.store().save(raid);
}

// The codes show only that the client made the result; it is settled once its log has been fought again.
void onResult(Exchange& exchange, const BattleResultRequest& request) {
  Raid raid = currentRaid(exchange);
  const BattleResultRequest expected = signerOf(exchange, raid).result(request.summary);
  refuseUnless(expected.verifyCode == request.verifyCode && expected.extraCheckCode == request.extraCheckCode,
               "a code is wrong");
  refuseUnless(!raid.isSettled && !raid.claimed, "the battle has its result");
  refuseUnless(raid.handedOut, "the battle was handed out before battles were fought again",
               BattleResultReply{FLAG_CHECK_BATTLE_FAIL});
  raid.claimed = likely(request.summary);
  exchange.store().save(raid);
}

// A result is settled by the server's own fight of its log, which must come to the same. The log of a battle without
// a drop comes without a result; a settled battle keeps the log that was fought as its replay, whatever comes after.
// A log with a drop whose battle has ended meanwhile, as one whose first drop came after its scouting ends with its
// owner's entry, is told that its result did not stand. A log that was fought comes with its fight, which read it on
// the workers, and the request that brought it holds none; one that was not read is refused.
void onCheck(Exchange& exchange, const BattleCheckRequest& request) {
  const Packet refused = encode(BattleResultReply{FLAG_CHECK_BATTLE_FAIL});
  if (const std::optional<std::string>& unread = exchange.unreadLog()) throw Refusal(*unread, refused);
  std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  const std::optional<Refought>& fought = exchange.refought();
  // Only a log that drops something is fought.
  const bool drops = fought || dropsAnything(request.actions);
  if (!raid && drops) throw Refusal("the player is in no battle", refused);
  if (!raid || !raid->claimed || raid->isSettled) return exchange.send(BattleCheckReply{FLAG_CHECK_BATTLE_SUCC});
  // The client sends a result only after a drop, so such a log is refused without a fight.
  if (!drops) throw Refusal("the log does not give the result: it drops nothing", refused);
  if (!fought || fought->sign != raid->sign) throw Refusal("the log has not been fought", refused);
  if (fought->fault) throw Refusal(fmt::format("the log does not give the result: {}", *fought->fault), refused);
  const std::vector<std::string> differences = differencesOf(*raid->claimed, fought->summary);
  if (!differences.empty()) {
    throw Refusal(fmt::format("the log does not give the result: {}", fmt::join(differences, ", ")), refused);
  }

  takeLog(*raid, *fought->log);
  raid->report = fought->summary;
  settle(exchange, *raid);
  keepReplay(exchange, *raid);
  exchange.store().save(*raid);
  exchange.send(BattleResultReply{FLAG_CHECK_BATTLE_SUCC});
  if (raid->stageId == 0 && raid->arenaIndex == 0)
    announceRaid(exchange, raid->battle.attacker.name, raid->battle.defender.name, raid->report->stars);
  exchange.send(BattleCheckReply{FLAG_CHECK_BATTLE_SUCC});
}

// A refused log ends its battle at once, so that the defender is not held by a raid whose result will never stand:
// it is settled by the server's own fight of that log when the fight went through, and else as one that was left.
void onRefusedCheck(Exchange& exchange, const BattleCheckRequest&) {
  std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  if (!raid || !raid->claimed || raid->isSettled) return;
  if (const std::optional<Refought>& fought = exchange.refought();
      fought && fought->log && fought->sign == raid->sign) {
    try {
      takeLog(*raid, *fought->log);
    } catch (const Refusal&) {
      // The replay keeps the last log that would go back.
    }
    exchange.store().save(*raid);
  }
  endRaidOfRefusedLog(exchange);
}

void onMultiplyLoot(Exchange& exchange) {
  Player& player = exchange.player();
  Raid raid = currentRaid(exchange);
  refuseUnless(raid.isSettled && raid.stageId == 0 && !std::exchange(raid.isLootMultiplied, true),
               "there is no such offer");
  refuseUnless(raid.gold > 0 || raid.elixir > 0, "a raid that took nothing has no loot to multiply");
  int& price = player.today.lootOfferPrice;
  refuseUnless(price <= amountOf(player, COST_GEMS), "the player cannot pay",
               ResourceDoubleReply{FLAG_S2C_BATTLE_RESOURCE_DOUBLE_GEM_LIMIT});
  pay(player, {COST_GEMS, price});

  const double rate = player.vip().res_add_rate;
  for (const auto& [resource, loot] : {Cost{COST_GOLD, raid.gold}, Cost{COST_ELIXIR, raid.elixir}}) {
    gain(player, {resource, amountAtRate(loot, rate) - loot});
  }
  price = nextLootOfferPrice(price, rate);
  ++player.today.lootOffers;
  countTask(player, kLootOfferTask);
  exchange.store().save(raid);
  exchange.send(ResourceDoubleReply{FLAG_S2C_BATTLE_RESOURCE_DOUBLE_SUCC});
  exchange.sendGems();
}

void onMessage(Exchange& exchange, const BattleMessageRequest& request) {
  const Raid raid = currentRaid(exchange);
  refuseUnless(raid.defenderId() == request.targetPlayerId && raid.startTime == request.battleStamp,
               "the message is not for this battle");
  // The defender reads it as the raider's box let it through.
  refuseUnless(couldBeSentAsBattleMessage(request.message), "a message that its box could not have sent");
  refuseUnless(!hasForbiddenWord(request.message), "a message with a forbidden word");
  // A robot keeps no log.
  if (auto entry = exchange.store().logEntry(raid.defenderId(), LogKind::kDefence, raid.logTime)) {
    entry->msginfo = request.message;
    exchange.store().save(raid.defenderId(), LogKind::kDefence, *entry);
  }
}

// An entry is new until it has been sent once.
std::vector<battleRecord> readDefenceLog(Exchange& exchange) {
  const int playerId = exchange.login().playerId;
  const std::vector<battleRecord> log = exchange.store().log(playerId, LogKind::kDefence);
  for (battleRecord entry : log) {
    if (std::exchange(entry.isNew, 0)) exchange.store().save(playerId, LogKind::kDefence, entry);
  }
  return log;
}

void onLogs(Exchange& exchange) {
  pushAttackLog(exchange);
  exchange.send(BattleRecordsReply{readDefenceLog(exchange)});
}

void onReplay(Exchange& exchange, const BattleReportRequest& request) {
  auto replay = exchange.store().replay(exchange.login().playerId, request.time);
  refuseUnless(replay, "the player's logs have no such battle");
  replay->battle.isOnline = exchange.isOnline(replay->battle.attacker.playerId);
  exchange.send(*replay);
}

// The fight of the battle under way, less its log.
RefightWork fightOf(Exchange& exchange, const Raid& raid) {
  return {.channel = exchange.login().channel,
          .battle = *raid.handedOut,
          .sign = raid.sign,
          .key = {raid.attackerId(), raid.startTime}};
}

std::optional<RefightWork> interimWorkOf(Exchange& exchange, const Packet& request) {
  const std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  if (!raid || raid->isSettled || !raid->handedOut) return std::nullopt;
  std::optional<BattleTempDataRequest> interim = decode<BattleTempDataRequest>(request.body);
  if (!interim || !dropsAnything(interim->actions)) return std::nullopt;
  RefightWork work = fightOf(exchange, *raid);
  work.log = std::exchange(interim->actions, {});
  work.interim = std::move(interim);
  return work;
}

}  // namespace

std::optional<RefightWork> refightWorkOf(Exchange& exchange, const Packet& request) {
  if (kEndsTheBattle.contains(request.id)) {
    int attackerId = exchange.login().playerId;
    if (request.id == C2S_ENTER) {
      const std::optional<Account> account = exchange.store().account(exchange.login().account);
      const std::optional<EnterRequest> enter = decode<EnterRequest>(request.body);
      if (!account || !enter || enter->playerId != account->playerId) return std::nullopt;
      attackerId = enter->playerId;
    }
    if (attackerId == 0) return std::nullopt;
    std::optional<RefightWork> left = leftBattleWork(exchange, attackerId);
    // The owner's coming settles first a raid on its village that has outlived the longest that a raid can last.
    if (!left && request.id == C2S_ENTER) left = outlivedRaidWork(exchange, attackerId);
    return left;
  }
  if (request.id == C2S_BATTLE_TEMP_DATA) return interimWorkOf(exchange, request);
  if (request.id != C2S_BATTLE_CHECK) return std::nullopt;
  const std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  if (!raid || !raid->claimed || raid->isSettled || !raid->handedOut) return std::nullopt;
  std::optional<BattleCheckRequest> check = decode<BattleCheckRequest>(request.body);
  if (!check || !dropsAnything(check->actions)) return std::nullopt;
  return RefightWork{.channel = exchange.login().channel,
                     .battle = *raid->handedOut,
                     .log = std::move(check->actions),
                     .sign = raid->sign,
                     .key = {raid->attackerId(), raid->startTime}};
}

LogStanding logStandingOf(Exchange& exchange, PacketId id) {
  const std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  if (!raid || (id == C2S_BATTLE_TEMP_DATA && raid->isSettled)) return {};
  if (id == C2S_BATTLE_TEMP_DATA && raid->handedOut) return {.isInBattle = true, .fight = fightOf(exchange, *raid)};
  if (id != C2S_BATTLE_CHECK || !raid->claimed || raid->isSettled || !raid->handedOut) return {.isInBattle = true};
  return {.isInBattle = true,
          .fight = RefightWork{.channel = exchange.login().channel,
                               .battle = *raid->handedOut,
                               .sign = raid->sign,
                               .key = {raid->attackerId(), raid->startTime}}};
}

void pushDefenceLog(Exchange& exchange) { exchange.send(DefenceLogPush{readDefenceLog(exchange)}); }

void pushAttackLog(Exchange& exchange) {
  exchange.send(AttackLogPush{exchange.store().log(exchange.login().playerId, LogKind::kAttack)});
}

void addBattleReportRoutes(Routes& routes) {
  routes.on(onInterim);
  routes.on(onResult).orElse(BattleResultReply{FLAG_CHECK_BATTLE_FAIL});
  routes.on(onCheck).orElse(BattleCheckReply{FLAG_CHECK_BATTLE_FAIL}).whenRefused(onRefusedCheck);
  routes.on(C2S_BATTLE_RESOURCE_DOUBLE, onMultiplyLoot)
      .orElse(ResourceDoubleReply{FLAG_S2C_BATTLE_RESOURCE_DOUBLE_FAIL});
  routes.on(onMessage);
  routes.on(C2S_REQUEST_BATTLE_RECORDS, onLogs);
  routes.on(onReplay).orElse(BattleReportReply{FLAG_REQUEST_BATTLE_REPORT_FAIL});
}

}  // namespace stockade::server
