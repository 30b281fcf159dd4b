/*
 * Moves a builder between his hut and a site through a small state machine. Each walk goes through
 * runToTileAndChange, which stores the state to take on arrival, and doWithMoveEnd applies it. At
 * the site he alternates strikes with short walks to another spot until isFree turns true, and
 * then cancelBuilding sends him back to the hut, where doFree hides him and shows the sleep
 * effect.
 */
#include "village/ai/npc_workerman.h"

#include <cmath>

#include "foundation/random.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// He works at so many spots along the site's right edge, this far inside it, in tiles.
constexpr int kStrikePoints = 8;
constexpr double kStrikeInset = 0.4;

constexpr double kStrikeSeconds = 2;
constexpr double kBreatherSeconds = 4;
constexpr int kOneBreatherIn = 12;

// For a site 4 tiles high the spots lie half a tile apart, from 0 to 3.5 tiles above area.y.
Point getRandomStrickTile(const obj_t& site) {
  const Rect area = site.footprint();
  return {area.right() - kStrikeInset,
          area.y + area.height * sharedRandom().between(0, kStrikePoints - 1) / kStrikePoints};
}

// Both in half tiles.
bool isSameSpot(Point a, Point b) { return std::abs(a.x - b.x) <= 0.1 && std::abs(a.y - b.y) <= 0.5; }

}  // namespace

ai_npc_workerman_t::ai_npc_workerman_t(land_t& land, obj_t& hut) : VillagerAi(land), home_(landmarkOf(hut)) {
  stateHandler_[STATE_NORMAL] = [this](double) { doFree(); };
  stateHandler_[STATE_MOVING] = [this](double) { doMoving(); };
  stateHandler_[STATE_BUILDING] = [this](double interval) { doBuilding(interval); };
  stateHandler_[STATE_SCARE] = [this](double) { setVisible(false); };
}

bool ai_npc_workerman_t::isFree() const {
  const obj_t* site = find(destination_);
  return !site || site->buildingView().status() == STATE_NORMAL;
}

bool ai_npc_workerman_t::worksAt(const obj_t& site) const { return destination_ && destination_->building == &site; }

void ai_npc_workerman_t::toConstructBuilding(obj_t& site, bool restartWalk) {
  removeSleep();
  destination_ = landmarkOf(site);
  strikeTimeLeft_.reset();
  runToTileAndChange(getRandomStrickTile(site), STATE_BUILDING);
  // findTarget passes false, so the call that answers this flag does not raise it again.
  if (restartWalk) isFindingTarget_ = true;
}

void ai_npc_workerman_t::cancelBuilding() {
  // With the site forgotten, checkBuildingIsCancel answers false on the way home; otherwise each
  // frame would start the walk anew.
  destination_.reset();
  runToTileAndChange(stopPointOf(*home_->building), STATE_NORMAL);
  isFindingHome_ = true;
}

// The site stays remembered, so if its work ends during the run, doMoving sends him home instead.
// Without a town hall nothing happens.
void ai_npc_workerman_t::beScared() {
  if (const obj_t* hall = land_->objects().getTownHall()) runToTileAndChange(stopPointOf(*hall), STATE_SCARE);
}

void ai_npc_workerman_t::findTarget() {
  obj_t* site = find(destination_);
  if (!site) return;
  moveVmToFreeArea(*site);
  toConstructBuilding(*site, false);
}

bool ai_npc_workerman_t::doWithMoveEnd() {
  setState(nextState_);
  return false;
}

void ai_npc_workerman_t::doFree() {
  setVisible(false);
  addSleep();
  checkHomeIsMove();
}

void ai_npc_workerman_t::doMoving() {
  checkBuildingIsCancel();
  checkHomeIsMove();
  checkDestIsMove();
}

void ai_npc_workerman_t::doBuilding(double interval) {
  if (checkDestIsMove()) return;
  removeSleep();
  // Must come before the site is used below: a site that find no longer yields counts as free and
  // ends the work here.
  if (checkBuildingIsCancel()) return;
  const obj_t& site = *destination_->building;
  if (!strikeTimeLeft_) return startStrike(site);
  if ((*strikeTimeLeft_ -= interval) > 0) return;

  strikeTimeLeft_.reset();
  // Drawn again until it differs from the spot he stands on; doubled because destinationPoint_ is
  // in half tiles.
  Point next = getRandomStrickTile(site);
  while (isSameSpot(next * 2, destinationPoint_)) next = getRandomStrickTile(site);
  runToTileAndChange(next, STATE_BUILDING);
}

void ai_npc_workerman_t::startStrike(const obj_t& site) {
  vm_move_npc_t& view = obj_->unitView();
  const Point middle = land_->grids().tileToPixelCoords(site.footprint().center());
  // On average twelve spots take 11 * 2 + 4 = 26 seconds, walks not counted.
  const bool takesBreather = sharedRandom().between(1, kOneBreatherIn) == 1;
  view.stop();
  takesBreather ? view.stand(middle) : view.attack(middle);
  strikeTimeLeft_ = takesBreather ? kBreatherSeconds : kStrikeSeconds;
}

void ai_npc_workerman_t::runToTileAndChange(Point tile, ObjectState next) {
  setVisible(true);
  obj_->unitView().stop();
  walkTo(tile);
  nextState_ = next;
}

bool ai_npc_workerman_t::checkBuildingIsCancel() {
  if (!destination_ || !isFree()) return false;
  cancelBuilding();
  return true;
}

void ai_npc_workerman_t::checkHomeIsMove() {
  // While he has unfinished work a moved hut does not interrupt him.
  if (!isFree() || !hasMoved(home_)) return;
  moveVmToFreeArea(*home_->building);
  cancelBuilding();
}

void ai_npc_workerman_t::setVisible(bool visible) {
  if (std::exchange(vmIsVisible_, visible) != visible) obj_->unitView().setVisible(visible);
}

// doFree calls this every frame; the kept id stops a second effect from being added.
void ai_npc_workerman_t::addSleep() {
  if (m_nEffId == kNoEffect) m_nEffId = home_->building->vm().AddEffectToNode("sleep");
}

void ai_npc_workerman_t::removeSleep() {
  if (m_nEffId != kNoEffect) home_->building->vm().RemoveEffectById(std::exchange(m_nEffId, kNoEffect));
}

}  // namespace stockade
