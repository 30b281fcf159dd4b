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

// A barracks stands once for all the troops it holds, so it leaves when it holds none. Were it to leave at each troop
// it lets out, a barracks that held several when the home was built, and so was listed once, would keep the rest until
// the next home scene: it is listed again only when a later troop of its own finds no room. Whether one leaves or lets
// a troop out, that is all for the frame.
void TrainWaitingList::update() {
  for (auto barracks = trainQueue_.begin(); barracks != trainQueue_.end(); ++barracks) {
    if (!holdsTroop(*barracks)) {
      trainQueue_.erase(barracks);
      return;
    }
    if ((*barracks)->aiAs<ai_soldier_producer_t>()->trainStoredOne()) return;
  }
}

}  // namespace stockade
