#include "session/battle/battle_logs.h"

#include <memory>
#include <utility>

#include "config/tables/army.h"
#include "config/text.h"
#include "logic/battle/unpack_battle.h"
#include "session/battle/battle_state.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/village/home.h"

namespace stockade::gamesvr {
namespace {

std::vector<battleRecord> withArmyRows(std::vector<battleRecord> records) {
  for (battleRecord& record : records) {
    for (UnitStack& troops : record.sendArmies) troops.armyID = config::getArmyConfigID(troops.type, troops.lv);
  }
  return records;
}

template <class Log>
void onRequestBattleRecords(const Log& log) {
  global::battlelog = withArmyRows(log.records);
}

void onAttackBattleRecord(const AttackLogPush& log) { global::g_tAttacklog = withArmyRows(log.records); }

void openReplay(replayData replay) {
  scenes::landClose();
  global::toOwnHome = false;
  scenes::landOpen({std::make_shared<replayData>(std::move(replay)), [] { global::homeData.isOther = true; },
                    [] { guide::Achieve(GUIDE_ADDSCENE, "ui_replay_battle"); }});
}

void onRequestBattleReport(const BattleReportReply& reply) {
  if (reply.result != FLAG_REQUEST_BATTLE_REPORT_SUCC) return showColorTips(text("requestBattleReportFail"));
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

}  // namespace stockade::gamesvr
