// Colours for drawing by rule.
#pragma once

#include <algorithm>
#include <cstdint>

namespace stockade::art {

// An sRGB colour with straight alpha, each channel from 0 to 1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Rgba() = default;
  constexpr Rgba(float red, float green, float blue, float opacity = 1) : r(red), g(green), b(blue), a(opacity) {}
  // Implicit, so that 0xRRGGBB stands wherever a colour is wanted.
  constexpr Rgba(int hex) : r((hex >> 16 & 255) / 255.f), g((hex >> 8 & 255) / 255.f), b((hex & 255) / 255.f) {}

  constexpr Rgba alpha(float opacity) const { return {r, g, b, std::clamp(opacity, 0.f, 1.f)}; }
  constexpr Rgba mix(Rgba to, float t) const {
    return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
  }
  // Lights lean to warm and shades to cool, which keeps both lively.
  constexpr Rgba lighter(float t) const { return mix({1, 1, 0.94f, a}, t); }
  constexpr Rgba darker(float t) const { return mix({r * 0.12f, g * 0.05f, b * 0.1f + 0.06f, a}, t); }
};

constexpr Rgba rgba(int hex, float opacity = 1) { return Rgba(hex).alpha(opacity); }

}  // namespace stockade::art
