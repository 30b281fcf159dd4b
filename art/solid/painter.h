// Renders models: lit, outlined and anti-aliased.
#pragma once

#include "paint/bitmap.h"
#include "solid/camera.h"

namespace stockade::art {

struct Finish {
  double scale = 1;           // Pixels per point: the sheet's scale.
  float outline = 1.2f;       // Points.
  bool groundShadow = false;  // On the plane z = 0, which also hides what is beneath it.
  // What another layer shows: it hides and shades the model, and takes its shadow, but is not drawn.
  const Model* backdrop = nullptr;
};

Bitmap paint(const Model& model, const Camera& camera, const Finish& finish = {});

}  // namespace stockade::art
