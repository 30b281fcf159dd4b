// Where each character of a text goes.
#pragma once

#include <string_view>
#include <vector>

#include "engine/text/fonts.h"
#include "engine/text/text_style.h"

namespace stockade {

struct TextLayout {
  static constexpr double kLineHeight = 1.2;  // Of the text size.
  static constexpr double kBaseline = 0.22;   // From the bottom of a line, of the text size.

  struct Character {
    char32_t code;
    Glyph glyph;
    Point at;  // The left end of its place, at the bottom of its line.
  };

  std::vector<Character> characters;  // All of them, also blanks and line ends.
  Point end;                          // Where a further character would go.
  Size size;
  double textSize = 0;  // After shrinking.
  int lineCount = 1;
  bool isBitmap = false;
};

TextLayout layOutText(std::string_view text, const TextStyle& style);

}  // namespace stockade
