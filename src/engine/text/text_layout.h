// Where each character of a text goes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/fonts.h"
#include "engine/text/text_style.h"

namespace stockade {

struct TextLayout {
  static constexpr double kLineHeight = TextStyle{}.lineHeight;  // Of the text size, unless the style says otherwise.
  static constexpr double kBaseline = 0.22;                      // From the bottom of a line, of the text size.

  struct Character {
    char32_t code;
    Glyph glyph;
    Point at;  // The left end of its place, at the bottom of its line.
  };

  std::vector<Character> characters;  // All of them, also blanks and line ends.
  Point end;                          // Where a further character would go.
  Size size;
  double textSize = 0;  // After shrinking.
  double lineHeight = kLineHeight;
  int lineCount = 1;
  bool isBitmap = false;

  // The images of the characters as last drawn, for one raster size, while the fonts keep them: a label is drawn in
  // every frame, mostly as before.
  struct Inked {
    int fontsGeneration = 0;
    int raster = 0;
    // The raster that its size asked for when last drawn, and since which picture.
    int wanted = 0;
    std::uint64_t wantedSince = 0;
    std::vector<const GlyphImage*> fills;
    std::vector<const GlyphImage*> outlines;
  };
  mutable Inked inked;
};

TextLayout layOutText(std::string_view text, const TextStyle& style);

}  // namespace stockade
