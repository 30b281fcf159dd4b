// Pictures of figures for the screens. Sizes are in points, for sheets of scale 2.
#pragma once

#include "figures/figure.h"

namespace stockade::art {

inline constexpr double kPortraitScale = 2;

// From head to foot, filling the frame.
Bitmap fullLength(const Model& model, Vec2 size);
Bitmap fullLength(Sculptor sculpt, int rank, Vec2 size);

// Head and shoulders, cut off by the frame.
Bitmap bust(Sculptor sculpt, int rank, Vec2 size);

// A square picture on a rounded card of this colour.
Bitmap onCard(const Bitmap& picture, Rgba color);

}  // namespace stockade::art
