// What the buttons of the action bar do: open a screen, ask and then act on the building, or send a request.
#pragma once

#include "screens/action_bar/action_tags.h"

namespace stockade {

class obj_t;

// A hero's actions get its station.
using ActionHandler = void (*)(obj_t& building);

// Null for a tag that has none.
ActionHandler handlerOf(ActionTag tag);

}  // namespace stockade
