#include "engine/text/text_layout.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/engine.h"
#include "engine/text/unicode.h"
#include "foundation/text/shown_names.h"

namespace stockade {
namespace {

using Characters = std::span<const TextLayout::Character>;

constexpr double kSmallestSize = 6;
// Marks on one letter past these many are not drawn: a heap of them is no writing, only ink over its neighbours.
constexpr int kMostMarks = 3;
constexpr double kWidthSlack = 1e-6;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
constexpr std::u32string_view kNeverFirst = U"，。、；：！？）》」』】”’…,.;:!?)%";
constexpr std::u32string_view kNeverLast = U"（《「『【“‘(";

// Widths are for a text size of 1.
struct Line {
  std::size_t begin;
  std::size_t end;
  double width;
};

bool isIdeographic(char32_t code) { return code >= 0x2e80; }

bool mayBreakBetween(char32_t before, char32_t after) {
  if (after == U' ') return false;
  if (before == U' ') return true;
  return (isIdeographic(before) || isIdeographic(after)) && kNeverFirst.find(after) == kNeverFirst.npos &&
         kNeverLast.find(before) == kNeverLast.npos;
}

// The longest line from `begin` that fits. Blanks at a wrap hang outside it; a word too long for any line is cut.
Line takeLine(Characters text, std::size_t begin, double limit) {
  std::optional<Line> atLastBreak;
  double width = 0;
  double inkWidth = 0;
  for (std::size_t i = begin; i < text.size(); ++i) {
    const char32_t code = text[i].code;
    if (code == U'\n') return {begin, i + 1, std::min(width, limit)};
    if (i > begin && mayBreakBetween(text[i - 1].code, code)) atLastBreak = {begin, i, inkWidth};
    width += text[i].glyph.advance;
    if (code == U' ') continue;
    if (width > limit + kWidthSlack && i > begin) return atLastBreak.value_or(Line{begin, i, inkWidth});
    inkWidth = width;
  }
  return {begin, text.size(), std::min(width, limit)};
}

std::vector<Line> breakLines(Characters text, double limit) {
  std::vector<Line> lines{takeLine(text, 0, limit)};
  while (lines.back().end < text.size()) lines.push_back(takeLine(text, lines.back().end, limit));
  if (!text.empty() && text.back().code == U'\n') lines.push_back({text.size(), text.size(), 0});
  return lines;
}

double widest(const std::vector<Line>& lines) { return std::ranges::max(lines, {}, &Line::width).width; }

double heightOf(const std::vector<Line>& lines, double textSize, double lineHeight) {
  return static_cast<double>(lines.size()) * lineHeight * textSize;
}

// Breaks the lines, lowering `textSize` as far as a style that shrinks asks.
std::vector<Line> fitLines(Characters text, const TextStyle& style, double& textSize) {
  const Size box = style.box;
  if (style.shrinks && box.height <= 0) {
    std::vector<Line> lines = breakLines(text, kUnbounded);
    if (box.width > 0 && widest(lines) * textSize > box.width) textSize = box.width / widest(lines);
    return lines;
  }
  for (;; textSize -= 0.5) {
    std::vector<Line> lines = breakLines(text, box.width > 0 ? box.width / textSize : kUnbounded);
    if (!style.shrinks || heightOf(lines, textSize, style.lineHeight) <= box.height || textSize <= kSmallestSize)
      return lines;
  }
}

}  // namespace

TextLayout layOutText(std::string_view text, const TextStyle& style) {
  Fonts& fonts = engine().fonts();
  Fonts::Font& font = fonts.font(style.font);
  TextLayout layout{.textSize = style.size, .lineHeight = style.lineHeight, .isBitmap = font.isBitmap};
  int marks = 0;
  for (const char32_t code : decodeUtf8(text)) {
    marks = isCombiningMark(code) ? marks + 1 : 0;
    // Such characters keep their place, with no width and no ink, so that an edit box still finds its caret.
    const bool drawsNothing = (code != U'\n' && isHiddenCharacter(code)) || marks > kMostMarks;
    layout.characters.push_back({code, drawsNothing ? Glyph{} : fonts.glyph(font, code), {}});
  }

  const std::vector<Line> lines = fitLines(layout.characters, style, layout.textSize);
  const double scale = layout.textSize;
  const double textHeight = heightOf(lines, scale, style.lineHeight);
  layout.lineCount = static_cast<int>(lines.size());
  layout.size = {style.box.width > 0 ? style.box.width : widest(lines) * scale,
                 style.box.height > 0 ? style.box.height : textHeight};

  // The alignments count the halves of the spare room that go before the text.
  Point pen{0, layout.size.height - (layout.size.height - textHeight) * static_cast<int>(style.verticalAlign) / 2};
  for (const Line& line : lines) {
    pen.x = (layout.size.width - line.width * scale) * static_cast<int>(style.align) / 2;
    pen.y -= style.lineHeight * scale;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      layout.characters[i].at = pen;
      pen.x += layout.characters[i].glyph.advance * scale;
    }
  }
  layout.end = pen;
  return layout;
}

Size measureText(std::string_view text, const TextStyle& style) { return layOutText(text, style).size; }

}  // namespace stockade
