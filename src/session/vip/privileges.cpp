// Practice, attacks on a chosen player, doubled loot, and the two privileges about heroes.
#include <cmath>

#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/saturating.h"
#include "foundation/time/clock.h"
#include "protocol/vip/privilege_packets.h"
#include "session/analytics.h"
#include "session/battle/battle_start.h"
#include "session/battle/settlement.h"
#include "session/friends/friends.h"
#include "session/listeners/progress.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/listeners/village.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "session/vip/vip.h"

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;
using Vip = Listeners<VipListener>;

// Picks an entry of the ui_vip_understand_tips list, so it has to follow that list's order.
constexpr int kBonusStillRunsTip = 6;

constexpr ResultTip kPracticeResults[] = {
    {FLAG_S2C_PRACTICE_SUCC, "flag_s2c_practice_succ"},
    {FLAG_S2C_PRACTICE_FAIL, "flag_s2c_practice_fail"},
    {FLAG_S2C_PRACTICE_RESOURCE_LIMIT, "flag_s2c_practice_resource_limit"},
    {FLAG_S2C_PRACTICE_VIP_LV_LIMIT, "flag_s2c_practice_vip_lv_limit"},
    {FLAG_S2C_PRACTICE_COUNT_LIMIT, "flag_s2c_practice_count_limit"},
};

constexpr ResultTip kCoolDownResults[] = {
    {FLAG_CLEAR_CALL_HERO_CD_SUCC, "flag_clear_call_hero_cd_succ"},
    {FLAG_CLEAR_CALL_HERO_CD_FAIL, "flag_clear_call_hero_cd_fail"},
    {FLAG_CLEAR_CALL_HERO_CD_NOT_VIP, "flag_clear_call_hero_cd_not_vip"},
    {FLAG_CLEAR_CALL_HERO_CD_GEM_LIMIT, "flag_clear_call_hero_cd_gem_limit"},
};

// Success has no row: onSpecifyAttack shows this table only for refusals and starts the battle
// otherwise.
constexpr ResultTip kAttackRefusals[] = {
    {FLAG_S2C_SPECIFY_ATTACK_FAIL, "flag_s2c_specify_attack_fail"},
    {FLAG_S2C_SPECIFY_ATTACK_LV_LIMIT, "flag_s2c_specify_attack_lv_limit"},
    {FLAG_S2C_SPECIFY_ATTACK_NOT_VIP, "flag_s2c_specify_attack_not_vip"},
    {FLAG_S2C_SPECIFY_ATTACK_COUNT_LIMIT, "flag_s2c_specify_attack_count_limit"},
    {FLAG_S2C_SPECIFY_ATTACK_GEM_LIMIT, "flag_s2c_specify_attack_gem_limit"},
    {FLAG_S2C_SPECIFY_ATTACK_ENEMY_ONLINE, "flag_s2c_specify_attack_enemy_online"},
    {FLAG_S2C_SPECIFY_ATTACK_ENEMY_IN_SHIELD, "flag_s2c_specify_attack_enemy_in_shield"},
    {FLAG_S2C_SPECIFY_ATTACK_ENEMY_NOBODY, "flag_s2c_specify_attack_enemy_nobody"},
    {FLAG_S2C_SPECIFY_ATTACK_ENEMY_INBATTLE, "flag_s2c_specify_attack_enemy_inbattle"},
};

constexpr ResultTip kDoublingRefusals[] = {
    {FLAG_S2C_BATTLE_RESOURCE_DOUBLE_FAIL, "flag_s2c_battle_resource_double_fail"},
    {FLAG_S2C_BATTLE_RESOURCE_DOUBLE_NOT_VIP, "flag_s2c_battle_resource_double_not_vip"},
    {FLAG_S2C_BATTLE_RESOURCE_DOUBLE_GEM_LIMIT, "flag_s2c_battle_resource_double_gem_limit"},
};

constexpr ResultTip kTransformResults[] = {
    {FLAG_S2C_TRANSFORM_HERO_SUCC, "flag_s2c_transform_hero_succ"},
    {FLAG_S2C_TRANSFORM_HERO_FAIL, "flag_s2c_transform_hero_fail"},
    {FLAG_S2C_TRANSFORM_HERO_NO_GOODS, "flag_s2c_transform_hero_no_goods"},
    {FLAG_S2C_TRANSFORM_HERO_TYPE_LIMIT, "flag_s2c_transform_hero_type_limit"},
    {FLAG_S2C_TRANSFORM_HERO_LV_LIMIT, "flag_s2c_transform_hero_lv_limit"},
};

// Callers pass a duration, but the record keeps the moment at which the bonus ends: 600 seconds
// passed at clock time 1000 store 1600. The listeners are told last, when the rate and the end
// both hold their new values.
void setExpBonus(double rate, int seconds) {
  g_mainPlayer.ExpAddRate = rate;
  g_mainPlayer.ExpAddExpireTimestamp = gameClock().now() + seconds;
  Vip::notify(&VipListener::updateExpAddRateInfo);
}

// The new level and the gems come in pushes of their own.
void practise(const PracticeRow& practice, const VillageListener& village) {
  // Counted by hand until the next practice data, which overwrites the count.
  g_mainPlayer.DailyPracticeCount = saturatedSum(g_mainPlayer.DailyPracticeCount, 1);
  // The level is used for the day, as the next practice data will say; the practice screen refuses it until then.
  global::marsIds.insert(practice.lv);
  setExpBonus(practice.exp_add_rate, practice.exp_add_time);
  if (const auto townHallLevel = village.townHallLevel()) {
    // Only for the sound of a level-up.
    player_t::upgradeLv(g_mainPlayer.playerLv_, g_mainPlayer.playerCurExp_, practice.add_exp, *townHallLevel);
  }
  // A fraction times 100 can fall just under a whole number: 0.29 gives 28.999..., which a plain
  // cast would show as 28. Rounding gives 29.
  showColorTips(text("practiceAddExpAndRatio", practice.add_exp, std::lround(practice.exp_add_rate * 100), "%"));
  // A row without a gold price counts as 0 and takes nothing. The gold goes on the success reply,
  // so a refusal has none to give back here.
  if (const int gold = practice.need_resource.gold.value_or(0); gold > 0) g_mainPlayer.addGold(-gold);
  Vip::notify(&VipListener::onPracticeDone);
  progress::recordTarget(TARGET_TYPE_UNDERSTAND_MARS, 0, 1);
}

void onPractice(const PracticeReply& reply) {
  const VillageListener* village = Listeners<VillageListener>::current();
  // Without a village listener the whole reply passes unnoted, its tip included; the used levels
  // and the bonus then come with the next practice data.
  if (!village) return;
  // The row is that of the level which packPractice noted last.
  if (reply.result == FLAG_S2C_PRACTICE_SUCC)
    practise(config::practice_config().at(g_mainPlayer.PracticeLevel), *village);
  // This result has no row in kPracticeResults, so it gets a listed tip of its own.
  if (reply.result == FLAG_S2C_PRACTICE_STILL_IN_TIME) showListedTip(kBonusStillRunsTip, "ui_vip_understand_tips");
  showResultTip(reply.result, kPracticeResults);
}

// Replaces the day's state instead of adding to it, so levels used on an earlier day drop out of
// marsIds. The rate comes in percent and is stored as a fraction, as practise stores it: 50
// becomes 0.5.
void onRequestPracticeData(const PracticeDataReply& reply) {
  global::marsIds = {reply.usedToday.begin(), reply.usedToday.end()};
  g_mainPlayer.DailyPracticeCount = reply.usedToday.empty() ? 0 : 1;
  setExpBonus(reply.ratePercent / 100.0, reply.secondsLeft);
}

void onClearCallHearCD(const ClearCallHeroCdReply& reply) { showResultTip(reply.result, kCoolDownResults); }

void onSpecifyAttack(const SpecifyAttackReply& reply) {
  // Emptied before any return, so that a second reply cannot give the same card back again. The
  // refund also comes ahead of the village check: a refusal that arrives while no village is there
  // still returns the card.
  const std::optional<int> card = std::exchange(global::specifyAttackCard, std::nullopt);
  if (card && reply.result != FLAG_S2C_SPECIFY_ATTACK_SUCC) g_mainPlayer.addBagItem(*card, 1, GiftShow::kSilent);
  const VillageListener* village = Listeners<VillageListener>::current();
  if (!village) return;
  if (g_mainPlayer.shieldTime_ > 0) g_mainPlayer.shieldTime_ = 0;  // Asking is enough to end it.
  if (reply.result == FLAG_S2C_SPECIFY_ATTACK_ENEMY_IN_SHIELD) friends::g_is_visit_friend = false;
  if (reply.result != FLAG_S2C_SPECIFY_ATTACK_SUCC) return showResultTip(reply.result, kAttackRefusals);

  global::townHallLevel_ = village->townHallLevel();
  onRequestMultiBattle(reply.battle, BATTLE_MODE_PVP, OpponentKind::kChosen);
  // Only an attack that was granted reaches this line, so refusals leave the day's count as it
  // was.
  ++g_mainPlayer.DailySpecifyAttackFreeCount;
  global::stat_pvp_challenge(resmng::g_bind_name);
}

// Success only raises the day's count and shows no tip, which is why kDoublingRefusals has no row
// for it.
void onBattleResourceDouble(const ResourceDoubleReply& reply) {
  if (reply.result == FLAG_S2C_BATTLE_RESOURCE_DOUBLE_SUCC) {
    ++g_mainPlayer.DailyResourceAddFreeCount;
    return;
  }
  // The server doubled nothing, so the result screen takes back the loot and the price that it booked at the press:
  // the storages stay as the server keeps them.
  Listeners<LootOfferListener>::notify(&LootOfferListener::onLootOfferRefused);
  showResultTip(reply.result, kDoublingRefusals);
}

void onTransformHero(const TransformHeroReply& reply) {
  showResultTip(reply.result, kTransformResults);
  if (reply.result != FLAG_S2C_TRANSFORM_HERO_SUCC) return;
  // On a visit the hero on the map is the host's; the player's own is made anew with the next home.
  auto* hero = Listeners<OwnHeroListener>::current();
  if (hero && isOwnVillageShown()) hero->OnSelectHeroReturn(SELECT_HERO_DONE, "");
  // Stands outside the check above, so that the item is used up even when the player's own hero is
  // not on the map to be changed.
  g_mainPlayer.removeBagItemById({kHeroSelectionGoodsId, 1});
}

}  // namespace

// Building this packet changes the player record, so call it only for a request that is really
// sent. A later call before the reply comes would change the row that onPractice applies.
Packet packPractice(int level) {
  g_mainPlayer.PracticeLevel = level;
  return encode(PracticeRequest{level});
}

Packet packRequestPracticeData() { return encode(PracticeDataRequest{}); }
Packet packClearCallHeroCD(int playerId) { return encode(ClearCallHeroCdRequest{playerId}); }
// Leaves global::specifyAttackCard alone: a caller that pays with a card from the bag has to store
// it there, or onSpecifyAttack finds nothing to give back on a refusal.
Packet packSpecifyAttack(int playerId, int costType) { return encode(SpecifyAttackRequest{playerId, costType}); }
Packet packBattleResourceDouble() { return encode(ResourceDoubleRequest{}); }
Packet packTransformHero(int heroType) { return encode(TransformHeroRequest{heroType}); }

// No packet id is given here: the parameter type of a handler is all that says which reply it
// takes.
void addPrivilegeHandlers(HandlerTable& table) {
  table.on(onPractice);
  table.on(onRequestPracticeData);
  table.on(onClearCallHearCD);
  table.on(onSpecifyAttack);
  table.on(onBattleResourceDouble);
  table.on(onTransformHero);
}

}  // namespace stockade::gamesvr
