// The barracks that hold a finished troop, in the order in which they may let it out.
#pragma once

#include <vector>

#include "foundation/listener.h"

namespace stockade {

class land_t;
class obj_t;

// The scene of the player's own village keeps one, and updates it every frame.
class TrainWaitingList {
 public:
  // Starts with the barracks that are full already.
  explicit TrainWaitingList(land_t& land);
  TrainWaitingList(const TrainWaitingList&) = delete;
  TrainWaitingList& operator=(const TrainWaitingList&) = delete;

  // A barracks is listed once, however often it asks.
  void addToTainQueue(obj_t& barracks);
  // Lets at most one troop out, or lets one barracks go.
  void update();

 private:
  std::vector<obj_t*> trainQueue_;
  Subscription registration_ = Listeners<TrainWaitingList>::add(*this);
};

}  // namespace stockade
