#include "server/features/settlement.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "config/tables/battle.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "logic/battle/spoils.h"
#include "server/features/features.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/plunder.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/world/presets.h"

namespace stockade::server {
namespace {

// In seconds. A raid lasts for its scouting and its fight, and a little for the way. The client reports the first
// drop at once when it comes in the scouting, so a raid that has reported none by the end of it, and the way back,
// has dropped nothing in its scouting, and ends there: it holds the village no longer.
constexpr int kScouting = 30;
constexpr int kFight = 180;
constexpr int kWay = 15;
constexpr int kLongestRaid = kScouting + kFight + 2 * kWay;
constexpr int kLongestUndroppedRaid = kScouting + kWay;
constexpr int kShieldWhenDamaged = 2 * 3600;
constexpr int kShieldWhenBadlyDamaged = 4 * 3600;
constexpr int kShortestRepair = 30;
constexpr int kRepairPerLevel = 15;

constexpr int kMostTombs = 50;
constexpr int kMostInTomb = 300;

// By building, and no more than each had on offer.
std::map<int, LootTally> lootOf(const Raid& raid) {
  const BattleVillage& village = raid.battle.village;
  std::map<int, LootTally> offered{{village.hall.id, {village.hall.id, village.hall.gold, village.hall.elixir}}};
  for (const BattleBuilding& building : village.buildings) {
    const bool holdsGold = building.subType == GOLDMINE_TYPE || building.subType == GOLDSTROAGE_TYPE;
    offered[building.id] = {building.id, holdsGold ? building.robbable : 0, holdsGold ? 0 : building.robbable};
  }
  std::map<int, LootTally> taken;
  for (const auto& [id, gold, elixir] : raid.report->loot) {
    const LootTally& most = offered[id];
    taken[id] = {id, std::clamp(gold, 0, most.gold), std::clamp(elixir, 0, most.elixir)};
  }
  return taken;
}

// The report has whole percents, but the client reckons trophies from the exact share.
double exactPercentOf(const Raid& raid) {
  const auto& destroyed = raid.report->destroyedBuildings;
  int total = 1;
  int fallen = std::ranges::count(destroyed, raid.battle.village.hall.id) > 0;
  for (const BattleBuilding& building : raid.battle.village.buildings) {
    if (!countsInBattle(config::getBuildingConfig(building.subType, building.level).type)) continue;
    ++total;
    fallen += std::ranges::count(destroyed, building.id) > 0;
  }
  const auto percent = [&] { return static_cast<double>(fallen) / total * 100; };
  // Defences that never showed themselves fall without being listed.
  while (fallen < total && static_cast<int>(percent()) < raid.report->percent) ++fallen;
  return percent();
}

int experienceOf(const Raid& raid) {
  const BattleHall& hall = raid.battle.village.hall;
  const BuildingRow& row =
      config::getBuildingConfig(raid.stageId != 0 ? GOBLIN_MAIN_BUILDING_TYPE : TOWNHALL_TYPE, hall.level);
  return static_cast<int>(experienceOfBattle(config::army_config().at(row.army_id).destruction_xp, raid.report->stars,
                                             std::ranges::count(raid.report->destroyedBuildings, hall.id) > 0));
}

// The own hero gets up again and rests; a hired one for which `isGone` holds leaves with its station.
void woundHeroes(Player& player, const std::vector<HeroTally>& tallies, const auto& isGone) {
  for (const HeroTally& tally : tallies) {
    const auto hero = std::ranges::find(player.heroes, tally.BelongType, &Hero::belonging);
    if (hero == player.heroes.end()) continue;
    hero->hp = std::clamp(tally.hp, 1, fullHpOf(*hero));
    if (hero->belonging != HERO_SELF && isGone(*hero, tally)) removeHero(player, hero->belonging);
  }
}

void bookStage(Player& player, const Raid& raid) {
  Stage& stage = player.stages.at(raid.stageId - 1);
  stage.stars = std::max(stage.stars, raid.report->stars);
  stage.goldLeft -= raid.gold;
  stage.elixirLeft -= raid.elixir;
  stage.lastExp = stage.battles++ == 0 ? experienceOf(raid) : 0;
  gainExperience(player, stage.lastExp);
  const int nextId = raid.stageId + 1;
  if (stage.stars > 0 && std::ssize(player.stages) < nextId && config::single_battle_config().contains(nextId)) {
    player.stages.push_back(freshStage(nextId));
  }
}

}  // namespace

// The loot of a collector comes out of what it held and had not yet been collected; only that of a storage or the town
// hall leaves the purse. So the defender's gold falls by less than its log's loot when its mines were full, and the
// defence log, the notice and the replay name the loot as a whole, as the raider won it.
void rob(Player& defender, const std::map<int, LootTally>& loot) {
  for (Building& building : defender.buildings) {
    const auto taken = loot.find(building.id);
    if (taken == loot.end()) continue;
    const auto [id, gold, elixir] = taken->second;
    if (!building.row().resource_per_hour.empty()) {
      building.yield = {.told = std::max(yieldOf(building).amount - gold - elixir, 0)};
      continue;
    }
    for (const auto& [resource, amount] : {Cost{COST_GOLD, gold}, Cost{COST_ELIXIR, elixir}}) {
      pay(defender, {resource, std::min(amount, amountOf(defender, resource))});
    }
  }
}

namespace {

void ruin(Player& defender, const BattleSummary& report) {
  const std::set<int> destroyed(report.destroyedBuildings.begin(), report.destroyedBuildings.end());
  defender.repairsRun = false;
  for (Building& building : defender.buildings) {
    const BuildingRow& row = building.row();
    if (!destroyed.contains(building.id)) continue;
    if (countsInBattle(row.type)) building.repairLeft = kShortestRepair + kRepairPerLevel * row.level;
    if (row.type != BUILDING_TYPE_TRAPS) continue;
    building.state = STATE_DESTROYED;
    if (const auto paid = building.recoversItself ? recoverTrap(defender, building) : std::nullopt) {
      defender.recoveries.spent[paid->type] += paid->amount;
      ++defender.recoveries.traps[row.id];
    }
  }
}

void bury(Player& defender, const std::vector<TombTally>& tombs) {
  const BuildingRow& row = config::getBuildingConfig(TOMBSTONE_TYPE, 1);
  int room = kMostTombs - countOfType(defender, TOMBSTONE_TYPE);
  for (const auto& [x, y, count] : tombs) {
    if (room <= 0 || count <= 0 || !isFreeGround(defender, row, x, y)) continue;
    addBuilding(defender, row, x, y).deadUnits = std::min(count, kMostInTomb);
    --room;
  }
}

// The seal of plenty adds to the elixir of a campaign battle; the stage gives up only what was taken from it.
int campaignElixir(const Player& attacker, const Raid& raid) {
  if (raid.stageId == 0 || !isSealOpen(attacker.privileges, SEAL_CAMPAIGN_ELIXIR, attacker.clock)) return raid.elixir;
  return config::sealedPrice(SEAL_CAMPAIGN_ELIXIR, raid.elixir);
}

BattleReportReply replayOf(const Raid& raid) {
  return {FLAG_REQUEST_BATTLE_REPORT_SUCC, raid.gold, raid.elixir, raid.battle};
}

// Packing may make a replay larger rather than smaller, so it is measured as it will travel.
bool canBeSent(const BattleReportReply& replay) {
  try {
    toPayload(encode(replay));
    return true;
  } catch (const ScriptError&) {
    return false;
  }
}

// Returns the change that was made: nobody has fewer than no trophies.
int changeCups(Player& player, int change) {
  change = std::max(change, -player.cups);
  player.cups += change;
  return change;
}

battleRecord logEntryOf(const Raid& raid, const Player& attacker, const ReplaySide& opponent, int opponentCups,
                        int cups) {
  const BattleSummary& report = *raid.report;
  battleRecord entry{.playerId = opponent.playerId,
                     .time = raid.logTime,
                     .playerLevel = opponent.level,
                     .playerName = opponent.name,
                     .photoInfo = opponent.photoInfo,
                     .opponentCup = opponentCups,
                     .gold = raid.gold,
                     .elixir = raid.elixir,
                     .isVictory = report.stars == 0,
                     .gainLossCup = std::abs(cups),
                     .damagePercent = report.percent,
                     .star = report.stars,
                     .canReplay = 1};
  // The client names each kind once. Were one named again and again, the logs would outgrow their packets.
  std::map<std::pair<int, int>, int> sent;  // Count by type and level.
  for (const UnitTally& units : report.attackerUnits) {
    if (global::armyConfig(units.unit_type, units.unit_lv)) sent[{units.unit_type, units.unit_lv}] += units.unit_count;
  }
  for (const auto& [kind, count] : sent) entry.sendArmies.push_back({kind.first, kind.second, count});
  for (const Hero& hero : attacker.heroes) {
    if (std::ranges::count(report.attackerHeroes, hero.belonging, &HeroTally::BelongType) > 0) {
      entry.sendHeros.push_back(heroRecord(attacker, hero));
    }
  }
  return entry;
}

// Returns the defender's trophies as the raid left them.
int bookDefence(Exchange& exchange, const Raid& raid, Player& defender, int attackersCups) {
  rob(defender, lootOf(raid));
  countDefence(defender, raid);
  ruin(defender, *raid.report);
  bury(defender, raid.report->tombs);
  // A defender that fell and rose again is tallied at 0 too; only one that stayed down has its station listed.
  woundHeroes(defender, raid.report->defenderHeroes, [&raid](const Hero& hero, const HeroTally&) {
    return std::ranges::count(raid.report->removedBuildings, hero.stationId) > 0;
  });
  if (raid.report->percent >= kDamagedPercent)
    defender.shieldLeft = raid.report->percent >= kBadlyDamagedPercent ? kShieldWhenBadlyDamaged : kShieldWhenDamaged;

  // The seal of poise halves what a beaten defender loses; the attacker still wins it all.
  const bool poised = attackersCups > 0 && raid.stakes.defenderCupReducePrivilege == 1;
  const int lost = poised ? config::sealedPrice(SEAL_TROPHY_LOSS, attackersCups) : attackersCups;
  // Each log names the opponent's trophies as the battle left them, as its own stand after it.
  battleRecord entry =
      logEntryOf(raid, exchange.player(), raid.battle.attacker, exchange.player().cups, changeCups(defender, -lost));
  entry.isNew = 1;
  // A revenge is not avenged in turn.
  if (raid.avengedTime != 0) entry.isRevenge = REVENGE_BY_OTHER;
  exchange.store().save(defender.id, LogKind::kDefence, entry);
  return defender.cups;
}

void bookOpponent(Exchange& exchange, Raid& raid) {
  Store& store = exchange.store();
  Player& attacker = exchange.player();
  raid.logTime =
      std::max({exchange.now(), store.newestLogTime(attacker.id) + 1, store.newestLogTime(raid.defenderId()) + 1});
  const int cups = cupsOfBattle(raid.stakes, raid.report->stars, exactPercentOf(raid));
  if (raid.report->stars > 0) noteVictory(exchange);
  // A won revenge under the seal of revenge brings its trophies on top, so many times a day; the defender loses only
  // what the raid itself won.
  const bool avenged =
      raid.avengedTime != 0 && raid.report->stars > 0 && useSeal(attacker, SEAL_REVENGE, &Privileges::revengeSealUses);
  const int won = cups + (avenged ? config::seal_config().at(SEAL_REVENGE).effect_param1 : 0);
  countTrophies(attacker, won);

  const int change = changeCups(attacker, won);
  // A made-up village is no player's and keeps nothing, but its log shows what the raid took from it all the same.
  int defenderCups = std::max(raid.defenderCups - cups, 0);
  if (Player* defender = exchange.findPlayer(raid.defenderId()))
    defenderCups = bookDefence(exchange, raid, *defender, cups);
  store.save(attacker.id, LogKind::kAttack, logEntryOf(raid, attacker, raid.battle.defender, defenderCups, change));
  keepReplay(exchange, raid);
  if (auto avenged = store.logEntry(attacker.id, LogKind::kDefence, raid.avengedTime)) {
    avenged->isRevenge = REVENGE_TAKEN;
    store.save(attacker.id, LogKind::kDefence, *avenged);
  }
}

// The troops and spells that the log shows dropped, clan troops left out.
std::vector<UnitTally> unitsDroppedIn(const std::vector<replayAction>& log) {
  std::map<std::pair<int, int>, int> dropped;
  for (const replayAction& action : log) {
    if (action.type == C2S_SEND_ARMY && action.id > 0 && !action.isDonate && action.armyType != ARMY_ALLIANCE_CASTLE)
      ++dropped[{action.armyType, action.armyLevel}];
  }
  std::vector<UnitTally> units;
  for (const auto& [unit, count] : dropped)
    units.push_back({.unit_type = unit.first, .unit_lv = unit.second, .unit_count = count});
  return units;
}

}  // namespace

bool dropsAnything(const std::vector<replayAction>& log) {
  return std::ranges::any_of(
      log, [](const replayAction& action) { return action.type == C2S_SEND_ARMY || action.type == C2S_SEND_HERO; });
}

bool holdsVillage(const Raid& raid, int now) {
  return !raid.isSettled &&
         now - raid.startTime < (dropsAnything(raid.battle.actions) ? kLongestRaid : kLongestUndroppedRaid);
}

namespace {

// A challenge on the ladder fights a copy of the village, which leaves the village itself to its owner and raiders.
std::vector<Raid> raidsOnVillage(Exchange& exchange, int defenderId, int since) {
  std::vector<Raid> raids = exchange.store().raidsOn(defenderId, since);
  std::erase_if(raids, [](const Raid& raid) { return raid.arenaIndex != 0; });
  return raids;
}

bool anyHolds(const std::vector<Raid>& raids, int now) {
  return std::ranges::any_of(raids, [now](const Raid& raid) { return holdsVillage(raid, now); });
}

}  // namespace

bool isUnderAttack(Exchange& exchange, int playerId) {
  return anyHolds(raidsOnVillage(exchange, playerId, exchange.now() - kLongestRaid), exchange.now());
}

bool isFought(Exchange& exchange, int playerId) {
  return anyHolds(exchange.store().raidsOn(playerId, exchange.now() - kLongestRaid), exchange.now());
}

bool isOwnerAwaited(Exchange& exchange, int playerId) {
  return exchange.store().isOwnerTurnedAway(playerId, exchange.now() - kOwnerAwaited);
}

void endUndroppedRaids(Exchange& exchange, int defenderId, Comer comer) {
  for (const Raid& raid : raidsOnVillage(exchange, defenderId, std::numeric_limits<int>::min())) {
    if (dropsAnything(raid.battle.actions)) continue;
    if (comer == Comer::kOwner || !holdsVillage(raid, exchange.now())) exchange.store().eraseRaidOf(raid.attackerId());
  }
}

void settle(Exchange& exchange, Raid& raid) {
  Player& attacker = exchange.player();
  raid.isSettled = true;
  if (raid.arenaIndex != 0) {
    for (const UnitTally& units : raid.report->attackerUnits) spendUnits(attacker, units.unit_type, units.unit_count);
    woundHeroes(attacker, raid.report->attackerHeroes,
                [](const Hero&, const HeroTally& tally) { return tally.hp <= 0; });
    return settleArenaChallenge(exchange, raid);
  }
  for (const auto& [id, loot] : lootOf(raid)) {
    raid.gold += loot.gold;
    raid.elixir += loot.elixir;
  }
  const int gold = gain(attacker, {COST_GOLD, raid.gold});
  const int elixir = gain(attacker, {COST_ELIXIR, campaignElixir(attacker, raid)});
  countBattle(attacker, raid, {COST_GOLD, gold}, {COST_ELIXIR, elixir});
  if (raid.stageId == 0) notePlunder(attacker, raid.gold, exchange.now());
  countTask(attacker, raid.stageId == 0 ? kRaidTask : kCampaignTask);
  for (const UnitTally& units : raid.report->attackerUnits) spendUnits(attacker, units.unit_type, units.unit_count);

  // The log names the heroes before any has fallen, and a new level heals after the wounds.
  if (raid.stageId == 0) bookOpponent(exchange, raid);
  woundHeroes(attacker, raid.report->attackerHeroes, [](const Hero&, const HeroTally& tally) { return tally.hp <= 0; });
  if (raid.stageId != 0) {
    bookStage(attacker, raid);
  } else if (raid.hasOwnHero) {
    gainExperience(attacker, experienceOf(raid));
  }
}

void takeLog(Raid& raid, std::vector<replayAction> actions) {
  BattleReportReply replay = replayOf(raid);
  replay.battle.actions = std::move(actions);
  refuseUnless(canBeSent(replay), "the log is too long to be replayed");
  raid.battle.actions = std::move(replay.battle.actions);
}

void keepReplay(Exchange& exchange, const Raid& raid) {
  if (raid.arenaIndex != 0) return keepArenaReplay(exchange, raid);
  if (raid.stageId != 0) return;
  exchange.store().saveReplay(raid.attackerId(), raid.defenderId(), raid.logTime, replayOf(raid));
}

namespace {

// The fight of the raid's last log, in the tables of the attacker's client.
std::optional<RefightWork> workOf(const Raid& raid, std::optional<int> channel) {
  if (raid.isSettled || !(raid.report || raid.claimed) || !raid.handedOut) return std::nullopt;
  if (std::ranges::count(raid.battle.actions, C2S_BATTLE_END, &replayAction::type) == 0) return std::nullopt;
  return RefightWork{.channel = channel,
                     .battle = *raid.handedOut,
                     .log = raid.battle.actions,
                     .sign = raid.sign,
                     .key = {raid.attackerId(), raid.startTime}};
}

}  // namespace

std::optional<RefightWork> leftBattleWork(Exchange& exchange, int attackerId) {
  const std::optional<Raid> raid = exchange.store().raidOf(attackerId);
  return raid ? workOf(*raid, exchange.login().channel) : std::nullopt;
}

std::vector<Raid> outlivedRaids(Exchange& exchange, int defenderId) {
  std::vector<Raid> raids = raidsOnVillage(exchange, defenderId, std::numeric_limits<int>::min());
  std::erase_if(raids, [&](const Raid& raid) {
    return holdsVillage(raid, exchange.now()) || !dropsAnything(raid.battle.actions);
  });
  std::ranges::sort(raids, {}, &Raid::startTime);
  return raids;
}

std::optional<RefightWork> outlivedRaidWork(Exchange& exchange, int defenderId) {
  const std::vector<Raid> raids = outlivedRaids(exchange, defenderId);
  if (raids.empty()) return std::nullopt;
  return workOf(raids.front(), exchange.channelOf(raids.front().attackerId()));
}

namespace {

// A fault of the fight goes into the log, unless a refusal of its log has said it.
enum class Fault { kToBeLogged, kTold };

void endRaidWith(Exchange& exchange, Fault fault) {
  std::optional<Raid> raid = exchange.store().raidOf(exchange.login().playerId);
  if (!raid) return;
  // What its reports say is never taken on trust: without a fight of its log it counts only for what it cost.
  if ((raid->report || raid->claimed) && !raid->isSettled) {
    std::optional<Refought> fought = exchange.refought();
    // The fight that the exchange has may be that of another battle.
    if (fought && fought->sign != raid->sign) fought.reset();
    if (fought && !fought->fault) {
      raid->report = fought->summary;
    } else {
      if (fought && fault == Fault::kToBeLogged)
        cclog("server: the last log of the battle of player {} is not fought: {}", raid->attackerId(), *fought->fault);
      if (raid->handedOut) raid->battle.actions = handedOutDropsOf(*raid->handedOut, raid->battle.actions);
      raid->report = BattleSummary{.attackerUnits = unitsDroppedIn(raid->battle.actions)};
    }
    settle(exchange, *raid);
  }
  exchange.store().eraseRaidOf(raid->attackerId());
}

}  // namespace

void endRaid(Exchange& exchange) { endRaidWith(exchange, Fault::kToBeLogged); }

void endRaidOfRefusedLog(Exchange& exchange) { endRaidWith(exchange, Fault::kTold); }

void endOutlivedRaids(Exchange& exchange, int defenderId) {
  for (const Raid& raid : outlivedRaids(exchange, defenderId)) {
    cclog("server: the raid of player {} on player {} has outlived the longest that a raid can last, and is settled",
          raid.attackerId(), defenderId);
    // In the attacker's name, as if it had left the battle, in the exchange of whoever comes.
    const int comer = std::exchange(exchange.login().playerId, raid.attackerId());
    endRaid(exchange);
    exchange.login().playerId = comer;
  }
}

}  // namespace stockade::server
