// The purple panel of an offer, in a gold frame, which the top-up rewards and the daily pack stand on.
#pragma once

#include "engine/graphics/sprite.h"

namespace stockade {

// At its picture's size, anchored at its centre.
Ref<Sprite> offerPanel();

}  // namespace stockade
