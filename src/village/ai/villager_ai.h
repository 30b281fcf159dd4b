// The base of the AIs that walk: builders, idlers and the troops of the camps.
#pragma once

#include <optional>

#include "foundation/geometry.h"
#include "logic/grid/cell_layer.h"
#include "village/ai/ai_base.h"

namespace stockade {

// Every frame the villager's presentation serves and clears the two requests, steps the AI, and while the state is
// STATE_MOVING walks to the destination.
class VillagerAi : public ai_base_t {
 public:
  // Chooses the destination anew, after `isFindingTarget_` was set.
  virtual void findTarget() = 0;
  // The walk has ended, or there is no way. True when the villager has thereby left the map.
  virtual bool doWithMoveEnd() = 0;

  Point destinationPoint_;  // In half tiles.
  // After either the walk under way is dropped.
  bool isFindingTarget_ = false;
  bool isFindingHome_ = false;

 protected:
  // A building that may move or go away while a villager is bound for it.
  struct Landmark {
    obj_t* building;
    GridCell lastSeenAt;
  };

  using ai_base_t::ai_base_t;

  static Landmark landmarkOf(obj_t& building);
  // Null when there is none, or it has left the map.
  static obj_t* find(const std::optional<Landmark>& landmark);
  // Whether it stands elsewhere than when this was last asked.
  static bool hasMoved(std::optional<Landmark>& landmark);
  // The same for `destination_`, which also asks for a new target.
  bool checkDestIsMove();

  // In tiles: where a visitor stands.
  static Point stopPointOf(const obj_t& building);
  void walkTo(Point tile);
  // Puts the villager beside a building that has been set down on him.
  void moveVmToFreeArea(const obj_t& building);

  std::optional<Landmark> destination_;
};

}  // namespace stockade
