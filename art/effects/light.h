// The bright things that effects are made of: glints, sparks, rings, rays and lightning.
#pragma once

#include <functional>

#include "effects/motion.h"
#include "paint/dice.h"

namespace stockade::art::fx {

inline constexpr Rgba kWhite = 0xffffff, kInk = 0x3a2412, kGold = 0xffc629, kOrange = 0xf7902a, kRed = 0xe5483a,
                      kPink = 0xf06bb4, kPurple = 0x9a5be0, kBlue = 0x3b8fe8, kSky = 0x7fd3f7, kTeal = 0x2cc1b0,
                      kMint = 0x9dffb0;

inline Rgba thinned(Rgba color, double share) { return color.alpha(static_cast<float>(color.a * share)); }

// Draws as one picture, so that overlapping shapes do not show through each other as they fade.
void faded(Canvas& canvas, double opacity, const std::function<void()>& draw);
void at(Canvas& canvas, Xy origin, const std::function<void()>& draw);
void at(Canvas& canvas, Xy origin, double degrees, double zoom, const std::function<void()>& draw);
// Draws what lies flat on the ground as if seen from above.
void flat(Canvas& canvas, const std::function<void()>& draw);

// A four-pointed glint.
void twinkle(Canvas& canvas, Xy centre, double radius, Rgba color);
// A drop of light, round at its head.
void streak(Canvas& canvas, Xy tail, Xy head, double width, const Ink& ink);
// Strokes with a white core in a soft halo; `trace` adds the path.
void neon(Canvas& canvas, Rgba color, double width, const std::function<void()>& trace);
void lightning(Canvas& canvas, Xy from, Xy to, double width, Rgba color, int seed);
// A spiky white-hot star.
void flash(Canvas& canvas, double radius, Rgba color, int seed);
// A wheel of beams that fade outwards.
void rays(Canvas& canvas, double radius, int count, double turns, Rgba color);
// A round wave that is brightest at its rim.
void shockwave(Canvas& canvas, double radius, Rgba color);
// Light that stands on a ground circle and fades upwards.
void pillar(Canvas& canvas, double radius, double height, Rgba color);

struct Spray {
  int count;
  double reach;
  double size;
  Rgba color;
  int seed = 1;
  double fall = 0;  // How far they have dropped at the end.
};

// Fly out from the origin and die away.
void sparks(Canvas& canvas, double t, const Spray& spray);
void glitter(Canvas& canvas, double t, const Spray& spray);

// Things that rise by `height` from a ground circle, growing and shrinking, in a seamless loop.
struct Updraught {
  int count;
  double radius;
  double height;
  int seed = 1;
};
void rising(Canvas& canvas, double t, const Updraught& air, const std::function<void()>& draw);

// A flash, a ring and sparks: what any hit or reward starts from.
void burst(Canvas& canvas, double t, double radius, Rgba color, int seed);

}  // namespace stockade::art::fx
