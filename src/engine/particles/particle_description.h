// What a particle file says. docs/engine.md shows one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/color.h"
#include "foundation/geometry.h"

namespace stockade {

// Each particle draws its own value from this range. In a file: one number, or [least, most].
struct Spread {
  double least = 0;
  double most = 0;
};

// The members are the file's keys; all are optional. Lengths are in points and times in seconds.
struct ParticleDescription {
  std::string sheet;     // Loaded for `frame`.
  std::string frame;     // Without one, a soft round dot.
  int count = 50;        // The most that live at once.
  double duration = -1;  // How long it emits; below 0 for ever, 0 for a single burst of `count`.
  double rate = 0;       // Particles a second; 0 spreads `count` over the duration, or over a life.
  Spread life{1, 1};
  Spread x, y;           // Where they start.
  Spread angle{0, 360};  // Degrees, counter-clockwise from the right.
  Spread speed;
  Point gravity;        // [x, y]
  double drag = 0;      // The share of its speed that a particle loses in a second.
  Spread size{16, 16};  // Its width; 0 for the frame's own.
  double endScale = 1;
  Spread rotation, spin;  // Clockwise degrees, and degrees a second.
  Color color;            // [r, g, b, a]
  Color endColor;         // The same as `color` unless given.
  double fadeOut = 0;     // The last share of its life, over which it fades away.
  bool additive = false;
};

// Nothing for a text that is not such a description.
std::optional<ParticleDescription> parseParticleDescription(std::string_view json);

}  // namespace stockade
