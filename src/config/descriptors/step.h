// One timed step of an effect or of a figure's animation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry.h"

namespace stockade {

// Effects know all but Frame2; models know Frame, Frame2 and Hide. A kind that a player does not know only waits.
enum class StepKind { Frame, Frame2, Delay, Shake, Color, Hide };

// The word for it in the data.
std::string_view nameOf(StepKind kind);

struct StepTint {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;

  bool operator==(const StepTint&) const = default;
};

struct AnimationStep {
  StepKind kind = StepKind::Frame;
  std::optional<double> keepTime;  // Nominal seconds. A step without one fails the check and cannot be played.
  std::string filename;
  std::optional<int> loopIndex;  // The step that follows this one, counted from 1.
  std::optional<int> loopCount;  // Passes in all, after which an effect node ends. Models loop regardless.
  std::optional<int> soundId;    // A battle sound, played when the step begins.
  StepTint tint;                 // Color.
  std::string filename2;         // Frame2: a second picture, centred at `secondAt` of the first.
  Point secondAt;

  // For how many ticks the step stays current.
  int ticks() const;
};

using StepList = std::vector<AnimationStep>;

// The names that a pattern stands for: "puff_{008..010,001}.png" gives puff_008.png, puff_009.png, puff_010.png and
// puff_001.png. A name without braces stands for itself.
std::vector<std::string> expandFrames(std::string_view pattern);

}  // namespace stockade
