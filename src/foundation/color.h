// Colours, and the ones that the screens share.
#pragma once

#include <cstdint>

namespace stockade {

struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  constexpr Color() = default;
  // Channels are held to 0..255.
  constexpr Color(int red, int green, int blue, int alpha = 255)
      : r(channel(red)), g(channel(green)), b(channel(blue)), a(channel(alpha)) {}

  // From 0xRRGGBB.
  static constexpr Color hex(int rgb) { return {rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff}; }

  constexpr Color withAlpha(int alpha) const { return {r, g, b, alpha}; }
  // This colour as seen through `tint`.
  constexpr Color operator*(Color tint) const {
    return {r * tint.r / 255, g * tint.g / 255, b * tint.b / 255, a * tint.a / 255};
  }
  constexpr bool operator==(const Color&) const = default;

 private:
  static constexpr std::uint8_t channel(int value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
  }
};

inline constexpr Color COLOR_RED{255, 0, 0};
inline constexpr Color COLOR_GREEN{0, 255, 0};
inline constexpr Color COLOR_WHITE{255, 255, 255};
inline constexpr Color COLOR_BLACK{0, 0, 0};
inline constexpr Color COLOR_BLUE{0, 0, 255};
inline constexpr Color COLOR_YELLOW{255, 255, 0};
inline constexpr Color COLOR_PEONY{255, 0, 255};
inline constexpr Color COLOR_ORANGE{255, 78, 0};

// A price that the player cannot pay.
inline constexpr Color UPGRADE_NO_RESOURCE_COLOR = COLOR_RED;

}  // namespace stockade
