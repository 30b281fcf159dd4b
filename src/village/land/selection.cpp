#include "village/land/selection.h"

#include <algorithm>

#include "logic/objects/game_object.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/land/placement.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

// How many tiles away a building may stand whose picture reaches over a touch.
constexpr int kPictureReach = 5;
constexpr double kGuardShowSeconds = 0.2;

using ActionBar = Listeners<ActionBarListener>;

bool collectsOnTap(obj_t& building) {
  const bool mayCollect = !global::homeData.isOther || global::g_canHelpFriend;
  return building.ai() && mayCollect && building.building().CollectResource(true);
}

}  // namespace

obj_t* Selection::getTouchObj(Point touch) const {
  if (obj_t* speaker = bubbleAt(touch)) return speaker;
  const Point tile = land_.tileAt(touch);
  obj_t* found = land_.pather().getObjOnTile(cellAt(tile));
  if (!found && !land_.wallRow().isSelected()) found = buildingDrawnAt(touch, tile);
  if (selectedObj_ && selectedArea().contains(tile)) found = selectedObj_;

  if (!found || (found->is(BUILDING_TYPE_OBSTACLES) && found->gameObj().IsExpired())) return nullptr;
  return found->configData->hidden && !land_.isOwnHome() ? nullptr : found;
}

// A bubble floats over the buildings behind its own, and a touch on it is a touch on the building that speaks, as
// docs/village.md states: a player who taps the words means the building that says them.
obj_t* Selection::bubbleAt(Point touch) const {
  for (const auto& [id, building] : land_.objects().buildings()) {
    if (!building->isGone() && building->buildingView().bubbleCovers(touch)) return building;
  }
  return nullptr;
}

obj_t* Selection::buildingDrawnAt(Point touch, Point tile) const {
  const auto [x, y] = cellAt(tile);
  auto near = land_.control().GetGameVillage().QueryGameBuildings(y - kPictureReach, x - kPictureReach,
                                                                  x + kPictureReach, y + kPictureReach);
  if (!near) return nullptr;
  std::ranges::stable_sort(*near, std::greater(),
                           [](const CGameBuilding* building) { return building->obj().buildingView().GetPositionY(); });
  for (const CGameBuilding* building : *near) {
    obj_t& obj = building->obj();
    if (!obj.isGone() && obj.buildingView().IsIntersect(touch)) return &obj;
  }
  return nullptr;
}

Rect Selection::selectedArea() const {
  const GridCell corner = traceTilePos_.value_or(selectedObj_->origin());
  if (land_.wallRow().isSelected()) return land_.wallRow().areaWith(corner);
  Rect area = selectedObj_->footprint();
  area.x = corner.x;
  area.y = corner.y;
  return area;
}

obj_t* Selection::touchAt(Point touch) {
  if (isBuying_) return nullptr;
  touchAtObj(getTouchObj(touch));
  return selectedObj_;
}

void Selection::touchAtObj(obj_t* tapped) {
  if (tapped && collectsOnTap(*tapped)) tapped = nullptr;
  if (selectedObj_) {
    settleSelectedBuilding();
    if (tapped == selectedObj_) tapped = nullptr;
  }
  selectedObj_ = selectedHero_ = nullptr;
  traceTilePos_.reset();
  if (!tapped) return;

  const BuildingRow& row = *tapped->configData;
  guide::Achieve(GUIDE_CLICKBUTTON, fmt::format("building_{}", static_cast<int>(row.sub_type)));
  selectedObj_ = tapped;
  rememberViewPosition();
  tapped->buildingView().setSelected(true);
  tapped->selected(true);
  guide::AchieveTargetGuide(TARGET_GUIDE_SELECT_BUILDING, row.sub_type);
  if (row.selected_sound_id != 0) audio::playCommonEffect(row.selected_sound_id);
}

void Selection::cancelTouchBuilding() {
  // A building that is being bought stays in hand until it is settled or given up: the tutorial cancels the touch at
  // each of its lines, and letting go of the building then would commit it where it stands and leave the purchase's
  // settling with nothing selected.
  if (!isBuying_) touchAtObj(nullptr);
  ActionBar::notify(&ActionBarListener::removeObjAttrBtnLayer);
}

void Selection::touchAtHero(obj_t& hero) {
  if (!global::isInHome || isBuying_) return;
  if (selectedObj_) cancelTouchBuilding();
  selectedHero_ = &hero;
  ActionBar::notify(&ActionBarListener::createObjAttrBtnLayer, hero);
}

void Selection::forget(const obj_t& obj) {
  if (land_.wallRow().isRowSelectedObj(&obj)) {
    land_.wallRow().moveRowSelectedWall(originPos_);
    land_.wallRow().updateRowSelected();
  }
  if (selectedHero_ == &obj) selectedHero_ = nullptr;
  if (selectedObj_ != &obj) return;
  selectedObj_ = nullptr;
  traceTilePos_.reset();
  isBuying_ = false;
}

void Selection::rememberViewPosition() { originPos_ = tracePos_ = selectedObj_->buildingView().position(); }

bool Selection::beginDragAt(Point touch) {
  if (!selectedObj_ || !land_.isOwnHome()) return false;
  vm_building_t& view = selectedObj_->buildingView();
  const obj_t* touched = view.IsIntersectSelect(touch, isBuying_) ? selectedObj_ : getTouchObj(touch);
  const WallRow& row = land_.wallRow();
  if (row.isSelected() ? !row.isRowSelectedObj(touched) : touched != selectedObj_ || !touched->isBuildingCanMove()) {
    return false;
  }

  touchMoveBegin();
  traceTilePos_ = traceTilePos_.value_or(selectedObj_->origin());
  if (isBuying_) return true;
  if (!row.isSelected()) updateWallFigure(*selectedObj_, false);
  land_.ground().setBuildingGrass(*selectedObj_, false);
  view.setMoveBegin();
  return true;
}

// Only the order counts: every value is above the ground's buildings, which stand at or below zero, and a row rises
// from its lowest wall, at MOVING_BUILDING_Z, to its highest, one step a wall.
void Selection::touchMoveBegin() {
  require(selectedObj_, "No selected obj!");
  selectedObj_->vm().getSpriteNode().setZ(MOVING_BUILDING_Z);
  int z = MOVING_BUILDING_Z;
  for (const obj_t* wall : land_.wallRow().walls()) wall->vm().getSpriteNode().setZ(z++);
}

void Selection::touchMoveBuilding(Point touch, Point previous) {
  require(selectedObj_, "No selected obj!");
  tracePos_ += land_.toLocal(touch) - land_.toLocal(previous);
  const GridCell tile = truncated(land_.grids().pixelToTileCoords(tracePos_));
  traceTilePos_ = tile;
  const Point pixel = land_.grids().cornerOf(tile);
  selectedObj_->buildingView().setPosition(pixel);
  land_.wallRow().moveRowSelectedWall(pixel);
  updateObjMovingCollision();

  // It holds no ground yet, and its logic building must not begin on the spot where it was first shown.
  if (isBuying_) setTile(*selectedObj_, tile);
}

void Selection::updateObjMovingCollision() {
  const WallRow& row = land_.wallRow();
  const std::vector moved = row.isSelected() ? row.walls() : std::vector{selectedObj_};
  const Rect area = selectedArea();
  const GridCell size = truncated({area.width, area.height});
  const bool blocked = isRowWallCollisoin(land_.pather(), truncated(area.origin()), size.x, size.y, moved);
  for (const obj_t* building : moved) building->buildingView().setCollision(blocked);
}

void Selection::touchAtAfterMoved() {
  if (isBuying_ || !selectedObj_) return;
  const bool blocked = selectedObj_->buildingView().isCollision();
  if (!blocked) {
    updateSelectedBuildingPosition();
    rememberViewPosition();
    updateBuildingZOrder(*selectedObj_);
  }
  land_.guard().updateGuardArea(blocked ? selectedObj_ : nullptr);
  land_.guard().showGuardArea(GuardStyle::Own, kGuardShowSeconds);
}

void Selection::settleSelectedBuilding() {
  if (!selectedObj_) return;
  obj_t& building = *selectedObj_;
  vm_building_t& view = building.buildingView();
  if (view.isCollision()) {
    traceTilePos_.reset();
    view.setMoveEnd();
    view.setPosition(originPos_);
    // Back on its own tiles it collides with nothing: left set, the red mark would wait for the next selection.
    view.setCollision(false);
    land_.ground().setBuildingGrass(building, true);
    updateWallFigure(building, true);
    land_.wallRow().moveRowSelectedWall(originPos_);
  }
  updateSelectedBuildingPosition();
  view.setSelected(false);
  updateBuildingZOrder(building);
}

// The traced tile is used up, so that the tap which deselects the building does not report the move once more.
void Selection::updateSelectedBuildingPosition() {
  const std::optional<GridCell> tile = std::exchange(traceTilePos_, std::nullopt);
  if (land_.wallRow().isSelected()) {
    land_.wallRow().updateRowSelected(tile);
  } else if (tile) {
    updateBuildingPosition(*selectedObj_, *tile);
    selectedObj_->buildingView().addClickDust();
    ActionBar::notify(&ActionBarListener::resetObjAttrBtnLayer, *selectedObj_);
  }
}

void Selection::setTile(obj_t& building, GridCell tile) {
  building.data().x = tile.x;
  building.data().y = tile.y;
  building.SetPosition(toPoint(tile), false);
}

void Selection::updateBuildingPosition(obj_t& building, GridCell tile) {
  land_.pather().occupy(building, false);
  land_.ground().setBuildingGrass(building, false);
  updateWallFigure(building, false);
  setTile(building, tile);
  land_.pather().occupy(building, true);
  updateWallFigure(building, true);
  land_.ground().setBuildingGrass(building, true);
  building.buildingView().setMoveEnd();

  // The purchase itself tells the server where a new building stands.
  if (land_.isEditing() || &building == Listeners<HomeSceneListener>::ask(nullptr, &HomeSceneListener::newObj)) {
    return;
  }
  resmng::sendGsData(gamesvr::packSetPosition(building.configData->type, building.id(), tile.x, tile.y));
}

void Selection::beginBuying(obj_t& building) {
  isBuying_ = true;
  selectedObj_ = &building;
  building.buildingView().setSelected(true);
  touchMoveBegin();
  rememberViewPosition();
  traceTilePos_ = building.origin();
  updateObjMovingCollision();
}

bool Selection::canSettleBuyBuilding() const { return selectedObj_ && !selectedObj_->buildingView().isCollision(); }

bool Selection::settleBuyBuilding() {
  if (!isBuying_ || !canSettleBuyBuilding()) return false;
  isBuying_ = false;
  land_.pather().occupy(*selectedObj_, true);
  land_.ground().setBuildingGrass(*selectedObj_, true);
  selectedObj_->buildingView().setSelected(false);
  updateBuildingZOrder(*selectedObj_);
  return true;
}

void Selection::cancelBuyBuilding() {
  isConfirmBuy = false;
  if (!isBuying_) return;
  obj_t& building = *selectedObj_;
  land_.objects().removeBuilding(building, true);
  building.gameObj().Release();
  land_.objects().reGenBuildingID();
}

}  // namespace stockade
