// The server's verdicts on a reported raid.
#include "platform/device/bridge.h"
#include "protocol/battle/battle_result_packets.h"
#include "session/net/connection_events.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"

namespace stockade::gamesvr {
namespace {

// Client and server no longer agree, so the player logs in again and gets the server's village.
template <class Reply>
void onVerdict(const Reply& reply) {
  if (reply.result == FLAG_CHECK_BATTLE_SUCC) return;
  util::showMessageBox("战斗验证失败");
  onGsLost();
}

}  // namespace

void addBattleReportHandlers(HandlerTable& table) {
  table.on(onVerdict<BattleResultReply>);
  table.on(onVerdict<BattleCheckReply>);
}

}  // namespace stockade::gamesvr
