#include "village/ai/soldier_producer.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "config/tables/vip.h"
#include "engine/controls/button.h"
#include "platform/device/message_push.h"
#include "session/analytics.h"
#include "session/listeners/progress.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/building_requests.h"
#include "session/village/seals.h"
#include "village/ai/train_waiting_list.h"
#include "village/land/land.h"
#include "village/presentation/payments.h"
#include "village/view_model/vm_building.h"
#include "widgets/effects/graphic_object_manager.h"

namespace stockade {
namespace {

// In tiles: how far inside the footprint's far corner a troop comes out.
constexpr double kDoorInset = 0.1;

double sealRatio(SealId seal) { return seals::isOpen(seal) ? config::sealFactor(seal) : 1; }

}  // namespace

double ai_soldier_producer_t::getSealTimeEffectRatio() { return sealRatio(SEAL_TRAINING_TIME); }

double ai_soldier_producer_t::getSealCostEffectRatio() { return sealRatio(SEAL_TRAINING_PRICE); }

void ai_soldier_producer_t::initState() {
  obj_->unlockUnits();
  restoreQueue();
  // Only at home, as every report of space (reportSpace).
  if (land_->isOwnHome() && useSpace_ > 0) land_->housing().addTrainPopulation(useSpace_, true);
  sealTimes_ = Listeners<SealListener>::add(*this);
  ai_base_t::initState();
}

ObjectState ai_soldier_producer_t::getState() const {
  if (queue().empty()) return STATE_NORMAL;
  return queue().front().unit_storedcount > 0 ? STATE_FULL : STATE_PRODUCING;
}

void ai_soldier_producer_t::setState(ObjectState state) {
  if (state == STATE_UPGRADING) return;
  ai_base_t::setState(state);
  vm_building_t& view = obj_->buildingView();
  view.m_bProducting = state == STATE_PRODUCING;
  view.setFullTipsVisible(state != STATE_PRODUCING);
}

int ai_soldier_producer_t::addOneToTrain(int type, int level, int count) {
  const ArmyRow& row = config::getArmyConfig(type, level);
  count = std::min(count, freeSpace() / row.housing_space);
  if (count < 1) return 0;

  const Cost each = config::getCostTypeAndVal(row.training_cost);
  const double price = each.amount * count * getSealCostEffectRatio();
  if (!payments::pay(each.type, price)) {
    PressArea::stopAllRepeating();
    // What is missing is measured against the price with the seal's share taken off. Against the full price the player
    // would buy gold that the troops never take, and where the full price is more than the storages hold, although
    // the sealed one fits, the offer would be refused for want of room every time, and those troops never trained.
    payments::offerMissing({each.type, payments::missing(each.type, price)}, lifetime_, [=, this] {
      addOneToTrain(type, level, count);
      m_bNeedRefresh = true;
    });
    return 0;
  }

  const bool wasIdle = queue().empty();
  auto entry = std::ranges::find(entries(), type, &UnitEntry::unit_type);
  if (entry == entries().end()) entry = entries().insert(entry, {.unit_type = type});
  entry->unit_count += count;
  // The space is reported once these troops count in the total time. A report that books the camps up sets the
  // reminder that they are full for the end of the longest queue; made before, it would fall due when the troops
  // queued earlier are done, and for the first troops of an idle barracks at once, while the camps still have room.
  // Nor is space reported for troops that were not paid: they never take it.
  totalTime_ += count * trainingTime(row);
  useSpace_ += count * row.housing_space;
  reportSpace(count * row.housing_space);
  if (wasIdle) startNextUnit();

  resmng::sendGsData(gamesvr::packTrainTroops(obj_->id(), type, count));
  progress::recordTarget(TARGET_TYPE_SOLDIER_PRODUCE, type, count);
  return count;
}

void ai_soldier_producer_t::cancelOneFromTrain(int type, int level, int count) {
  const auto entry = std::ranges::find(entries(), type, &UnitEntry::unit_type);
  if (entry == entries().end()) return;
  const ArmyRow& row = config::getArmyConfig(type, level);
  if (useSpace_ > 0) count = std::min(count, useSpace_ / row.housing_space);
  count = std::min(count, entry->unit_count + entry->unit_storedcount);
  if (count < 1) return;

  const Cost each = config::getCostTypeAndVal(row.training_cost);
  payments::refund(each.type, each.amount * count * getSealCostEffectRatio());

  const int waiting = std::min(count, entry->unit_count);
  entry->unit_count -= waiting;
  entry->unit_storedcount -= count - waiting;
  const bool isEmptied = entry->unit_count == 0 && entry->unit_storedcount == 0;
  const bool wasHead = entry == entries().begin();
  if (isEmptied) entries().erase(entry);

  // Stored troops are trained already and count in no time, so only those still to train take theirs off. Taken off for
  // the whole count, a cancel of the troops that finishing all left inside would put the total below 0, and the troops
  // queued next would be priced and reminded on less time than they take.
  totalTime_ -= waiting * trainingTime(row);
  if (isEmptied && wasHead) {
    // The unit in progress counted only with what was left of its time.
    if (state_ == STATE_PRODUCING) totalTime_ += trainingTime(row) - train_left_time;
    startNextUnit();
  }
  // The space is reported once the total has lost the cancelled troops' time. A report that leaves the camps booked up
  // sets the reminder for the end of the longest queue; made before, it would fall due only after the troops left are
  // trained.
  reportSpace(-releaseSpace(type, count));
  resmng::sendGsData(gamesvr::packCancelTrainTroops(obj_->id(), type, count));
}

void ai_soldier_producer_t::finishAllSoldier() {
  resmng::sendGsData(gamesvr::packTrainSoldierFinishNow(obj_->id()));
  for (int left = unitsToMake(); left > 0; --left) finishOne();

  // Troops that found no camp stay inside with their space, which the waiting list frees as they walk out. With the
  // space set to 0 the barracks would take a whole queue on top of them, and their release would free nothing, so the
  // training population would stay raised for good. The reminder is cancelled last: each troop that walks out reports
  // its space, and while the camps stay booked up that report sets the reminder again, with the time the queue had.
  int storedSpace = 0;
  for (const UnitEntry& entry : queue())
    storedSpace += entry.unit_storedcount * currentRow(entry.unit_type).housing_space;
  totalTime_ = 0;
  reportSpace(storedSpace - std::exchange(useSpace_, storedSpace));
  MessagePush::getMessagePushInstance().cancel_push(fmt::format("{}_troops", global::g_mainPlayer.playerId_));
}

// In another player's village the queue counts down as its owner's does, but what it makes is the owner's. The camps,
// the population and the training population that a troop would join are the logged-in player's (`g_mainPlayer`), so
// a troop sent to a camp here would house the owner's troop in the visitor's army; and the visitor did not train it,
// so no analytics, tutorial step or achievement is booked for it. The troop just leaves the queue.
void ai_soldier_producer_t::finishOne() {
  const int type = queue().front().unit_type;
  if (!land_->isOwnHome()) {
    reduceOneData();
  } else if (addOneSoldierToCamp()) {
    reduceOneData();
    global::stat_army_produce(type);
    guide::GatherAchieve(GUIDE_FINISH_SOLDIER, type, 1);
    progress::recordAction(ACHIEVEMENT_TYPE_UNIT_PRODUCE, type, 1);
  } else {
    saveOneData();
    Listeners<TrainWaitingList>::notify(&TrainWaitingList::addToTainQueue, *obj_);
  }
  startNextUnit();
}

// The camps have the last word: the army's total that `hasFreePlace` reads can have room where no camp takes the troop
// (`Housing::findCampWithFreePlace` passes over camps that house nothing yet). Let out all the same, the troop would
// leave the queue, free its space and be booked as trained with no camp holding it, and would be gone from the village
// until the next load. It stays stored instead, and the waiting list offers it again on a later frame.
bool ai_soldier_producer_t::trainStoredOne() {
  if (getState() != STATE_FULL) return false;
  const int type = queue().front().unit_type;
  if (!global::g_mainPlayer.hasFreePlace(currentRow(type).housing_space) || !addOneSoldierToCamp()) return false;
  reduceOneData();
  progress::recordAction(ACHIEVEMENT_TYPE_UNIT_PRODUCE, type, 1);
  startNextUnit();
  return true;
}

bool ai_soldier_producer_t::addOneSoldierToCamp() {
  const ArmyRow& row = currentRow(queue().front().unit_type);
  const Rect footprint = obj_->footprint();
  const Point door{footprint.right() - kDoorInset, footprint.top() - kDoorInset};
  return land_->housing().addCampSoldier(land_->grids().tileToPixelCoords(door), row.type_id, row.lv, obj_);
}

void ai_soldier_producer_t::reduceOneData() { reportSpace(-takeOneOut()); }

void ai_soldier_producer_t::saveOneData() {
  const auto entry = std::ranges::find_if(entries(), [](const UnitEntry& each) { return each.unit_count > 0; });
  if (entry == entries().end()) return;
  --entry->unit_count;
  ++entry->unit_storedcount;
}

void ai_soldier_producer_t::addProductEffect() {
  if (productEffect_ == kNoEffect) productEffect_ = obj_->buildingView().AddEffectToNode("levy_room_effect_working");
}

void ai_soldier_producer_t::removeProductEffect() { releaseEffect(std::exchange(productEffect_, kNoEffect)); }

void ai_soldier_producer_t::checkStateForUpgradeEnd() {
  if (getState() == STATE_PRODUCING) {
    if (train_left_time <= 0) {
      finishOne();
    } else {
      refreshDataAndNotice(false);
    }
  }
  setState(getState());
}

void ai_soldier_producer_t::refreshDataAndNotice(bool isNewEntry) {
  if (land_->isOwnHome()) {
    vm_building_t& view = obj_->buildingView();
    getState() == STATE_PRODUCING ? view.StartProduce() : view.StopProduce();
  }
  ProductionQueue::refreshDataAndNotice(isNewEntry);
}

// Only at home: the training population is the logged-in player's, and another's barracks would raise it, and set or
// cancel that player's reminder that the camps are full.
void ai_soldier_producer_t::reportSpace(int change) {
  if (change != 0 && land_->isOwnHome()) land_->housing().addTrainPopulation(change);
}

}  // namespace stockade
