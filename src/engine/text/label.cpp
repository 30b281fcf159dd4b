#include "engine/text/label.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/graphics/canvas.h"
#include "engine/text/text_layout.h"
#include "engine/text/unicode.h"

namespace stockade {
namespace {

// Every size up to kFineSizes is rasterised as it is; above, steps keep a growing label from filling the pages.
constexpr double kFineSizes = 64;
constexpr double kCoarseStep = 16;
constexpr double kLargestRaster = 192;

// A text that would have to be set smaller than both of these to fit its width, or that overflows its box's height at
// the smallest size, is cut short instead, set at the smaller share of its size, and ends in an ellipsis: a name ten
// thousand letters long still shows its start.
constexpr double kSmallestReadable = 8;
constexpr double kLeastShrink = 0.5;
constexpr std::u32string_view kEllipsis = U"\u2026";

// The start of the text that fits `width` at the style's size, with the ellipsis.
std::string cutToFit(std::string_view text, const TextStyle& style, double width) {
  TextStyle free = style;
  free.box = {};
  free.shrinks = false;
  const TextLayout whole = layOutText(text, free);
  const double room = width - layOutText(encodeUtf8(kEllipsis), free).size.width;
  std::u32string start;
  for (const TextLayout::Character& character : whole.characters) {
    if (character.at.x + character.glyph.advance * whole.textSize > room) break;
    start += character.code;
  }
  return encodeUtf8(start + std::u32string(kEllipsis));
}

double linesHeight(const TextLayout& layout) { return layout.lineCount * layout.lineHeight * layout.textSize; }

// The longest start of the text that, with the ellipsis, wraps into no more lines than the style's box holds.
std::string cutToLines(std::string_view text, const TextStyle& style) {
  const std::u32string whole = decodeUtf8(text);
  const auto startOf = [&](std::size_t count) {
    return encodeUtf8(whole.substr(0, count) + std::u32string(kEllipsis));
  };
  std::size_t fits = 0;
  std::size_t tooMany = whole.size();
  while (tooMany - fits > 1) {
    const std::size_t middle = fits + (tooMany - fits) / 2;
    (linesHeight(layOutText(startOf(middle), style)) <= style.box.height ? fits : tooMany) = middle;
  }
  return startOf(fits);
}

int rasterSizeFor(double pixels) {
  const double size = pixels <= kFineSizes ? std::round(pixels) : std::ceil(pixels / kCoarseStep) * kCoarseStep;
  return static_cast<int>(std::min(size, kLargestRaster));
}

// The raster to draw a text from that its size asks `wanted` of. Text that shrinks from one picture to the next, as a
// label flying off into the distance, keeps the glyphs that it has until it is half their size, where each picture
// would rasterise all its glyphs anew; once it keeps its size, or grows, it gets the raster of its size.
int rasterFor(TextLayout::Inked& inked, int wanted) {
  const std::uint64_t picture = engine().paintCount();
  if (inked.wanted != wanted) {
    inked.wanted = wanted;
    inked.wantedSince = picture;
  }
  const bool resting = inked.wantedSince < picture;
  const bool shrinking = wanted < inked.raster && 2 * wanted >= inked.raster;
  return shrinking && !resting ? inked.raster : wanted;
}

// Draws the fills, or the outlines, of the characters that come from a typeface.
void drawTypeset(Canvas& canvas, const TextLayout& layout, const Transform& toPixels, bool outline) {
  const double pixelsAcross = toPixels.xAxis.length() * layout.textSize;
  const double pixelsUp = toPixels.yAxis.length() * layout.textSize;
  const double pixels = std::max(pixelsAcross, pixelsUp);
  if (!(pixels >= 1)) return;
  const int raster = rasterFor(layout.inked, rasterSizeFor(pixels));
  // Upright text of the raster's size goes pixel for pixel onto the window.
  const bool crisp = toPixels.xAxis.x > 0 && toPixels.yAxis.y < 0 && toPixels.xAxis.y == 0 &&
                     std::abs(pixelsAcross - raster) <= 0.5 && std::abs(pixelsUp - raster) <= 0.5;
  const double shrink = layout.textSize / raster;
  const Rect& clip = canvas.clip();
  const Rect reach{clip.x - 2 * pixels, clip.y - 2 * pixels, clip.width + 4 * pixels, clip.height + 4 * pixels};

  Fonts& fonts = engine().fonts();
  TextLayout::Inked& inked = layout.inked;
  if (inked.fontsGeneration != fonts.generation() || inked.raster != raster) {
    inked = {.fontsGeneration = fonts.generation(),
             .raster = raster,
             .wanted = inked.wanted,
             .wantedSince = inked.wantedSince};
  }
  std::vector<const GlyphImage*>& images = outline ? inked.outlines : inked.fills;
  images.resize(layout.characters.size());
  for (std::size_t i = 0; i < layout.characters.size(); ++i) {
    const TextLayout::Character& character = layout.characters[i];
    const Point pen = toPixels.apply(character.at + Point{0, TextLayout::kBaseline * layout.textSize});
    if (!character.glyph.typeface || !reach.contains(pen)) continue;
    if (!images[i]) images[i] = &fonts.image(*character.glyph.typeface, character.code, raster, outline);
    const GlyphImage& image = *images[i];
    if (!image.texture) continue;
    canvas.pen.toPixels = crisp ? Transform{{1, 0}, {0, -1}, {std::round(pen.x), std::round(pen.y)}}
                                : Transform{toPixels.xAxis * shrink, toPixels.yAxis * shrink, pen};
    canvas.image(*image.texture, image.pixels,
                 {image.offset.x, image.offset.y, image.pixels.width, image.pixels.height});
  }
}

void drawFrames(Canvas& canvas, const TextLayout& layout, const Transform& toPixels) {
  const double scale = layout.textSize / BitmapLabel::kDrawnSize;
  for (const TextLayout::Character& character : layout.characters) {
    const SpriteFrame* frame = character.glyph.frame;
    if (!frame) continue;
    const double lift = (layout.lineHeight * layout.textSize - frame->size.height * scale) / 2;
    canvas.pen.toPixels = toPixels * Transform{{scale, 0}, {0, scale}, character.at + Point{0, lift}};
    canvas.image(*frame->texture, frame->pixels, frame->content);
  }
}

}  // namespace

Label::Label(std::string_view text, TextStyle style) : Node({}, anchor::kCenter), text_(text) {
  setOpacity(style.color.a);
  setStyle(std::move(style));
}

Label::~Label() = default;

Label& Label::setText(std::string_view text) {
  if (text == text_) return *this;
  text_ = text;
  arrange();
  return *this;
}

TextStyle Label::style() const {
  TextStyle style = style_;
  style.color = color();
  return style;
}

Label& Label::setStyle(TextStyle style) {
  style_ = std::move(style);
  setColor(style_.color);
  arrange();
  return *this;
}

Label& Label::setFontSize(double size) {
  style_.size = size;
  arrange();
  return *this;
}

Label& Label::setOutline(std::optional<Color> outline) {
  style_.outline = outline;
  return *this;
}

Label& Label::setBox(Size box, Align align, VerticalAlign verticalAlign) {
  style_.box = box;
  style_.align = align;
  style_.verticalAlign = verticalAlign;
  arrange();
  return *this;
}

Label& Label::setMaxWidth(double width) {
  maxWidth_ = width;
  arrange();
  return *this;
}

int Label::lineCount() const { return layout_->lineCount; }

void Label::arrange() {
  layout_ = std::make_unique<TextLayout>(layOutText(text_, style_));
  if (maxWidth_ > 0 && layout_->size.width > maxWidth_) {
    TextStyle narrow = style_;
    narrow.box.width = maxWidth_;
    narrow.shrinks = true;
    *layout_ = layOutText(text_, narrow);
    const double smallest = std::min(kSmallestReadable, style_.size * kLeastShrink);
    if (layout_->textSize < smallest) {
      TextStyle least = narrow;
      least.size = style_.size * kLeastShrink;
      *layout_ = layOutText(cutToFit(text_, least, maxWidth_), least);
    }
  } else if (style_.shrinks && style_.box.height > 0 && linesHeight(*layout_) > style_.box.height) {
    // Even the smallest size overflows the box: the text is set at the smaller share of its size and cut short.
    TextStyle least = style_;
    least.size = style_.size * kLeastShrink;
    least.shrinks = false;
    *layout_ = layOutText(cutToLines(text_, least), least);
  }
  setSize(layout_->size);
}

void Label::draw(Canvas& canvas) {
  const Canvas::Pen pen = canvas.pen;
  if (style_.outline || layout_->isBitmap) {
    // The outlines go first, so that none covers a neighbour's fill. They show through a fading fill, so they fade
    // sooner.
    canvas.pen.color = style_.outline.value_or(COLOR_BLACK) * pen.inherited.withAlpha(pen.color.a * pen.color.a / 255);
    drawTypeset(canvas, *layout_, pen.toPixels, true);
    canvas.pen.color = pen.color;
  }
  drawTypeset(canvas, *layout_, pen.toPixels, false);
  if (layout_->isBitmap) drawFrames(canvas, *layout_, pen.toPixels);
}

BitmapLabel::BitmapLabel(std::string_view text, std::string_view fontFile, double size)
    : Label(text, {.size = size, .font = std::string(fontFile)}) {}

}  // namespace stockade
