// Colours, and the ones that the screens share.
#pragma once

#include <cstdint>

namespace stockade {

struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  bool operator==(const Color&) const = default;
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
