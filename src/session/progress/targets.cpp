/*
 * Passes the server's target packets on to the TargetListener and encodes the player's claim. A
 * sync rebuilds the records from the push in a fixed order: clear, replay each entry, add the
 * claimed targets, and only then ask for the check. A claim's reply is passed on as its result
 * code together with a tip text.
 */
#include "session/progress/targets.h"

#include <optional>
#include <string>
#include <string_view>

#include "config/text.h"
#include "protocol/village/target_packets.h"
#include "session/listeners/progress.h"
#include "session/listeners/result_tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade::gamesvr {
namespace {

constexpr ResultTip kClaimResults[] = {
    {FLAG_DONE_TARGET_SUCC, "FLAG_DONE_TARGET_SUCC"},
    {FLAG_DONE_TARGET_FAIL, "FLAG_DONE_TARGET_FAIL"},
    {FLAG_DONE_TARGET_BAG_LIMIT, "FLAG_DONE_TARGET_BAG_LIMIT"},
    {FLAG_DONE_TARGET_STORAGE_SPACE_LIMIT, "FLAG_DONE_TARGET_STORAGE_SPACE_LIMIT"},
};

std::string claimTip(int result) {
  // A result that the table does not list gives an empty tip, but its code still reaches the
  // listener.
  const std::optional<std::string_view> key = resultTipKey(result, kClaimResults);
  return key ? text(*key) : std::string();
}

void onSyncTargets(const SyncTargetsPush& push) {
  global::g_mainPlayer.cleanTarget();
  for (const TargetProgress& entry : push.progress) {
    // Each listed level of a building-level entry is one building.
    const int count = entry.action == TARGET_TYPE_BUILDING_LV ? 1 : entry.count;
    // Levels 3, 3 and 5 make three records; an entry without levels makes none, whatever its
    // count.
    for (const int level : entry.levels) progress::recordTarget(entry.action, entry.actionData, count, level, true);
  }
  // The claimed targets must be in place before the check below, which would otherwise run without
  // them.
  global::g_mainPlayer.tDoneTargetList.insert(push.doneTargets.begin(), push.doneTargets.end());
  Listeners<TargetListener>::notify(&TargetListener::CheckTargetIsOver);
}

void onDoneTargets(const DoneTargetReply& reply) {
  Listeners<TargetListener>::notify(&TargetListener::onReceiveDoneTargets, reply.result, claimTip(reply.result));
}

}  // namespace

Packet packDoneTarget(int targetId) { return encode(DoneTargetRequest{targetId}); }

void addTargetHandlers(HandlerTable& table) {
  table.on(onSyncTargets);
  table.on(onDoneTargets);
}

}  // namespace stockade::gamesvr
