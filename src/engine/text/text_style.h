// How a text is set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/color.h"
#include "foundation/geometry.h"

namespace stockade {

enum class Align { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

//   TextStyle{.size = 22, .outline = COLOR_BLACK, .box = {300, 0}, .align = Align::Center}
struct TextStyle {
  double size = 18;
  Color color = COLOR_WHITE;
  std::optional<Color> outline;
  // With a width, lines wrap at it and the label is that wide. With a height, the label is that high.
  Size box;
  Align align = Align::Left;
  VerticalAlign verticalAlign = VerticalAlign::Top;
  // Sets the text smaller until it fits the box. Without a height in the box, it then stays on one line.
  bool shrinks = false;
  // A font file under the resource roots. Any other name, and what that file lacks, gives the standard font.
  // A name ending in ".fnt" is a bitmap font: see BitmapLabel.
  std::string font;
  // How high a line is, of the size. Marks stacked over capitals, as the regional edition writes them, want more.
  double lineHeight = 1.2;
};

// The size of a label with this text. Needs no window, and is the same at any window size.
Size measureText(std::string_view text, const TextStyle& style);

}  // namespace stockade
