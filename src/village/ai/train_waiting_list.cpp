#include "village/ai/train_waiting_list.h"

#include <algorithm>

#include "village/ai/soldier_producer.h"
#include "village/land/land.h"

namespace stockade {
namespace {

bool holdsTroop(const obj_t* barracks) {
  return !barracks->isGone() && barracks->aiAs<ai_soldier_producer_t>()->getState() == STATE_FULL;
}

}  // namespace

TrainWaitingList::TrainWaitingList(land_t& land) : trainQueue_(land.objects().getBuildingsByType(BARRACKS_TYPE)) {
  std::erase_if(trainQueue_, std::not_fn(holdsTroop));
}

void TrainWaitingList::addToTainQueue(obj_t& barracks) {
  if (std::ranges::count(trainQueue_, &barracks) == 0) trainQueue_.push_back(&barracks);
}

void TrainWaitingList::update() {
  std::erase_if(trainQueue_, std::not_fn(holdsTroop));
  for (const obj_t* barracks : trainQueue_) {
    if (barracks->aiAs<ai_soldier_producer_t>()->trainStoredOne()) return;
  }
}

}  // namespace stockade
