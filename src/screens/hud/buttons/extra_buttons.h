// The buttons that only a visit or the tutorial brings.
#pragma once

#include "screens/hud/hud_frame.h"

namespace stockade {

// The way home, the host's profile and, on a round of the friends, the next of them.
void addVisitButtons(HudFrame& frame, bool hasFriends);

// The check button of a visit, which opens the host's profile.
void addMoreBtn(HudFrame& frame);
// The check button once more, on a visit that has none. The own home asks for it as it is furnished, where it makes
// nothing: a visit's HUD has its check button from the start.
void createMoreInfoIcon(HudFrame& frame);

// An unseen place in the upper left corner that offers to skip the tutorial, while that is allowed.
void createSkipFreshGuide(HudFrame& frame);

}  // namespace stockade
