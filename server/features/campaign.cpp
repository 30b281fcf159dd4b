// The campaign: progress, stamina, the levy and the stages' battles.
#include <algorithm>

#include "config/tables/battle.h"
#include "foundation/constants/battle_entry.h"
#include "protocol/battle/campaign_packets.h"
#include "server/features/features.h"
#include "server/features/line_up.h"
#include "server/player/privileges_day.h"
#include "server/player/purse.h"
#include "server/player/timers.h"
#include "server/world/campaign_villages.h"

namespace stockade::server {
namespace {

// Handles campaign requests on the player's record: listing stage progress, opening a stage
// battle, buying stamina and collecting a levy. A battle and a levy both go through one entry
// payment, made in gems, an item or stamina, before anything is handed out. Gem entries and
// stamina purchases share one daily counter, which sets both the price and the limit. Stage ids
// count from 1, while the player's stages are indexed from 0.
constexpr int kMostStars = 3;

bool hasGemPaymentLeft(const Player& player) { return player.today.gemPayments < player.vip().battle_extra_count; }

// Each of a day's payments costs two gems more than the last.
void makeGemPayment(Player& player) {
  refuseUnless(hasGemPaymentLeft(player), "today's gem payments are used up");
  // The counter rises before it is multiplied, so the day's first payment costs 2 gems, the second
  // 4 and the third 6.
  pay(player, {COST_GEMS, 2 * ++player.today.gemPayments});
}

// Gem and item entries return early and use no stamina here. Any other type reaches the stamina
// branch, where the final check refuses it unless it is the stamina type.
void payEntry(Player& player, int enterType) {
  if (enterType == ENTER_TYPE_GEM) return makeGemPayment(player);
  if (enterType == ENTER_TYPE_ITEM)
    return takeFromBag(player, {goodsWithEffect(player, "battle_count").value_or(0), 1});
  player.staminaUsed += kStaminaPerBattle;
  // This battle's cost is already added, so a total of exactly kFullStamina still passes.
  refuseUnless(enterType == ENTER_TYPE_STAMINA && player.staminaUsed <= kFullStamina, "the player lacks the stamina");
}

void onProgress(Exchange& exchange) {
  PveProgressReply reply;
  // A stage stores no id of its own; its place in the list gives it.
  for (int id = 1; const Stage& stage : exchange.player().stages) {
    reply.stages.push_back({id++, stage.stars, stage.goldLeft, stage.elixirLeft, 0, stage.lastExp, stage.battles});
  }
  exchange.send(reply);
}

void onStage(Exchange& exchange, const SingleBattleRequest& request) {
  Player& player = exchange.player();
  Raid raid = beginRaid(exchange);
  refuseUnless(request.stageId >= 1 && request.stageId <= std::ssize(player.stages), "the stage is not open");
  payEntry(player, request.enterType);
  if (request.enterType == ENTER_TYPE_GEM) exchange.sendGems();

  const Stage& stage = player.stages[request.stageId - 1];
  raid.stageId = request.stageId;
  // A village set in the options replaces the stage's own, but the loot is still what this player
  // has left there.
  const auto& edited = exchange.options().stageVillages;
  const auto stageVillage = edited.find(request.stageId);
  raid.battle.village = stageVillage != edited.end()
                            ? campaignVillage(stageVillage->second, stage.goldLeft, stage.elixirLeft)
                            : campaignVillage(request.stageId, stage.goldLeft, stage.elixirLeft);
  raid.battle.bonuses = {.attackerStars = wornStarsOf(player), .attackerWishes = blessingsOf(player)};
  // Built once, then both kept with the raid and sent, so the heroes, which depend on the random
  // source, are the same in both.
  const SingleBattleReply battle{FLAG_REQUEST_BATTLE_SUCC,
                                 raid.battle.village,
                                 armyOf(player),
                                 heroesOf(player, exchange.random()),
                                 raid.battle.bonuses.attackerStars,
                                 raid.battle.bonuses.attackerWishes};
  raid.handedOut = HandedOutBattle{.mode = BATTLE_MODE_PVE, .stage = battle};
  openRaid(exchange, raid);
  exchange.send(battle);
}

// The client takes the gems when it reads the reply.
void onBuyStamina(Exchange& exchange) {
  Player& player = exchange.player();
  refuseUnless(player.staminaUsed > 0, "stamina is full", BuyBattleCountReply{FLAG_BUY_BATTLE_COUNT_FULL});
  // makeGemPayment checks this too, but checking here gives the refusal its own limit reply.
  refuseUnless(hasGemPaymentLeft(player), "today's gem payments are used up",
               BuyBattleCountReply{FLAG_BUY_BATTLE_COUNT_LIMIT});
  makeGemPayment(player);
  restoreStamina(player, kStaminaPerBattle);
  exchange.send(BuyBattleCountReply{FLAG_BUY_BATTLE_COUNT_SUCC});
}

// Brings the whole loot of the highest stage with three stars, or of the first.
void onLevy(Exchange& exchange, const LevyRequest& request) {
  Player& player = exchange.player();
  refuseUnless(std::ssize(player.stages) >= kStagesForLevy, "too few stages are open");
  payEntry(player, request.enterType);
  // The cap keeps the stamina left, which pushStamina works out by subtraction, from going below
  // zero.
  if (request.enterType == ENTER_TYPE_GEM)
    player.staminaUsed = std::min(player.staminaUsed + kStaminaPerBattle, kFullStamina);

  // Walks down from the newest stage: with stars 3, 3, 1, 0 it goes from 4 to 2. Stage 1 is taken
  // whatever its stars.
  int stageId = player.stages.size();
  while (stageId > 1 && player.stages[stageId - 1].stars < kMostStars) --stageId;
  const CampaignStageRow& stage = config::single_battle_config().at(stageId);
  countTask(player, kLevyTask);
  // The amounts come from the table, not from the stage's remaining loot, which a levy leaves as
  // it was.
  gain(player, {COST_GOLD, stage.init_gold});
  gain(player, {COST_ELIXIR, stage.init_elixir});
  exchange.send(LevyReply{FLAG_REQUEST_LEVY_SUCC, {{COST_GOLD, stage.init_gold}, {COST_ELIXIR, stage.init_elixir}}});
}

}  // namespace

void pushStamina(Exchange& exchange) {
  const Player& player = exchange.player();
  // Stamina is stored as the amount used but sent as the amount left, with the time still to run
  // on the current refill.
  exchange.send(PveCountPush{kFullStamina - player.staminaUsed, wholeSeconds(kSecondsPerStamina - player.staminaRefill),
                             player.today.gemPayments});
}

void addCampaignRoutes(Routes& routes) {
  routes.on(C2S_REQUEST_PVE_PROGRESS, onProgress);
  routes.on(onStage).orElse(SingleBattleReply{FLAG_REQUEST_BATTLE_FAIL});
  routes.on(C2S_BUY_BATTLE_COUNT, onBuyStamina).orElse(BuyBattleCountReply{FLAG_BUY_BATTLE_COUNT_FAIL});
  routes.on(onLevy).orElse(LevyReply{FLAG_REQUEST_LEVY_FAIL});
}

}  // namespace stockade::server
