// Picking, selecting, dragging and putting down buildings. Touches are in world points.
//
// A drag moves only the view. The record, the ground and the logic object follow when the building is put down on a
// free spot; on a blocked one it waits, red, for the next drag or tap.
#pragma once

#include <optional>

#include "village/land/obj.h"

namespace stockade {

class Selection {
 public:
  explicit Selection(land_t& land) : land_(land) {}

  // The selected building, which is also the one being bought; or null.
  obj_t* selectedObj() const { return selectedObj_; }
  obj_t* selectedHero() const { return selectedHero_; }
  // Where the selected building has been dragged to; absent while it has not been.
  std::optional<GridCell> tracedTile() const { return traceTilePos_; }

  obj_t* getTouchObj(Point touch) const;

  // A tap. It collects, selects or deselects, and answers what is selected then. While buying it does nothing.
  obj_t* touchAt(Point touch);
  void touchAtObj(obj_t* tapped);
  // Deselects, and closes the action bar.
  void cancelTouchBuilding();
  void touchAtHero(obj_t& hero);
  // Puts the selected building down, or back, and deselects its view. It stays the selectedObj().
  void settleSelectedBuilding();
  // The object is leaving the map.
  void forget(const obj_t& obj);

  // Starts a drag if the touch is on the selected building or row and that can be moved. Answers whether it has.
  bool beginDragAt(Point touch);
  // Only raises the selected building or row above the others.
  void touchMoveBegin();
  void touchMoveBuilding(Point touch, Point previous);
  // The end of a drag.
  void touchAtAfterMoved();

  // Moves any building, on every level, and tells the server. Its view must be there already.
  void updateBuildingPosition(obj_t& building, GridCell tile);

  // Buying begins with MapObjects::addBuilding.
  void beginBuying(obj_t& building);
  bool isBuying() const { return isBuying_; }
  bool canSettleBuyBuilding() const;
  // False on a blocked spot. The building stays the selectedObj().
  bool settleBuyBuilding();
  // Takes the building away, releases it and gives its id back.
  void cancelBuyBuilding();

  // Set by the scene while a purchase waits for its outcome; the scene then passes on no drag.
  bool isConfirmBuy = false;

 private:
  obj_t* bubbleAt(Point touch) const;
  obj_t* buildingDrawnAt(Point touch, Point tile) const;
  Rect selectedArea() const;
  void updateObjMovingCollision();
  void updateSelectedBuildingPosition();
  void rememberViewPosition();
  static void setTile(obj_t& building, GridCell tile);

  land_t& land_;
  obj_t* selectedObj_ = nullptr;
  obj_t* selectedHero_ = nullptr;
  Point originPos_;  // In pixels: where it returns to from a blocked spot.
  Point tracePos_;   // In pixels: where the finger has it, before snapping.
  std::optional<GridCell> traceTilePos_;
  bool isBuying_ = false;
};

}  // namespace stockade
