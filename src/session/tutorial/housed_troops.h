// The troops of one kind that a village's barracks and camps hold, which the tutorial's steps and the target guides
// count.
#pragma once

#include <vector>

#include "protocol/village/obj_data.h"

namespace stockade {

struct HousedTroops {
  int training = 0;  // Queued in a barracks.
  int ready = 0;     // Trained, in a barracks or a camp.

  int total() const { return training + ready; }
};

// Buildings other than barracks and camps are passed over, whatever units they list.
HousedTroops housedTroops(const std::vector<ObjDataPtr>& buildings, int unitType);

}  // namespace stockade
