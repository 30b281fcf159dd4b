// The buttons that only a visit or the tutorial brings.
#pragma once

#include "screens/hud/hud_frame.h"

namespace stockade {

// The way home, the host's profile and, on a round of the friends, the next of them.
void addVisitButtons(HudFrame& frame, bool hasFriends);

// An unseen place in the upper left corner that offers to skip the tutorial, while that is allowed.
void createSkipFreshGuide(HudFrame& frame);

}  // namespace stockade
