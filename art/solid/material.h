// What solids are made of.
#pragma once

#include "paint/color.h"
#include "solid/vec.h"

namespace stockade::art {

enum class Pattern { Plain, Bricks, Planks, Boards, Shingles, Thatch, Plates, Cobbles, Speckle, Stripes, Bands };

// A bare colour or 0xRRGGBB is a matt material. A colour with alpha is seen through, and casts no shadow.
struct Material {
  Rgba color;
  Pattern pattern = Pattern::Plain;
  float grain = 0.3f;  // The size of one brick, plank or stripe, in model units.
  Rgba second;         // Of stripes and bands.
  float gloss = 0.08f;
  float metallic = 0;
  float emission = 0;  // At 1, light and shade do not touch it.
  bool outlined = true;

  constexpr Material(Rgba tint) : color(tint) {}
  constexpr Material(int hex) : color(hex) {}

  constexpr Material with(Pattern kind, float size, Rgba other = {}) const {
    Material copy = *this;
    copy.pattern = kind;
    copy.grain = size;
    copy.second = other;
    return copy;
  }
  constexpr Material unlined() const {
    Material copy = *this;
    copy.outlined = false;
    return copy;
  }

  // The colour at a point of the surface; v runs upward.
  Rgba colorAt(Vec2 uv) const;
};

constexpr Material bricks(Rgba color, float course = 0.26f) { return Material(color).with(Pattern::Bricks, course); }
constexpr Material planks(Rgba color, float width = 0.22f) { return Material(color).with(Pattern::Planks, width); }
// Planks that lie level.
constexpr Material boards(Rgba color, float width = 0.22f) { return Material(color).with(Pattern::Boards, width); }
constexpr Material shingles(Rgba color, float size = 0.27f) { return Material(color).with(Pattern::Shingles, size); }
constexpr Material thatch(Rgba color, float layer = 0.4f) { return Material(color).with(Pattern::Thatch, layer); }
constexpr Material cobbles(Rgba color, float size = 0.36f) { return Material(color).with(Pattern::Cobbles, size); }
// Mottled, as earth, rock, fur or leaves.
constexpr Material speckled(Rgba color, float size = 0.2f) { return Material(color).with(Pattern::Speckle, size); }
constexpr Material stripes(Rgba a, Rgba b, float width = 0.25f) { return Material(a).with(Pattern::Stripes, width, b); }
// Stripes that lie level.
constexpr Material bands(Rgba a, Rgba b, float width = 0.25f) { return Material(a).with(Pattern::Bands, width, b); }

constexpr Material glossy(Rgba color) {
  Material material(color);
  material.gloss = 0.7f;
  return material;
}
constexpr Material metal(Rgba color) {
  Material material = glossy(color);
  material.metallic = 1;
  return material;
}
// Riveted sheet metal.
constexpr Material plates(Rgba color, float size = 0.42f) { return metal(color).with(Pattern::Plates, size); }
constexpr Material glass(Rgba color, float opacity = 0.22f) { return glossy(color.alpha(opacity)); }
constexpr Material glowing(Rgba color, float emission = 0.65f) {
  Material material = glossy(color);
  material.emission = emission;
  return material;
}
// Exactly this colour, without an outline: for eyes, flames and painted marks.
constexpr Material flat(Rgba color) {
  Material material = glowing(color, 1).unlined();
  material.gloss = 0;
  return material;
}

}  // namespace stockade::art
