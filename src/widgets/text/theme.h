// The colours of text, which match those of art/svg/shared/palette.svg.
#pragma once

#include "foundation/color.h"

namespace stockade::theme {

// Plain, on parchment.
inline constexpr Color kInk = Color::hex(0x4a2c14);
inline constexpr Color kFaintInk = Color::hex(0x8f6f48);
inline constexpr Color kRedInk = Color::hex(0xc0301f);
inline constexpr Color kGreenInk = Color::hex(0x2f7d1c);
inline constexpr Color kBlueInk{57, 128, 168};

// Outlined, on anything. Outlined text is stroked in black, and the other colours of this group read on it.
inline constexpr Color kOutline = COLOR_BLACK;
inline constexpr Color kCream = Color::hex(0xfff4d6);
inline constexpr Color kGold = Color::hex(0xffd84a);
inline constexpr Color kGreen = Color::hex(0x9be85a);
inline constexpr Color kRed = Color::hex(0xff6a55);
inline constexpr Color kSky = Color::hex(0x8fdcff);

}  // namespace stockade::theme
