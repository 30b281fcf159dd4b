#include "village/ai/npc_idler.h"

#include <iterator>

#include "foundation/random.h"
#include "village/land/land.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

constexpr double kClapSeconds = 2;
constexpr Point kClapTowards{100, 100};  // In map pixels.
constexpr int kOneStaysOutIn = 10;       // Of the idlers who come to the town hall.

// The first batch has from kFewestIdlers to as many more as the town hall has levels.
constexpr int kFewestIdlers = 3;
constexpr int kMostIdlersAboveLevel = 5;
constexpr double kAttemptSeconds = 60;
constexpr int kFailedAttemptsInTen = 2;

}  // namespace

ai_npc_idler_t::ai_npc_idler_t(land_t& land) : VillagerAi(land) {
  stateHandler_[STATE_NORMAL] = [this](double) { doFree(); };
  stateHandler_[STATE_MOVING] = [this](double) { checkDestIsMove(); };
  stateHandler_[STATE_CLAPHAND] = [this](double interval) { doClapHand(interval); };
}

// One draw a frame; an unsuitable one just costs that frame.
void ai_npc_idler_t::doFree() {
  const ObjTable& buildings = land_->objects().buildings();
  if (buildings.empty()) return;
  const int drawn = sharedRandom().between(1, static_cast<int>(buildings.size()));
  obj_t& building = *std::next(buildings.begin(), drawn - 1)->second;
  if (&building == find(destination_) || !building.isIdleNpcTarget()) return;
  destination_ = landmarkOf(building);
  walkTo(stopPointOf(building));
}

void ai_npc_idler_t::findTarget() {
  const obj_t* building = find(destination_);
  if (!building) return setState(STATE_NORMAL);
  moveVmToFreeArea(*building);
  walkTo(stopPointOf(*building));
}

bool ai_npc_idler_t::doWithMoveEnd() {
  const obj_t* building = find(destination_);
  auto* townHall = building ? building->aiAs<ai_idler_controller_t>() : nullptr;
  if (townHall && sharedRandom().between(1, kOneStaysOutIn) != 1) {
    setState(STATE_END);
    townHall->removeIdle(*obj_);
    return true;
  }
  clapHandTime_ = kClapSeconds;
  obj_->unitView().stop();
  obj_->unitView().attack(kClapTowards);
  setState(STATE_CLAPHAND);
  return false;
}

void ai_npc_idler_t::doClapHand(double interval) {
  if (checkDestIsMove() || (clapHandTime_ -= interval) > 0) return;
  obj_->unitView().stop();
  setState(STATE_NORMAL);
}

ai_idler_controller_t::ai_idler_controller_t(land_t& land) : ai_base_t(land) {
  state_ = STATE_NOT_START;
  stateHandler_[STATE_NOT_START] = [this](double) { doStart(); };
  stateHandler_[STATE_NORMAL] = [this](double interval) { doFree(interval); };
  stateHandler_[STATE_PRODUCING] = [this](double) { doProducing(); };
}

// The state changes only afterwards, which keeps the town hall off the list of places where idlers appear.
void ai_idler_controller_t::doStart() {
  addIdlers(sharedRandom().between(kFewestIdlers, kFewestIdlers + obj_->configData->level));
  hasStarted_ = true;
  setState(STATE_NORMAL);
}

void ai_idler_controller_t::doFree(double interval) {
  passedTime_ += interval;
  if (passedTime_ < kAttemptSeconds) return;
  passedTime_ -= kAttemptSeconds;
  setState(STATE_PRODUCING);
}

void ai_idler_controller_t::doProducing() {
  setState(STATE_NORMAL);
  const bool isLucky = sharedRandom().between(1, 10) > kFailedAttemptsInTen;
  if (isLucky && idleCount_ < obj_->configData->level + kMostIdlersAboveLevel) addIdlers(1);
}

// Counts the idlers the map really made, not those asked for: only an idler who comes home takes himself off the
// count, and the map makes none in the stage editor or while no building is a place to appear. Counting those would
// bring the count to its cap with nobody out, and the town hall would send no one once the village has places.
void ai_idler_controller_t::addIdlers(int count) { idleCount_ += land_->villagers().addIdlerNpc(count); }

void ai_idler_controller_t::removeIdle(obj_t& idler) {
  --idleCount_;
  land_->objects().removeNpcAtHome(idler);
}

}  // namespace stockade
