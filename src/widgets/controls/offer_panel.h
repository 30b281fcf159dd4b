// The purple panel of an offer, in a gold frame under a ribbon, which the top-up rewards and the daily pack stand on.
#pragma once

#include "engine/graphics/sprite.h"

namespace stockade {

struct OfferPanelOptions {
  // The ribbon on its top edge carries the window's title; a window that shows none goes without it.
  bool ribbon = true;
};

// At its picture's size, anchored at its centre.
Ref<Sprite> offerPanel(OfferPanelOptions options = {});

}  // namespace stockade
