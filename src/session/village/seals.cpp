/*
 * Keeps the seconds left of each seal in one map, which the server's replies fill and the home
 * screen's tick runs down. Whether a seal is open is read from that map alone, and the free last
 * hour of building work rests on it. Replies to opening requests pass through the two result
 * setters, which show a tip and, on success, tell the listeners.
 */
#include "session/village/seals.h"

#include <algorithm>
#include <string_view>

#include "config/formulas/gem_prices.h"
#include "config/text.h"
#include "foundation/listener.h"
#include "protocol/village/seal_packets.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"

namespace stockade {
namespace seals {

// Looks up without adding an entry. A seal that has run out stays in the map at 0 and counts as
// closed, like one that was never sent.
bool isOpen(int seal) {
  const auto found = g_tOpenSealTime.find(seal);
  return found != g_tOpenSealTime.end() && found->second > 0;
}

// With the seal open, 3600 seconds cost nothing and 3601 cost the full price of 3601, not of the
// one second over.
int finishNowPrice(double secondsLeft) {
  constexpr int kFreeSeconds = 3600;
  return isOpen(SEAL_FREE_FINISH) && secondsLeft <= kFreeSeconds ? 0 : global::calGemByTime(secondsLeft);
}

bool isAnyOpen() {
  return std::ranges::any_of(g_tOpenSealTime, [](const auto& seal) { return seal.second > 0; });
}

// An open seal at 1 is reported once with 0 and then skipped. Listeners run while the loop stands
// on the entry, so they must not erase it from the map.
void tickSecTimer() {
  for (auto& [seal, secondsLeft] : g_tOpenSealTime) {
    if (secondsLeft > 0) Listeners<SealListener>::notify(&SealListener::onSealTick, seal, --secondsLeft);
  }
}

}  // namespace seals

namespace gamesvr {
namespace {

constexpr std::string_view kOpenedKey = "ui_redemption_t_open_seal_succ";
constexpr std::string_view kTooLowKey = "ui_redemption_t_open_seal_fail_for_level";
constexpr std::string_view kNoGemsKey = "ui_buy_gem_tips_title";
// The tip for a result code that the tables below do not list.
constexpr std::string_view kNotOpenedKey = "defeatInfo";

constexpr ResultTip kOpenResults[] = {
    {FLAG_OPEN_SEAL_SUCC, kOpenedKey},
    {FLAG_OPEN_SEAL_FAIL_FOR_LEVEL, kTooLowKey},
    {FLAG_OPEN_SEAL_FAIL_FOR_GEM, kNoGemsKey},
    {FLAG_OPEN_SEAL_FAIL_FOR_TIME, "ui_redemption_t_open_seal_fail_for_time"},
};

constexpr ResultTip kOpenAllResults[] = {
    {FLAG_ONE_KEY_OPEN_SEAL_SUCC, kOpenedKey},
    {FLAG_ONE_KEY_OPEN_SEAL_FOR_LEVEL, kTooLowKey},
    {FLAG_ONE_KEY_OPEN_SEAL_FOR_GEM, kNoGemsKey},
};

// Overwrites the seals named in the reply; one that it leaves out keeps its old time.
void onShowSealInfo(const SealInfoReply& reply) {
  for (const auto& [seal, secondsLeft] : reply.secondsLeft) seals::g_tOpenSealTime[seal] = secondsLeft;
  Listeners<SealListener>::notify(&SealListener::onSealTimes);
}

void onOpenSeal(const OpenSealReply& reply) { seals::setOpenSealResult(reply.result, reply.seal, reply.secondsLeft); }

void onOneKeyOpenSeal(const OneKeyOpenSealReply& reply) { seals::setOneKeyOpenSealResult(reply.result); }

// The server sends totals, which replace the counts instead of adding to them, so a repeated push
// changes nothing.
void onSealExtraInfo(const SealExtraInfoPush& push) {
  seals::g_tOpenSealEffect[SEAL_HERO_REVIVAL] = push.revivalsUsed;
  seals::g_tOpenSealEffect[SEAL_REVENGE] = push.revengesUsed;
}

}  // namespace
}  // namespace gamesvr

namespace seals {

// The time is stored before the listeners are told, so that one which asks isOpen at once sees the
// new state.
void setOpenSealResult(int result, int seal, int secondsLeft) {
  showColorTips(text(resultTipKey(result, gamesvr::kOpenResults).value_or(gamesvr::kNotOpenedKey)));
  if (result != FLAG_OPEN_SEAL_SUCC) return;
  g_tOpenSealTime[seal] = secondsLeft;
  Listeners<SealListener>::notify(&SealListener::onSealOpened, seal);
}

// Writes no times itself: until they arrive, isOpen still answers from the old ones.
void setOneKeyOpenSealResult(int result) {
  showColorTips(text(resultTipKey(result, gamesvr::kOpenAllResults).value_or(gamesvr::kNotOpenedKey)));
  if (result == FLAG_ONE_KEY_OPEN_SEAL_SUCC) Listeners<SealListener>::notify(&SealListener::onAllSealsOpened);
}

}  // namespace seals

namespace gamesvr {

Packet packAskSealInfo() { return encode(SealInfoRequest{}); }
Packet packOpenSeal(int seal, int openKind) { return encode(OpenSealRequest{seal, openKind}); }
Packet packOneKeyOpenSeal(int openKind) { return encode(OneKeyOpenSealRequest{openKind}); }

void addSealHandlers(HandlerTable& table) {
  table.on(onShowSealInfo);
  table.on(onOpenSeal);
  table.on(onOneKeyOpenSeal);
  table.on(onSealExtraInfo);
}

}  // namespace gamesvr
}  // namespace stockade
