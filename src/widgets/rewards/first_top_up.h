// The button of a top-up gift: to the shop's treasures until the player has topped up, then to claim the gift once.
// The first top-up screen and the activity board's pages share it.
#pragma once

#include <functional>

#include "engine/scene/node.h"

namespace stockade {

// Adds the button to `parent`, or nothing once the gift has been claimed. `onTopUp` runs before the shop opens, so
// that the caller can make way for it.
void initBtn(Node& parent, int activityId, Point at, double scale, std::function<void()> onTopUp);

}  // namespace stockade
