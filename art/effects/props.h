// Small outlined objects that effects throw about. Each is drawn at the origin.
#pragma once

#include <string>

#include "effects/light.h"

namespace stockade::art::fx {

// Round and lit from the upper left.
Ink ballInk(double radius, Rgba color);
// Lit from above.
Ink slabInk(double halfHeight, Rgba color);

void ball(Canvas& canvas, double radius, Rgba color);
// `turns` spins it about its upright axis.
void coin(Canvas& canvas, double radius, double turns);
// `turns` makes it wobble.
void droplet(Canvas& canvas, double radius, double turns, Rgba color);
void plumpStar(Canvas& canvas, double radius, Rgba color);
void cross(Canvas& canvas, double radius, Rgba color);
void upArrow(Canvas& canvas, double radius, Rgba color);
void crown(Canvas& canvas, double radius);
void shield(Canvas& canvas, double radius, Rgba color);
void crossedSwords(Canvas& canvas, double length, double degrees);
// A banner with folded ends.
void ribbon(Canvas& canvas, double halfWidth, double halfHeight, Rgba color);
// Only figures and signs that read the same in every edition.
void caption(Canvas& canvas, const std::string& text, Xy centre, double size, Rgba color);

}  // namespace stockade::art::fx
