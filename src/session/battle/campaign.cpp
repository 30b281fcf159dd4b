/*
 * Books the campaign's progress and stamina on the client and answers the server's replies about
 * them. A progress reply replaces the stage map and opens the attack screen; later battles change
 * single stages in that map and open the ones after them. Stamina is kept in the player record as
 * points used, so 0 is full and MAX_REST_COUNT is empty, and a positive change spends. Levy and
 * purchase replies adjust the same record, then tell the attack screen through CampaignListener.
 */
#include "session/battle/campaign.h"
#include "session/battle/payment.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/tables/battle.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/saturating.h"
#include "protocol/battle/battle_start_packets.h"
#include "session/analytics.h"
#include "session/listeners/hud.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade {
namespace global {

// A stage that the list leaves out is forgotten, and of two entries with one id the later stands.
// The exchange sets hasAnalyse while reading it, so the analytics event goes out with the first
// list after a reset.
void updatePlayerPveProgress(const std::vector<pveProgressItem>& stages) {
  playerPveProgress.data.clear();
  for (const pveProgressItem& stage : stages) playerPveProgress.data[stage.id] = stage;
  if (!std::exchange(playerPveProgress.hasAnalyse, true)) {
    stat_pve_progress(g_mainPlayer.getPlayerLevel(), static_cast<int>(stages.size()));
  }
}

// Stars keep their best, and the remaining loot shrinks by what was taken, but pveExp is
// overwritten: it holds the last battle's experience, not a sum. A stage with 2 stars that is
// fought again for 1 stays at 2. An unknown stage fails before anything is changed.
void updatePlayerPveProgressItem(int stageId, const StageOutcome& outcome) {
  require(playerPveProgress.data.contains(stageId), "no progress for stage {}", stageId);
  pveProgressItem& stage = playerPveProgress.data.at(stageId);
  stage.starNum = std::max(stage.starNum, outcome.starCount);
  stage.restGold = saturatedDifference(stage.restGold, outcome.gold);
  stage.restElixir = saturatedDifference(stage.restElixir, outcome.elixir);
  stage.restDarkElixir = saturatedDifference(stage.restDarkElixir, outcome.dark);
  stage.pveExp = outcome.gainExp;
  stage.pveTimes = saturatedSum(stage.pveTimes, 1);
}

void addPlayerPveProgressItem(int stageId) {
  for (const int nextId : config::single_battle_config().at(stageId).next_id) {
    // A follower that is already there ends the loop, so winning a stage again does not reset the
    // loot and stars of the next one.
    if (playerPveProgress.data.contains(nextId)) return;
    const CampaignStageRow& next = config::single_battle_config().at(nextId);
    playerPveProgress.data[nextId] = {.id = nextId,
                                      .restGold = next.init_gold,
                                      .restElixir = next.init_elixir,
                                      .restDarkElixir = next.init_dark_elixir};
  }
}

}  // namespace global

namespace stamina {

void updateRestCout(int change, bool updateLabel, bool startClock) {
  player_t& player = global::g_mainPlayer;
  // Tested before the change goes in, because afterwards restCount_ no longer shows that stamina
  // was full. A refill that is already running keeps its start time.
  if (startClock && change > 0 && player.restCount_ == 0) {
    player.needSecondsUpdate_ = gameClock().now();
    Listeners<CampaignListener>::notify(&CampaignListener::onRefillStarted);
  }
  player.restCount_ = std::clamp(saturatedSum(player.restCount_, change), 0, MAX_REST_COUNT);
  if (updateLabel) Listeners<CampaignListener>::notify(&CampaignListener::updateStaminaLabel);
}

// Gem payments for battles and levies raise the price as well, since they share dailyExtraCount_:
// 2 gems at a count of 0, 4 at 1, 6 at 2.
int purchasePrice() { return (global::g_mainPlayer.dailyExtraCount_ + 1) * 2; }

}  // namespace stamina

namespace gamesvr {
namespace {

using global::g_mainPlayer;

// How the loot achievements name elixir.
constexpr int kLootedElixir = 2;

void onRequestPVEProgress(const PveProgressReply& reply) {
  // Without a HUD the reply is dropped whole: the expiry is not extended, and the observer goes on
  // waiting.
  if (!Listeners<HudListener>::current()) return;
  global::playerPveProgress.keepFor(global::playerPveProgressExpireTime);
  global::updatePlayerPveProgress(reply.stages);
  Listeners<HudListener>::notify(&HudListener::EnterAttackLayer);
  // Emptied before it is called, so an observer that sets another one does not have it wiped.
  if (const auto observer = std::exchange(global::playerPveProgress.observer, nullptr)) observer();
}

void onSendPVECount(const PveCountPush& push) {
  // The push carries the points left, while the record keeps the points used.
  g_mainPlayer.setPVECount(stamina::MAX_REST_COUNT - push.staminaLeft, push.secondsToNextPoint, push.purchasesToday);
}

// Returns the key of the resource's name, or nothing for what a levy cannot pay.
std::optional<std::string_view> creditLevy(const LevyAmount& paid) {
  switch (paid.costType) {
    case COST_GOLD:
      g_mainPlayer.addGold(paid.amount, true);
      return "get_gold";
    case COST_ELIXIR:
      g_mainPlayer.addElixir(paid.amount, true);
      progress::recordAction(ACHIEVEMENT_TYPE_LOOT, kLootedElixir, paid.amount);
      progress::recordAction(ACHIEVEMENT_TYPE_LOOT_MAX, kLootedElixir, paid.amount);
      return "get_elixir";
    case COST_DARKELIXIR:
      g_mainPlayer.addDarkElixir(paid.amount, true);
      return "get_dark_elixir";
    case COST_GEMS:
      g_mainPlayer.addGems(paid.amount);
      return "get_gems";
    default:
      return std::nullopt;
  }
}

void onRequestLevy(const LevyReply& reply) {
  const bool granted = reply.result == FLAG_REQUEST_LEVY_SUCC;
  // The client paid when it asked, and the server takes nothing for a levy that it refuses: keeping that payment
  // would leave the player short until the next village, so it is given back, and the tip says why the stamina or
  // the gems came back.
  stamina::settleLevy(granted);
  if (!granted) return showColorTips(text("pve_levy_fail"));
  std::string tip = text("pve_levy_success");
  for (const LevyAmount& paid : reply.amounts) {
    // An amount of a kind that creditLevy does not know is neither credited nor named in the tip.
    if (const auto nameKey = creditLevy(paid)) tip += formatText(",%s%'d", text(*nameKey), paid.amount);
  }
  showColorTips(tip);
  Listeners<CampaignListener>::notify(&CampaignListener::addHarvestEffect);
}

void takeBoughtStamina() {
  // The server has granted it, whatever has become of the gems since the player was asked.
  g_mainPlayer.addGems(-std::min(stamina::purchasePrice(), g_mainPlayer.gem_));
  // Raised after the gems are taken, since purchasePrice reads it: at a count of 1 the price is 4,
  // and a player with 3 gems pays 3.
  ++g_mainPlayer.dailyExtraCount_;
  stamina::updateRestCout(-stamina::BUY_REST_VALUE, true, true);
  Listeners<CampaignListener>::notify(&CampaignListener::checkProgressVisible);
  showColorTips(text("add_expeditions_success_tips"));
}

void onBuyBattleCount(const BuyBattleCountReply& reply) {
  switch (reply.result) {
    case FLAG_BUY_BATTLE_COUNT_SUCC:
      return takeBoughtStamina();
    case FLAG_BUY_BATTLE_COUNT_FAIL:
      return showColorTips(text("defeatInfo"));
    case FLAG_BUY_BATTLE_COUNT_FULL:
      return showColorTips(text("add_expeditions_full_error"));
    case FLAG_BUY_BATTLE_COUNT_LIMIT:
      return showColorTips(text("add_expeditions_limit_error"));
  }
}

}  // namespace

Packet packRequestPVEBattleProgress() { return encode(PveProgressRequest{}); }
Packet packBuyBattleCount() { return encode(BuyBattleCountRequest{}); }

Packet packRequestLevy(int enterType) {
  // Checked as a range, so it depends on the numeric order of the EnterType values.
  require(enterType >= ENTER_TYPE_STAMINA && enterType <= ENTER_TYPE_GOLD, "invalid _enterType1:{}", enterType);
  return encode(LevyRequest{enterType});
}

void addCampaignHandlers(HandlerTable& table) {
  table.on(onRequestPVEProgress);
  table.on(onSendPVECount);
  table.on(onRequestLevy);
  table.on(onBuyBattleCount);
}

}  // namespace gamesvr

namespace global {

Subscription forgetPveProgressOfEachNewPlayer() {
  struct Forget final : RoleListener {
    // A fresh value also clears the expiry, hasAnalyse and a waiting observer, so nothing of one
    // player's session reaches the next.
    void onBasicRoleInfo() override { playerPveProgress = {}; }
  };
  static Forget forget;
  return Listeners<RoleListener>::add(forget);
}

}  // namespace global
}  // namespace stockade
