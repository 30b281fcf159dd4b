// Where a building may stand: two tiles inside the map's edge, and on no other.
#pragma once

#include <span>

#include "village/land/obj.h"

namespace stockade {

class pather_t;

// Whether a footprint with its first corner here is blocked. What is being moved does not block itself.
bool isCollisoin(const pather_t& pather, GridCell tile, int width, int height, obj_t* moved = nullptr);
bool isRowWallCollisoin(const pather_t& pather, GridCell tile, int width, int height, std::span<obj_t* const> moved);

// A free tile near the middle of the window for a new building; when there is none, the blocked middle itself.
GridCell getDeployPoint(const land_t& land, int width, int height);

}  // namespace stockade
