// The joints between walls, and a straight run of them that is selected, dragged and upgraded as one.
#pragma once

#include <optional>
#include <vector>

#include "config/tables/resources.h"
#include "engine/actions/timer.h"
#include "village/land/obj.h"

namespace stockade {

// The wall that stands there in the simulation, or null.
obj_t* posHasWall(const land_t& land, GridCell tile);
// The unbroken run of walls that follows `from` in steps of `step`, nearest first.
std::vector<obj_t*> getRowWalls(const land_t& land, GridCell from, GridCell step);
// A wall joins or leaves the tile of its record. Nothing for any other building.
void updateWallFigure(const obj_t& wall, bool joining);

class WallRow {
 public:
  explicit WallRow(land_t& land) : land_(land) {}

  // Selects the longer run through the selected wall; on a tie, the one along x.
  void setRowSelectedWalls(obj_t& wall);
  bool isSelected() const { return !walls_.empty(); }
  bool isRowSelectedObj(const obj_t* obj) const;
  // By rising x or y.
  const std::vector<obj_t*>& walls() const { return walls_; }
  // The tiles that the row covers with its selected wall on `tile`.
  Rect areaWith(GridCell tile) const;

  // Places the views, with the selected wall at `pixel`.
  void moveRowSelectedWall(Point pixel);
  // Ends the row. With a tile, the selected wall moves there with the others beside it, and keeps its arrows.
  void updateRowSelected(std::optional<GridCell> movedTo = {});

  // For the walls whose next level the town hall allows; 0 gold when there are none.
  Cost getWholeRowUpgradeCost() const;
  void doRowSelectedWallsUpgrade();

 private:
  GridCell tileOf(int index, GridCell selectedTile) const;
  void addArrows() const;
  void startPulse();
  void tint(int grey) const;

  land_t& land_;
  std::vector<obj_t*> walls_;
  int selected_ = 0;  // The index of the wall through which the row was chosen.
  bool m_bRowSideX = true;
  Timer m_oTintRowWalls;
};

}  // namespace stockade
