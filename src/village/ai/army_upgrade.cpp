/*
 * Runs the laboratory's research from its start, or from what the home data says is under way, to
 * the raised level. While the state is STATE_PRODUCING, the base class steps doUpgradeArmy, which
 * counts the time left down by whole seconds. Both the countdown and a finish paid in gems end in
 * endResearch, whereas a research that takes no time skips the countdown and raises the level at
 * once. STATE_PRODUCING goes with a filled research_, which the countdown reads without a check.
 */
#include "village/ai/army_upgrade.h"

#include <algorithm>

#include <fmt/format.h>

#include "config/formulas/gem_prices.h"
#include "config/pictures.h"
#include "config/text.h"
#include "foundation/time/time_tools.h"
#include "platform/device/message_push.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "session/village/seals.h"
#include "village/land/land.h"
#include "village/presentation/vip_time.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kResearchPromptId = 24;
// From this VIP level on a tip takes the place of the prompt.
constexpr int kQuietVipLevel = 4;

// Names both the player and the type, so that accounts on one device keep separate reminders:
// player 7 and type 3 give "7_lab_3".
std::string reminderKey(int type) { return fmt::format("{}_lab_{}", g_mainPlayer.playerId_, type); }

// A type with no entry counts as level 1, so its first research leads to level 2.
int levelOf(int type) {
  const auto level = global::homeData.armyLevel.find(type);
  return level == global::homeData.armyLevel.end() ? 1 : level->second;
}

// So that the next visit home can announce a research that ended meanwhile.
void storeResearch(int type, int levelBefore) {
  g_mainPlayer.upgrade_army_type.set(type);
  g_mainPlayer.upgrade_army_level.set(levelBefore);
}

}  // namespace

// The time left can be below 0 when initState finds more time spent than the research takes; the
// price is then that of 0 seconds.
int Research::finishGem() const { return global::calGemByTime(std::max(0.0, leftTime)); }

ai_army_upgrade_t::ai_army_upgrade_t(land_t& land) : ai_base_t(land) {
  stateHandler_[STATE_PRODUCING] = [this](double interval) { doUpgradeArmy(interval); };
}

int ai_army_upgrade_t::researchTime(const ArmyRow& nextLevel) {
  return shortenedForVip(nextLevel.upgrade_time, &VipRow::army_reduce_upgrade_rate);
}

void ai_army_upgrade_t::initState() {
  const int type = global::homeData.armyUpgradeType;
  const int spent = global::homeData.armyUpgradeTime;
  // No research is taken up when the type has no next level or the time spent is 0. With 600
  // seconds in all and 100 spent, 500 are left.
  if (const ArmyRow* next = global::armyConfig(type, levelOf(type) + 1); next && spent != 0) {
    const double time = researchTime(*next);
    research_ = {type, next->lv, time, time - spent};
    setState(STATE_PRODUCING);
  }
  // Comes after the research is set: if the laboratory itself is being upgraded, the building's
  // state replaces STATE_PRODUCING and the countdown rests, while research_ is kept for
  // checkStateForUpgradeEnd.
  ai_base_t::initState();
  refreshTips();
}

void ai_army_upgrade_t::setState(ObjectState state) {
  ai_base_t::setState(state);
  obj_->buildingView().setAniStatus(state == STATE_PRODUCING ? ANI_STATS_WORK : ANI_STATS_NORMAL);
}

Cost ai_army_upgrade_t::researchPrice(const ArmyRow& nextLevel) {
  Cost price = config::getCostTypeAndVal(nextLevel.upgrade_cost);
  if (price.type == COST_ELIXIR && seals::isOpen(SEAL_RESEARCH_PRICE)) {
    price.amount = config::sealedPrice(SEAL_RESEARCH_PRICE, price.amount);
  }
  return price;
}

void ai_army_upgrade_t::sendUpgrade(const ArmyRow& nextLevel) {
  const int type = nextLevel.type_id;
  resmng::sendGsData(gamesvr::packArmyUpgrade(type));
  progress::recordTarget(TARGET_TYPE_UPGRADE_ARMY, type, nextLevel.lv);

  const double time = researchTime(nextLevel);
  if (time <= 0) {
    raiseLevel(type, nextLevel.lv);
    Listeners<ResearchListener>::notify(&ResearchListener::endUpgradeByType, type);
    announce(type, nextLevel.lv, true);
    return;
  }
  MessagePush::getMessagePushInstance().push_message(text("message_push_lab_finish", nextLevel.name), time,
                                                     reminderKey(type));
  // The level is not raised until the research ends, so levelOf still gives the one before it.
  storeResearch(type, levelOf(type));
  research_ = {type, nextLevel.lv, time, time};
  setState(STATE_PRODUCING);
}

void ai_army_upgrade_t::sendFinish() {
  // The test for a research must come first, since the price is read from it. The gems are taken
  // within the condition, so nothing is sent when they are short.
  if (!research_ || !g_mainPlayer.addGems(-research_->finishGem())) return;
  resmng::sendGsData(gamesvr::packArmyUpgradeFinishNow(research_->type));
  // Has to come before endResearch, which empties research_ and with it the type that names the
  // reminder.
  cancelReminder();
  endResearch(false);
}

void ai_army_upgrade_t::cancelReminder() const {
  if (research_) MessagePush::getMessagePushInstance().cancel_push(reminderKey(research_->type));
}

void ai_army_upgrade_t::doUpgradeArmy(double interval) {
  passedTime_ += interval;
  // Steps add up until a second is full, and the rest is carried over: at 0.25 a step, every
  // fourth one counts. A step takes off one second at most. The slack keeps rounding in the sum
  // from delaying the count by a step.
  if (passedTime_ + kTimeSlack < 1) return;
  passedTime_ -= 1;
  research_->leftTime -= 1;
  // Must return here, because endResearch has emptied research_, which the lines below read.
  if (research_->leftTime <= 0) return endResearch(true);
  obj_->buildingView().setTimePercentAndSprite(research_->percent(), tools::convertSecToStr(research_->leftTime),
                                               global::soldierRes(research_->type));
  refreshTips();
}

void ai_army_upgrade_t::endResearch(bool tellTutorial) {
  const Research done = *std::exchange(research_, std::nullopt);
  setState(STATE_NORMAL);
  obj_->buildingView().removeProgress();
  refreshTips();
  // On a visit only the display is cleared: the levels, the stored research and the announcements
  // belong to the player's own home.
  if (!land_->isOwnHome()) return;
  storeResearch(0, 0);
  raiseLevel(done.type, done.level);
  announce(done.type, done.level, tellTutorial);
}

void ai_army_upgrade_t::raiseLevel(int type, int level) {
  global::homeData.armyLevel[type] = level;
  land_->housing().refreshSoldierToNextLevel();
}

void ai_army_upgrade_t::announce(int type, int level, bool tellTutorial) {
  if (tellTutorial) guide::Achieve(GUIDE_ARMY_UPGRADE_FINISH, type);
  progress::recordAction(ACHIEVEMENT_TYPE_UNIT_UNLOCK, type, level);
  const ArmyRow& row = config::getArmyConfig(type, level);
  if (g_mainPlayer.VipLevel < kQuietVipLevel) {
    g_mainPlayer.onGamePrompt(PROMPT_ARMY, row.id, kResearchPromptId);
  } else {
    showColorTips(text("ui_laboratory_upgrade_end_tips", row.name, level));
  }
}

// Once the laboratory's own upgrade is finished or cancelled, a research that was kept goes on
// from the time it had left.
void ai_army_upgrade_t::checkStateForUpgradeEnd() {
  setState(research_ ? STATE_PRODUCING : STATE_NORMAL);
  refreshTips();
}

void ai_army_upgrade_t::refreshTips() {
  if (!land_->isOwnHome()) return;
  obj_->buildingView().addFullTips(state_ == STATE_NORMAL ? std::optional(text("ui_vm_building_free")) : std::nullopt);
}

}  // namespace stockade
