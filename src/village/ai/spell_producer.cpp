#include "village/ai/spell_producer.h"

#include <algorithm>

#include "config/text.h"
#include "engine/controls/button.h"
#include "foundation/constants/economy.h"
#include "session/listeners/progress.h"
#include "session/net/resmng.h"
#include "session/village/building_requests.h"
#include "village/land/land.h"
#include "village/presentation/payments.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

bool isBrewing(const UnitEntry& entry) { return entry.unit_count > 0; }

}  // namespace

void ai_spell_producer_t::initState() {
  obj_->unlockUnits();
  std::ranges::stable_partition(entries(), isBrewing);
  restoreQueue();
  ai_base_t::initState();
  refreshTips();
}

ObjectState ai_spell_producer_t::getState() const {
  if (queue().empty()) return STATE_NORMAL;
  if (isBrewing(queue().front())) return STATE_PRODUCING;
  return freeSpace() > 0 ? STATE_NORMAL : STATE_FULL;
}

void ai_spell_producer_t::setState(ObjectState state) {
  ai_base_t::setState(state);
  obj_->buildingView().setAniStatus(state == STATE_PRODUCING ? ANI_STATS_WORK : ANI_STATS_NORMAL);
}

void ai_spell_producer_t::addOneToTrain(int type, int level) {
  const ArmyRow& row = config::getArmyConfig(type, level);
  if (row.housing_space > freeSpace()) return;
  const Cost price = config::getCostTypeAndVal(row.training_cost);
  if (!payments::pay(price.type, price.amount)) {
    PressArea::stopAllRepeating();
    payments::suggestRaid();
    return;
  }

  const auto brewing = std::ranges::count_if(queue(), isBrewing);
  auto entry = std::ranges::find(entries(), type, &UnitEntry::unit_type);
  if (entry == entries().end()) entry = entries().insert(entry, {.unit_type = type});
  if (++entry->unit_count == 1) std::swap(*entry, entries()[brewing]);
  useSpace_ += row.housing_space;
  totalTime_ += trainingTime(row);
  if (brewing == 0) startNextUnit();
  resmng::sendGsData(gamesvr::packTrainSpell(obj_->id(), type, 1));
}

// An entry that only stores spells has nothing to cancel, and is refused as a missing one is. Let through, it would
// give half a price back and free a spell's space while the stored spell stays, as often as it is asked; take a whole
// brewing time off a total that never held one, pricing the next finish for gems low; and send a cancel that the
// server refuses, since it gives back only spells still to brew.
void ai_spell_producer_t::cancelOneFromTrain(int type, int level) {
  const auto entry = std::ranges::find(entries(), type, &UnitEntry::unit_type);
  if (entry == entries().end() || !isBrewing(*entry)) return;
  const ArmyRow& row = config::getArmyConfig(type, level);
  const Cost price = config::getCostTypeAndVal(row.training_cost);
  payments::refund(price.type, price.amount * kBrewRefundShare);
  releaseSpace(type, 1);

  const auto brewing = std::ranges::count_if(queue(), isBrewing);
  const bool isEmptied = --entry->unit_count == 0;
  const bool wasInProgress = isEmptied && entry == entries().begin();
  if (isEmptied && entry->unit_storedcount > 0) {
    std::swap(*entry, entries()[brewing - 1]);
  } else if (isEmptied) {
    entries().erase(entry);
  }

  totalTime_ -= wasInProgress ? train_left_time : trainingTime(row);
  if (wasInProgress) startNextUnit();
  resmng::sendGsData(gamesvr::packCancelTrainSpell(obj_->id(), type, 1));
}

void ai_spell_producer_t::finishAllSoldier() {
  resmng::sendGsData(gamesvr::packTrainSoldierFinishNow(obj_->id()));
  for (int left = unitsToMake(); left > 0; --left) finishOne();
  // Nothing is left to brew, so no time is left either. The next spell's start clears the time only in a factory left
  // with room; one that the finished spells fill would keep the old sum, and once an upgrade makes room, the next
  // spell would count it too, and the gems to finish that spell would be priced on it.
  totalTime_ = 0;
}

// In another player's village the spell is the owner's, whom the logged-in player's achievements do not count.
void ai_spell_producer_t::finishOne() {
  UnitEntry& head = entries().front();
  if (land_->isOwnHome()) progress::recordAction(ACHIEVEMENT_TYPE_UNIT_PRODUCE, head.unit_type, 1);
  ++head.unit_storedcount;
  if (--head.unit_count <= 0) std::ranges::rotate(entries(), entries().begin() + 1);
  startNextUnit();
  m_bFreshStored = true;
}

// The figures are drawn afresh in every state, not only while brewing: an upgrade that makes room turns a full factory
// normal, and its time would still read the finished text of the full state where an idle queue reads "0s".
void ai_spell_producer_t::checkStateForUpgradeEnd() {
  setState(getState());
  refreshDataAndNotice(false);
  refreshTips();
}

void ai_spell_producer_t::newLeftTime() {
  ProductionQueue::newLeftTime();
  refreshTips();
}

void ai_spell_producer_t::refreshTips() {
  if (!land_->isOwnHome()) return;
  std::optional<std::string> tip;
  if (state_ == STATE_NORMAL) tip = text("ui_vm_building_free");
  if (state_ == STATE_FULL) tip = text("ui_vm_building_full");
  obj_->buildingView().addFullTips(tip);
}

}  // namespace stockade
