/*
 * Turns a finished battle into a result and books that result for the player. settleBattle
 * collects the outcome from the battle globals, the player record and the recorder, works out
 * experience and cups, and updates the campaign stage. bookResult then takes the result, books the
 * payment, the revenge, the targets and the achievements, and returns it adjusted for display. The
 * stage in tNowPVEBattleData stays as it was before the battle, which lets both steps compare old
 * with new. The seal functions at the end put a seal's bonus into words.
 */
#include "session/battle/settlement.h"

#include <algorithm>

#include "config/tables/vip.h"
#include "foundation/text/text_format.h"
#include "logic/battle/recorder.h"
#include "logic/battle/spoils.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/battle/payment.h"
#include "session/listeners/progress.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/seals.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kArenaWinningStars = 2;

bool isSelfHeroJoinBattle(const battleData& battle) {
  return std::ranges::find(battle.attHero, HERO_SELF, &tHero::BelongType) != battle.attHero.end();
}

// As it was before the battle. Null for any other battle, and for a stage without progress.
const pveProgressItem* foughtStage(const settleData& result) {
  // Points into tNowPVEBattleData, which is a separate object from the entry in playerPveProgress.
  // bookStage changes that entry and not this one, so recordAchievements still sees the old stars.
  return result.battleMode == BATTLE_MODE_PVE ? std::get_if<pveProgressItem>(&global::tNowPVEBattleData) : nullptr;
}

// The stage that was fought, with or without progress of its own.
std::optional<int> foughtStageId(const settleData& result) {
  if (result.battleMode != BATTLE_MODE_PVE) return std::nullopt;
  if (const int* id = std::get_if<int>(&global::tNowPVEBattleData)) return *id;
  if (const auto* stage = std::get_if<pveProgressItem>(&global::tNowPVEBattleData)) return stage->id;
  return std::nullopt;
}

void bookStage(const pveProgressItem& stage, settleData& result) {
  // Only the first battle in a stage brings experience. This stands before the tutorial check so
  // that it holds there too, and before the booking so that pveExp gets the reduced value.
  if (stage.pveTimes > 0) result.gainExp = 0;
  if (!guide::IsGuideOver()) return;
  global::updatePlayerPveProgressItem(stage.id, {result.starCount, result.loot.gold, result.loot.elixir,
                                                 result.loot.darkElixir, static_cast<int>(result.gainExp)});
  if (result.starCount > 0) global::addPlayerPveProgressItem(stage.id);
}

// Won or lost, a revenge is taken only once.
void updateBattleLog() {
  // Taken out of the cache at once, so a later battle that is no revenge marks nothing.
  const std::optional<PendingRevenge> revenge = std::exchange(global::curRevengeCache, std::nullopt);
  if (!revenge) return;
  std::vector<battleRecord>& log = global::battlelog;
  // The log may have come anew since the revenge was asked for: its record is the one of its time.
  if (revenge->time) {
    const auto entry = std::ranges::find(log, *revenge->time, &battleRecord::time);
    if (entry != log.end()) entry->isRevenge = REVENGE_TAKEN;
    return;
  }
  const auto byPlayer = std::ranges::find(log, revenge->playerId, &battleRecord::playerId) - log.begin();
  // A player who is not in the log yields the log's size, and a negative index turns into a huge
  // one; the bounds check below drops both.
  const auto index = static_cast<std::size_t>(revenge->index ? *revenge->index : byPlayer);
  if (index < log.size()) log[index].isRevenge = REVENGE_TAKEN;
}

// The data of a looted resource in the achievements: 1 gold, 2 elixir.
struct LootKind {
  CostType resource;
  int datum;
  int BattleLoot::*amount;
};
// The member pointers let one loop serve both resources. Dark elixir is not in the table, so it
// counts neither as looted nor as wasted here.
constexpr LootKind kLootKinds[] = {{COST_GOLD, 1, &BattleLoot::gold}, {COST_ELIXIR, 2, &BattleLoot::elixir}};

// What the storages leave out of a loot, by the amounts last seen at home.
int wasted(CostType resource, int amount) {
  const ResourceStock stock = g_mainPlayer.GetResource(resource);
  // With 900 of 1000 stored, a loot of 250 has room for 100 and wastes 150. The inner max treats
  // an overfull storage as having no room; otherwise more would be wasted than was looted.
  return std::max(0, amount - std::max(0, stock.capacity - stock.stored));
}

// The tutorial's battles are its own make-believe, which the server does not count either.
void recordAchievements(const settleData& result) {
  if (!guide::IsGuideOver()) return;
  progress::recordAction(ACHIEVEMENT_TYPE_VICTORY_POINTS, 0, result.cup);
  for (const auto& [type, count] : result.soldiers) progress::recordAction(ACHIEVEMENT_TYPE_COST_UNITS, type, count);
  for (const LootKind& kind : kLootKinds) {
    if (const int left = wasted(kind.resource, result.loot.*kind.amount); left > 0)
      progress::recordAction(ACHIEVEMENT_TYPE_WASTE_RESOURCE, kind.datum, left);
  }
  // Raids on players end here. What follows needs a campaign stage, so an arena battle records
  // just the cups, troops and waste above.
  if (result.battleMode == BATTLE_MODE_PVP) {
    for (const LootKind& kind : kLootKinds) {
      progress::recordAction(ACHIEVEMENT_TYPE_LOOT, kind.datum, result.loot.*kind.amount);
      progress::recordAction(ACHIEVEMENT_TYPE_LOOT_MAX, kind.datum, result.loot.*kind.amount);
    }
    if (result.victory) progress::recordAction(ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 1);
    for (const auto& [subType, count] : result.destroyed)
      progress::recordAction(ACHIEVEMENT_TYPE_DESTROY_BUILDING, subType, count);
    return;
  }
  const std::optional<int> stageId = foughtStageId(result);
  if (!stageId) return;
  const pveProgressItem* before = foughtStage(result);
  // Only stars beyond the earlier best count: 3 after 1 records 2, and 2 after 3 records nothing.
  // A stage without progress counts from 0.
  if (const int gained = result.starCount - (before ? before->starNum : 0); gained > 0)
    progress::recordAction(ACHIEVEMENT_TYPE_NPC_STARS, *stageId, gained);
  if (result.victory) progress::recordAction(ACHIEVEMENT_TYPE_WIN_PVE, *stageId, 1);
  for (const auto& [subType, count] : result.destroyed)
    progress::recordAction(ACHIEVEMENT_TYPE_DESTORY_NPC_BUILDING, subType, count);
}

}  // namespace

// Troops are tallied in the global map that settleBattle copies, while heroes go to the caller's
// list with a level of at least 1.
void countUsedUnit(std::vector<LostHero>& heroes, int unitType, bool isHero, int level) {
  if (!isHero) {
    ++global::battleLostArmy_[unitType];
  } else if (!global::battleLostArmy_.contains(unitType)) {
    heroes.push_back({unitType, level > 0 ? level : 1});
  }
}

// The damage, stars and loot must already be in the globals. Call it once for a battle, because
// each call books the stage again and raises its pveTimes.
settleData settleBattle(const battleData& battle, const CBattleRecorder& recorder, bool won, bool recordStarted) {
  settleData result{.battleMode = battle.battleMode,
                    .victory = won,
                    .damageRate = global::battleDamagePercent_,
                    .starCount = global::battleStarCount_,
                    .loot = {g_mainPlayer.robbedGold_, g_mainPlayer.robbedElixir_, g_mainPlayer.robbedDark_},
                    .MainHallExp = recorder.getMainHallExp(),
                    .soldiers = global::battleLostArmy_,
                    .destroyed = recorder.tallies().destroyedBySubType(),
                    .isRevenge = battle.isRevenge,
                    .defenderCupReducePrivilege = battle.stakes && battle.stakes->defenderCupReducePrivilege == 1};
  // Outside the campaign, experience goes to the player's own hero, so it takes one among the
  // attackers.
  if (battle.battleMode == BATTLE_MODE_PVE || isSelfHeroJoinBattle(battle))
    result.gainExp = experienceOfBattle(result.MainHallExp, result.starCount, recorder.GetMainHallIsDestroy());
  // Without stakes or a started record, cup keeps its default.
  if (battle.battleMode == BATTLE_MODE_PVP && battle.stakes && recordStarted)
    result.cup = cupsOfBattle(*battle.stakes, result.starCount, result.damageRate);
  // Comes last, since it needs the stars, loot and experience set above and may take the
  // experience away again.
  if (const pveProgressItem* stage = foughtStage(result)) bookStage(*stage, result);
  return result;
}

settleData bookResult(settleData result) {
  // An arena battle is judged by its stars, whatever settleBattle was told. This must come before
  // the achievements, which read victory.
  if (result.battleMode == BATTLE_MODE_ARENA) result.victory = result.starCount >= kArenaWinningStars;
  global::bCheckTrainArmyTips = true;
  stamina::updateExpeditionData();
  updateBattleLog();
  // A won stage counts for the targets, as every raid does on the result screen. The tour's battle is its own
  // make-believe, which the server does not count either.
  if (const std::optional<int> stageId = foughtStageId(result); stageId && result.victory && guide::IsGuideOver())
    progress::recordTarget(TARGET_TYPE_PVE, *stageId, 1);
  recordAchievements(result);
  // The stage is the one from before the battle, so this asks whether its last booked battle
  // already brought experience.
  if (const pveProgressItem* stage = foughtStage(result); stage && stage->pveExp > 0) result.gainExp = 0;
  // A player cannot lose more cups than they have: with 12 cups, a loss of 30 becomes 12. Gains
  // pass unchanged, and a negative cup count is taken as 0.
  result.cup = std::max(result.cup, -std::max(g_mainPlayer.playerCups_, 0));
  return result;
}

std::optional<std::string> ownSealBonus(int seal, bool victory) {
  if (!seals::isOpen(seal)) return std::nullopt;
  // A limit of 0 or less means that uses are not counted. With a limit of 3, a count of 2 still
  // gives the bonus and a count of 3 does not.
  if (const int dailyLimit = config::seal_config().at(seal).effect_param3; dailyLimit > 0) {
    const auto counted = seals::g_tOpenSealEffect.find(seal);
    if (counted == seals::g_tOpenSealEffect.end()) return std::nullopt;
    int uses = counted->second;
    if (seal == SEAL_REVENGE) {
      if (!victory) return std::nullopt;
      // A count left in g_revengeSealCache takes precedence over the current one and serves once.
      // A lost revenge returns before this and leaves it in place.
      uses = std::exchange(global::g_revengeSealCache, std::nullopt).value_or(uses);
    }
    if (uses >= dailyLimit) return std::nullopt;
  }
  return sealBonusText(seal);
}

std::string sealBonusText(int seal) {
  const SealRow& row = config::seal_config().at(seal);
  // A factor of 1 changes nothing, so it falls through to the flat bonus: factor 1 with a flat 5
  // reads " + 5". Any other positive factor hides the flat bonus, and with neither the text is
  // empty.
  if (row.effect_param2 > 0 && row.effect_param2 != 1) return formatText(" X %d%%", wholePercent(row.effect_param2));
  return row.effect_param1 > 0 ? formatText(" + %d", row.effect_param1) : "";
}

}  // namespace stockade
