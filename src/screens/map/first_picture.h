// What the first picture of a map scene is drawn from, so that it can be read and sent to the graphics card while the
// loading scene or the closed curtain still hides the scene: a scene's first picture then neither decodes nor sends
// a page of its own.
#pragma once

#include <vector>

#include "engine/graphics/frame_cache.h"
#include "session/listeners/scenes.h"

namespace stockade {

// The village, the figures in it, the ground and what shows over it as it first appears. Of those in sight, the
// sheets that exist.
std::vector<FrameCache::SheetAhead> firstPicturePages(const NextScene& next);

}  // namespace stockade
