/*
 * Packs the requests for helping in a friend's village, and turns the server's answers into tips,
 * resources and calls on the map. Packing a request changes nothing here: what the player gains
 * waits for a reply that reports success. The two notices run the other way, telling what a friend
 * did in the player's village, and are dropped while homeData.isOther is set.
 */
#include "session/friends/help.h"

#include "config/text.h"
#include "foundation/saturating.h"
#include "protocol/friends/help_packets.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/village/home.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;

// Serves both replies. The full storage and the removal limit are absent because their handlers
// answer them before they search this list.
constexpr ResultTip kHelpRefusals[] = {
    {FLAG_HELP_COLLECT_NOT_FRIEND, "help_collect_not_friend"},
    {FLAG_HELP_COLLECT_ONLINE, "help_collect_online"},
    {FLAG_HELP_COLLECT_SLOW, "help_collect_slow"},
    {FLAG_HELP_COLLECT_OTHER, "help_collect_other"},
};

void onHelpCollect(const HelpCollectReply& reply) {
  if (reply.result == FLAG_HELP_COLLECT_STORAGE_FULL) return showColorTips(text("help_collect_storage_full"));
  if (reply.result != FLAG_HELP_COLLECT_SUCC) return showResultTip(reply.result, kHelpRefusals);
  const int type = reply.resourceType;
  // A type that is neither gold nor elixir is credited as dark elixir.
  g_mainPlayer.addResource(type == COST_GOLD     ? COST_GOLD
                           : type == COST_ELIXIR ? COST_ELIXIR
                                                 : COST_DARKELIXIR,
                           reply.resourceNum);
  showColorTips(text("help_collect_succ", storedResourceWord(type), reply.resourceNum));
}

void onHelpRemove(const HelpRemoveReply& reply) {
  // Comes before the checks because the map matches answers to its requests oldest first: a
  // refusal that went untold would leave its request waiting, and the next answer would be taken
  // for it.
  Listeners<HelpListener>::notify(&HelpListener::onHelpRemoveAnswered, reply.result == FLAG_HELP_COLLECT_SUCC);
  if (reply.result == FLAG_HELP_REMOVE_LIMIT) return showColorTips(text("help_remove_limit"));
  if (reply.result != FLAG_HELP_COLLECT_SUCC) return showResultTip(reply.result, kHelpRefusals);
  showColorTips(text("help_succ"));
  // The newest reply stands at the front.
  global::g_helpRemoveReply.push_front({reply.result, reply.exp, reply.gem});
}

void onNoticeHelpRemove(const HelpRemoveNotice& notice) {
  if (global::homeData.isOther) return;
  showColorTips(text("help_online_remove", notice.HelperName));
  Listeners<HelpListener>::notify(&HelpListener::toHelpRemove, notice.BuildingId);
}

void onNoticeHelpCollected(const HelpCollectedNotice& notice) {
  if (global::homeData.isOther) return;
  showColorTips(text("help_online_collect", notice.HelperName));
  // Has to run before the stored amount is read below, since collecting may change it. With no
  // resource named there is nothing to correct.
  const auto resource = Listeners<HelpListener>::ask({}, &HelpListener::helpCollect, notice.BuildingId);
  if (!resource) return;
  // What the map has just collected may differ a little from the server's count, which holds.
  const int stored = g_mainPlayer.GetResource(*resource).stored;
  // If the map's collecting left 1040 stored and the server counts 1000, this adds -40.
  g_mainPlayer.addResource(*resource, saturatedDifference(notice.CurResource, stored), true);
}

}  // namespace

Packet packHelpCollect(int friendId, int buildingId) { return encode(HelpCollectRequest{friendId, buildingId}); }

Packet packHelpRemove(int friendId, int buildingId, bool useGem) {
  return encode(HelpRemoveRequest{friendId, buildingId, useGem});
}

void addHelpHandlers(HandlerTable& table) {
  table.on(onHelpCollect);
  table.on(onHelpRemove);
  table.on(onNoticeHelpRemove);
  table.on(onNoticeHelpCollected);
}

}  // namespace stockade::gamesvr
