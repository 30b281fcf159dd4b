// The chooser of how many: a number in a box between a minus and a plus button, each of which steps again while held.
#pragma once

#include <functional>

#include "engine/controls/button.h"
#include "engine/text/label.h"

namespace stockade {

// Adds the chooser to `parent`, centred at `at`, and gives the label of its number, which the caller keeps up to date.
// `onStep` gets -1 or 1 for each tap and each repeat; `repeat` says how a held button repeats.
Label& addCountStepper(Node& parent, Point at, RepeatPress repeat, std::function<void(int direction)> onStep);

}  // namespace stockade
