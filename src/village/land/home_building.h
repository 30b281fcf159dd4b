// Finds the building that a screen is opened for.
#pragma once

#include "village/land/land.h"

namespace stockade {

// Null without a map, and when it has no such building.
inline obj_t* shownBuilding(int id) {
  land_t* land = land_t::current();
  return land ? land->objects().getBuildingById(id) : nullptr;
}

// Makes the screen of a building whose AI is of that kind; null for any other.
template <class Screen, class Ai>
Ref<Node> screenOfBuilding(int id) {
  obj_t* building = shownBuilding(id);
  Ai* ai = building ? building->aiAs<Ai>() : nullptr;
  return ai ? make<Screen>(*building, *ai) : nullptr;
}

}  // namespace stockade
