// The solid things that effects are made of: smoke, flames, debris and explosions.
#pragma once

#include <vector>

#include "effects/light.h"

namespace stockade::art::fx {

inline constexpr Rgba kSmoke = 0xe9e6e2, kSoot = 0x77696a, kDust = 0xe6cfa0;

struct Puff {
  Xy centre;
  double radius;
};

// Puffs that merge into one cloud, lit from the upper left.
void cloud(Canvas& canvas, const std::vector<Puff>& puffs, Rgba color);
// A ball of smoke that swells, rises by `rise` and falls apart.
void smoke(Canvas& canvas, double t, double radius, double rise, Rgba color, int seed);
// Dust that rolls outwards along the ground.
void dustRing(Canvas& canvas, double t, double radius, double puffSize, Rgba color, int seed);

// From the outside in.
struct Heat {
  Rgba rim, body, core;
};
inline constexpr Heat kFire{0xe8451f, 0xff9a1f, 0xffe970};

// A flame with a round head at the origin and tongues that reach `length` upwards, flickering in a loop.
void flame(Canvas& canvas, double t, double radius, double length, const Heat& heat);
// Stones and planks thrown up from the origin, which come down within `reach`.
void debris(Canvas& canvas, double t, int count, double reach, double size, int seed);
// On the ground at the origin. It needs a frame of 3.6 radii each way.
void explosion(Canvas& canvas, double t, double radius, int seed, const Heat& heat = kFire);

}  // namespace stockade::art::fx
