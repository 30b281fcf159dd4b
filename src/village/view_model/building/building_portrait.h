// A building's picture for a panel, cut to what is drawn and fitted into a box. Both are anchored at their centre.
#pragma once

#include "config/tables/buildings.h"
#include "engine/scene/node.h"

namespace stockade {

// On a patch of grass. A row without any picture is a ScriptError.
Ref<Node> buildingPortrait(const BuildingRow& row, int fillLevel, Size box);
// Bare, at its own size, and with a stand-in for a row without any picture.
Ref<Node> buildingPicture(const BuildingRow& row);
// The same, fitted into a box.
Ref<Node> buildingThumbnail(const BuildingRow& row, Size box);

}  // namespace stockade
