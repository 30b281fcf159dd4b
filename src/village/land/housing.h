// Keeps the army's housing in step with what the camps show. Amounts are in housing space.
#pragma once

#include <optional>

#include "village/land/obj.h"

namespace stockade {

class Housing {
 public:
  explicit Housing(land_t& land) : land_(land) {}

  // Training space is taken or freed. Sets or cancels the reminder that the camps will be full, so a barracks brings
  // its queue up to date first.
  void addTrainPopulation(int space, bool homeStart = false);
  // The seconds that the longest queue still takes.
  double getMaxTrainTime() const;
  // Housed space changes, and with it the camps' bubbles.
  void addPopulation(int space);
  // Shows the bubbles if the player's camps are full now, and else takes them away.
  void refreshFullTips();
  // Has every building of that sub type show its fill level anew.
  void changeCapacityTipsByType(int subType);

  // Houses one unit, which walks there from `pixel` or else appears in the camp. False when there is no room.
  bool addCampSoldier(std::optional<Point> pixel, int unitType, int level, obj_t* preferredCamp = nullptr);
  // While the army as a whole has the room, a camp that is not full takes a unit that is too big for it.
  obj_t* findCampWithFreePlace(int space, obj_t* preferredCamp = nullptr) const;
  // Only the figure; nothing is counted.
  obj_t& addSoldierToCamp(Point pixel, obj_t& camp, int unitType, int level);
  // A donated unit walks from the map's top corner into the clan castle.
  void addSoldierToClan(int unitType, int level);
  // After a research.
  void refreshSoldierToNextLevel();

 private:
  land_t& land_;
  bool m_bTrainState_ = false;  // Whether the last change of training space left the camps booked up.
};

}  // namespace stockade
