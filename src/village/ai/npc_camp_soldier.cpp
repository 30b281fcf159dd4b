/*
 * Lets a camp troop stroll about its home building: it stands for a pause, walks to a random free
 * tile there and pauses again. Walks to or from the union use the same movement but set
 * nextState_, which doWithMoveEnd takes up on arrival and whose handler removes the troop from the
 * map.
 */
#include "village/ai/npc_camp_soldier.h"

#include "foundation/random.h"
#include "village/land/land.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// Seconds.
constexpr int kShortestPause = 4;
constexpr int kLongestPause = 6;
constexpr double SHOW_WIN_TIME = 3;  // The longest that a cheer may wait.

// A donated troop leaves the map's far edge within so many tiles of its corner.
constexpr int kExitWidth = 10;

}  // namespace

ai_npc_camp_soldier_t::ai_npc_camp_soldier_t(land_t& land, obj_t& home) : VillagerAi(land) {
  destination_ = landmarkOf(home);
  stateHandler_[STATE_NORMAL] = [this](double interval) { doFree(interval); };
  stateHandler_[STATE_MOVING] = [this](double interval) { doMoving(interval); };
  stateHandler_[STATE_SENDUNION] = stateHandler_[STATE_RECEIVEUNION] = [this](double) { vanish(); };
}

void ai_npc_camp_soldier_t::sendToUnion() {
  destination_.reset();
  const double x = MAP_WIDTH_IN_GRASS - sharedRandom().between(1, kExitWidth);
  walkTo({x, MAP_HEIGHT_IN_GRASS - 0.5});
  nextState_ = STATE_SENDUNION;
  // Or the end of a stroll under way would count as its arrival.
  isFindingHome_ = true;
}

void ai_npc_camp_soldier_t::receiveFromUnion() {
  // Reads destination_ without a check, so the troop must still have its home; sendToUnion clears
  // it.
  const Rect castle = destination_->building->footprint();
  const int across = sharedRandom().between(0, 1);
  const int along = sharedRandom().between(0, 1);
  walkTo(castle.origin() + castle.size().at(across, along));
  nextState_ = STATE_RECEIVEUNION;
}

void ai_npc_camp_soldier_t::setWin() {
  m_nWinTime = accumulateTime_;
  showWin();
}

void ai_npc_camp_soldier_t::findTarget() {
  const obj_t* home = find(destination_);
  if (!home) return;
  moveVmToFreeArea(*home);
  runToDestination();
}

bool ai_npc_camp_soldier_t::doWithMoveEnd() {
  // The exchange puts nextState_ back to normal, so a walk ends in a pause unless a union walk has
  // asked for another state.
  setState(std::exchange(nextState_, STATE_NORMAL));
  if (state_ == STATE_NORMAL) {
    freeTime_ = sharedRandom().between(kShortestPause, kLongestPause);
    showWin();
  }
  return false;
}

void ai_npc_camp_soldier_t::doFree(double interval) {
  if (checkDestIsMove()) return;
  accumulateTime_ += interval;
  freeTime_ -= interval;
  if (freeTime_ <= 0) runToDestination();
}

void ai_npc_camp_soldier_t::doMoving(double interval) {
  if (!checkDestIsMove()) accumulateTime_ += interval;
}

void ai_npc_camp_soldier_t::vanish() { land_->objects().removeNpcAtHome(*obj_); }

void ai_npc_camp_soldier_t::runToDestination() {
  const obj_t* home = find(destination_);
  if (!home) return;
  obj_->tile = obj_->getTilePos();
  walkTo(home->getRandomFreeTile());
}

void ai_npc_camp_soldier_t::showWin() {
  if (!m_nWinTime) return;
  if (accumulateTime_ - *m_nWinTime > SHOW_WIN_TIME) {
    m_nWinTime.reset();
  } else if (state_ == STATE_NORMAL) {
    m_nWinTime.reset();
    obj_->unitView().win(east_south);
  }
}

}  // namespace stockade
