#include "session/battle/battle_logs.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "config/tables/army.h"
#include "config/text.h"
#include "logic/battle/unpack_battle.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/battle/settlement.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"

namespace stockade {
namespace battle_logs {
namespace {

constexpr int kShieldWarningLevel = 10;
constexpr int kRevengeSeal = 2;

}  // namespace

RevengeObstacle revengeObstacle() {
  if (!global::g_repairBuildingData.empty()) return RevengeObstacle::kRepairs;
  const AttackForces forces = global::getArmyFromHomeData();
  const bool hasTroops = std::ranges::any_of(forces.army, [](const auto& entry) { return entry.second.count > 0; });
  if (!hasTroops && forces.heroes.empty()) return RevengeObstacle::kNoUnits;
  const player_t& player = global::g_mainPlayer;
  if (player.shieldTime_ > 0 && player.getPlayerLevel() >= kShieldWarningLevel) return RevengeObstacle::kShield;
  return RevengeObstacle::kNone;
}

// The enemy-raid notice replays through here as the log's rows do, so its replay too is told the damage it ends at.
// A replay whose clock has run out waits for that damage; left at what the battle watched before set (an arena
// replay's, another row's), it would cut this one short of its last blows, or never end it.
void sendReplay(const battleRecord& record) {
  global::damagePercent = record.damagePercent;
  global::replayDefId = record.playerId;
  resmng::sendGsData(gamesvr::packRequestBattleReport(record.time));
}

void sendRevenge(const battleRecord& record) {
  if (const auto uses = seals::g_tOpenSealEffect.find(kRevengeSeal); uses != seals::g_tOpenSealEffect.end()) {
    global::g_revengeSealCache = uses->second;
  }
  const std::vector<battleRecord>& log = global::battlelog;
  const auto entry = std::ranges::find(log, record.time, &battleRecord::time);
  global::curRevengeCache =
      PendingRevenge{.playerId = record.playerId,
                     .index = entry == log.end() ? std::nullopt : std::optional(static_cast<int>(entry - log.begin())),
                     .time = record.time};
  global::sendRequestTypeCache = ENTER_TYPE_FREE;
  resmng::sendGsData(gamesvr::packageRevenge(record.time, record.playerId, ENTER_TYPE_FREE));
}

}  // namespace battle_logs

namespace gamesvr {
namespace {

std::vector<battleRecord> withArmyRows(std::vector<battleRecord> records) {
  for (battleRecord& record : records) {
    for (UnitStack& troops : record.sendArmies) troops.armyID = config::getArmyConfigID(troops.type, troops.lv);
  }
  return records;
}

// An open log screen is told, beyond what it reads when it next draws: its rows would otherwise go on offering the
// replay and revenge of entries that the server has just taken away or changed.
template <class Log>
void onRequestBattleRecords(const Log& log) {
  global::battlelog = withArmyRows(log.records);
  Listeners<BattleLogListener>::notify(&BattleLogListener::logReplaced);
}

void onAttackBattleRecord(const AttackLogPush& log) {
  global::g_tAttacklog = withArmyRows(log.records);
  Listeners<BattleLogListener>::notify(&BattleLogListener::logReplaced);
}

void openReplay(replayData replay) {
  scenes::landClose();
  global::toOwnHome = false;
  scenes::landOpen({std::make_shared<replayData>(std::move(replay)), [] { global::homeData.isOther = true; },
                    [] { guide::Achieve(GUIDE_ADDSCENE, "ui_replay_battle"); }});
}

void onRequestBattleReport(const BattleReportReply& reply) {
  if (reply.result != FLAG_REQUEST_BATTLE_REPORT_SUCC) {
    return showColorTips(text("requestBattleReportFail"));
  }
  replayData replay = unpackReplay(reply.battle);
  replay.RobGold = reply.RobGold;
  replay.RobElixir = reply.RobElixir;
  openReplay(std::move(replay));
}

}  // namespace

bool onArenaBattleReport(const VideoReply& reply, const std::function<ArenaFighters(int)>& fightersOf) {
  if (reply.result != FLAG_REQUEST_BATTLE_REPORT_SUCC) {
    showColorTips(text("requestBattleReportFail"));
    return false;
  }
  if (!reply.troopsSent) {
    global::damagePercent = reply.damagePercent;
    global::isReopenArenaLayer = false;
    showColorTips(text("battle_report_error_tips"));
    return false;
  }
  const ArenaFighters fighters = fightersOf(reply.challengeIndex);
  replayData replay = unpackReplay(reply.battle);
  replay.attacker.name = fighters.challengerName;
  replay.defender.name = fighters.againstName;
  global::damagePercent = reply.damagePercent;
  global::isReopenArenaLayer = true;
  openReplay(std::move(replay));
  return true;
}

Packet packRequestBattleRecords() { return encode(BattleRecordsRequest{}); }
Packet packRequestBattleReport(int time) { return encode(BattleReportRequest{time}); }

void addBattleLogHandlers(HandlerTable& table) {
  table.on(onRequestBattleRecords<BattleRecordsReply>);
  table.on(onRequestBattleRecords<DefenceLogPush>);
  table.on(onAttackBattleRecord);
  table.on(onRequestBattleReport);
}

}  // namespace gamesvr
}  // namespace stockade
