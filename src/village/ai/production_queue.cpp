#include "village/ai/production_queue.h"

#include <algorithm>
#include <utility>

#include "config/pictures.h"
#include "config/text.h"
#include "foundation/time/time_tools.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"

namespace stockade {

ProductionQueue::ProductionQueue(land_t& land) : ai_base_t(land) {
  const auto countBoost = [this](double interval) { updateBoostTime(interval); };
  stateHandler_[STATE_NORMAL] = stateHandler_[STATE_FULL] = stateHandler_[STATE_UPGRADING] = countBoost;
  stateHandler_[STATE_PRODUCING] = [this](double interval) { doProducing(interval); };
}

const std::vector<UnitEntry>& ProductionQueue::queue() const { return obj_->data().unit; }

std::vector<UnitEntry>& ProductionQueue::entries() { return obj_->data().unit; }

int ProductionQueue::capacity() const { return obj_->configData->unit_production; }

const ArmyRow& ProductionQueue::currentRow(int type) {
  const auto level = global::homeData.armyLevel.find(type);
  return config::getArmyConfig(type, level == global::homeData.armyLevel.end() ? 1 : level->second);
}

double ProductionQueue::trainingTime(const ArmyRow& row) const { return row.training_time * timeRatio(); }

int ProductionQueue::unitsToMake() const {
  int count = 0;
  for (const UnitEntry& entry : queue()) count += entry.unit_count;
  return count;
}

void ProductionQueue::restoreQueue() {
  std::erase_if(entries(), [](const UnitEntry& entry) { return entry.unit_count <= 0 && entry.unit_storedcount <= 0; });
  for (const UnitEntry& entry : queue()) {
    const ArmyRow& row = currentRow(entry.unit_type);
    totalTime_ += entry.unit_count * trainingTime(row);
    for (const int batch : {entry.unit_count, entry.unit_storedcount}) {
      if (batch * row.housing_space <= freeSpace()) useSpace_ += batch * row.housing_space;
    }
  }

  const ObjectState state = getState();
  if (state == STATE_PRODUCING) {
    const double spent = obj_->data().train_left_time * obj_->data().boostSpeed_;
    totalTime_ -= spent;
    train_left_time = trainingTime(currentRow(queue().front().unit_type)) - spent;
    restoredRatio_ = timeRatio();
  }
  setState(state);
  // The panels read the progress and the time left from the moment the village shows, while the first production step
  // comes up to a second later. Left at 0 and blank until then, a panel opened at once would show a unit that is three
  // quarters done as not begun and with no time to it. The building's own bar still waits for that step.
  refreshFigures();
}

int ProductionQueue::releaseSpace(int type, int count) {
  const int space = count * config::getArmyConfig(type, 1).housing_space;
  if (space > useSpace_) return 0;
  useSpace_ -= space;
  return space;
}

int ProductionQueue::takeOneOut() {
  UnitEntry& head = entries().front();
  const int space = releaseSpace(head.unit_type, 1);
  --(head.unit_storedcount > 0 ? head.unit_storedcount : head.unit_count);
  if (head.unit_count <= 0 && head.unit_storedcount <= 0) entries().erase(entries().begin());
  return space;
}

void ProductionQueue::retimeRestoredHead() {
  if (!restoredRatio_ || getState() != STATE_PRODUCING) return;
  const double change = timeRatio() - std::exchange(restoredRatio_, timeRatio()).value();
  if (change == 0) return;
  double plainTime = 0;
  for (const UnitEntry& entry : queue()) plainTime += entry.unit_count * currentRow(entry.unit_type).training_time;
  totalTime_ += change * plainTime;
  train_left_time += change * currentRow(queue().front().unit_type).training_time;
  refreshDataAndNotice(false);
}

void ProductionQueue::newLeftTime() {
  restoredRatio_.reset();
  const ObjectState state = getState();
  if (state == STATE_NORMAL) train_left_time = totalTime_ = 0;
  if (state == STATE_PRODUCING) train_left_time = trainingTime(currentRow(queue().front().unit_type));
  setState(state);
}

void ProductionQueue::startNextUnit() {
  newLeftTime();
  refreshDataAndNotice(true);
}

void ProductionQueue::refreshFigures() {
  const ObjectState state = getState();
  if (state != STATE_PRODUCING) {
    percent_ = 0;
    timeStr_ = state == STATE_FULL ? text("ui_trainTroopsLayer_t_trainFinished") : tools::convertSecToStr({});
    return;
  }
  // The progress is a share, from 0 to 100, and the panels and the bar read it as one. The time left can pass below 0
  // before the next step finishes the unit: a restored unit that has spent 4 of its 5 seconds has 3.5 to take once the
  // time seal's 0.7 is known, and would read 114. A unit that takes no time is done.
  const double whole = trainingTime(currentRow(queue().front().unit_type));
  percent_ = whole > 0 ? std::clamp(100 * (whole - train_left_time) / whole, 0.0, 100.0) : 100;
  timeStr_ = tools::convertSecToStr(train_left_time);
}

void ProductionQueue::refreshDataAndNotice(bool isNewEntry) {
  refreshFigures();
  if (!land_->isOwnHome()) return;
  vm_building_t& view = obj_->buildingView();
  if (getState() == STATE_PRODUCING) {
    view.setTimePercentAndSprite(percent_, timeStr_, global::soldierRes(queue().front().unit_type), isNewEntry);
  } else {
    view.removeProgress();
  }
}

// Each step is one second of production, however short a boost makes it.
void ProductionQueue::doProducing(double interval) {
  const double step = 1 / obj_->data().boostSpeed_;
  passedTime_ += interval;
  if (passedTime_ + kTimeSlack < step) return;
  passedTime_ -= step;
  totalTime_ -= 1;
  train_left_time -= 1;
  updateBoostTime(step);
  if (train_left_time <= kTimeSlack) {
    finishOne();
  } else {
    refreshDataAndNotice(false);
  }
}

void ProductionQueue::updateBoostTime(double seconds) {
  objData& record = obj_->data();
  if (!record.isBoost_) return;
  record.boostTime_ -= seconds;
  if (record.boostTime_ > 0) return;
  record.isBoost_ = false;
  record.boostSpeed_ = 1;
  record.boostTime_ = 0;
  obj_->buildingView().removeBoostEffect();
}

}  // namespace stockade
