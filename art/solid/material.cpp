/*
 * Gives a point on a patterned surface its colour. Material::colorAt measures the point in grains,
 * asks the pattern's function for a tone, and lightens or darkens the base colour by it. The
 * functions split the surface into cells, so that one brick or stone keeps one tone, and use the
 * place within a cell for joints and edges.
 */
#include "solid/material.h"

#include "paint/dice.h"

namespace stockade::art {
namespace {

// Patterns give a tone: above 0 lighter, below 0 darker. Their coordinates are in grains.

int cellOf(float t) { return static_cast<int>(std::floor(t)); }
// Floor, unlike a cast, keeps cells whole across zero: -0.2 lies in cell -1, at 0.8.
float within(float t) { return t - std::floor(t); }
float vary(int column, int row, float amount) { return (cellNoise(column, row) - 0.5f) * amount; }

float brickTone(float u, float v) {
  const int row = cellOf(v);
  const float along = u / 1.7f + 0.5f * (row & 1);
  // The joints are about equally wide both ways: 0.11 of a row, and 0.06 * 1.7 = 0.10 along it.
  if (within(v) < 0.11f || within(along) < 0.06f) return -0.3f;
  return vary(cellOf(along), row, 0.22f) + (within(v) > 0.82f ? 0.16f : within(v) < 0.26f ? -0.07f : 0);
}

float plankTone(float across, float along) {
  if (within(across) < 0.11f) return -0.36f;
  // The noise changes ten times faster across than along, which draws it out into wood grain.
  return vary(cellOf(across), 7, 0.2f) + (smoothNoise(across * 5, along * 0.5f) - 0.5f) * 0.14f +
         (within(across) > 0.86f ? 0.1f : 0);
}

float shingleTone(float u, float v) {
  int row = cellOf(v);
  float height = within(v);
  const auto along = [&] { return u + 0.5f * (row & 1); };
  // 0 at the middle of a shingle and 0.42 at its sides, which rounds the lower end.
  const auto rim = [&] { return 0.42f * std::pow(std::abs(within(along()) * 2 - 1), 3.f); };
  if (height < rim()) {
    // Between the round ends, the row beneath shows.
    --row;
    // At 1 or more, the height passes the 0.9 test below, so a gap is as dark as the strip under
    // the next row.
    height += 1;
  }
  const float aboveRim = height - rim();
  if (height > 0.9f) return -0.27f;
  return vary(cellOf(along()), row, 0.16f) + (aboveRim < 0.16f ? 0.2f : 0.1f - 0.22f * height);
}

float thatchTone(float u, float v) {
  const float height = within(v + 0.3f * smoothNoise(u * 5, 0.5f));
  return (smoothNoise(u * 9, v * 1.2f) - 0.5f) * 0.34f + (height > 0.85f ? -0.28f : 0.16f - 0.26f * height);
}

float plateTone(float u, float v) {
  // Folding with abs() lays the four corners on one another, so one test sets four rivets.
  const float x = std::abs(within(u) - 0.5f), y = std::abs(within(v) - 0.5f);
  if (std::max(x, y) > 0.465f) return -0.34f;
  return std::hypot(x - 0.32f, y - 0.32f) < 0.065f ? 0.42f : vary(cellOf(u), cellOf(v), 0.1f);
}

float cobbleTone(float u, float v) {
  float nearest = 9, second = 9, tone = 0;
  for (int row = cellOf(v) - 1; row <= cellOf(v) + 1; ++row) {
    for (int column = cellOf(u) - 1; column <= cellOf(u) + 1; ++column) {
      const float dx = column + 0.2f + 0.6f * cellNoise(column, row, 1) - u;
      const float dy = row + 0.2f + 0.6f * cellNoise(column, row, 2) - v;
      const float distance = std::sqrt(dx * dx + dy * dy);
      if (distance < nearest) tone = vary(column, row, 0.22f);
      // This needs the old `nearest`, so that is updated last: from 0.5 and 0.9, a distance of 0.3
      // makes 0.3 and 0.5.
      second = std::min(second, std::max(nearest, distance));
      nearest = std::min(nearest, distance);
    }
  }
  // Midway between two stones both distances are alike, which marks the joint.
  return second - nearest < 0.09f ? -0.26f : tone + 0.1f - 0.2f * nearest;
}

}  // namespace

Rgba Material::colorAt(Vec2 uv) const {
  // 0.75 at a grain of 0.3 is 2.5, the middle of cell 2. A pattern needs a grain other than 0.
  const float u = uv.x / grain, v = uv.y / grain;
  const auto toned = [&](float tone) { return tone > 0 ? color.lighter(tone) : color.darker(-tone); };
  switch (pattern) {
    case Pattern::Plain:
      return color;
    case Pattern::Bricks:
      return toned(brickTone(u, v));
    case Pattern::Planks:
      return toned(plankTone(u, v));
    case Pattern::Boards:
      return toned(plankTone(v, u));
    case Pattern::Shingles:
      return toned(shingleTone(u, v));
    case Pattern::Thatch:
      return toned(thatchTone(u, v));
    case Pattern::Plates:
      return toned(plateTone(u, v));
    case Pattern::Cobbles:
      return toned(cobbleTone(u, v));
    case Pattern::Speckle:
      return toned((smoothNoise(u, v) - 0.5f) * 0.2f + (smoothNoise(u * 2.7f, v * 2.7f, 1) - 0.5f) * 0.12f);
    case Pattern::Stripes:
      return cellOf(u) & 1 ? second : color;
    case Pattern::Bands:
      return cellOf(v) & 1 ? second : color;
  }
  return color;
}

}  // namespace stockade::art
