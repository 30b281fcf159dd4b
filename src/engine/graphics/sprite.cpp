/*
 * Draws pictures as whole frames, stretched 9-slices, partly filled gauges or flat colour. A name
 * becomes a frame through the engine's frame cache, and the sprite holds on to that frame. On
 * drawing, the sprite classes first call prepare, which mirrors the canvas's pen and picks the
 * plain or the grey frame; they then send pixels to the canvas whole, in cut parts or as
 * four-cornered patches. Frames and nodes measure in points with y upwards, but a texture's pixel
 * rows run downwards.
 */
#include "engine/graphics/sprite.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/engine.h"
#include "engine/graphics/canvas.h"
#include "engine/graphics/texture.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// Draws what a frame has within `part` (in its points) over `area`.
void drawPart(Canvas& canvas, const SpriteFrame& frame, const Rect& part, const Rect& area, Blend blend) {
  // Only `content` has pixels behind it; the rest of the frame's size is empty margin. A part
  // without width or height also stops here, before the divisions below.
  const Rect inked = intersection(part, frame.content);
  if (inked.width <= 0 || inked.height <= 0) return;
  // Taken from the widths and used for both axes, so a frame must have as many pixels to the point
  // down as across.
  const double scale = frame.pixels.width / frame.content.width;
  // Pixel rows count from the top: with content up to 23, a part up to 13 and 2 pixels to the
  // point, reading starts 20 rows down.
  const Rect pixels{frame.pixels.x + (inked.x - frame.content.x) * scale,
                    frame.pixels.y + (frame.content.top() - inked.top()) * scale, inked.width * scale,
                    inked.height * scale};
  const double stretchX = area.width / part.width;
  const double stretchY = area.height / part.height;
  canvas.image(*frame.texture, pixels,
               {area.x + (inked.x - part.x) * stretchX, area.y + (inked.y - part.y) * stretchY, inked.width * stretchX,
                inked.height * stretchY},
               blend);
}

// The four cuts along one axis of a 9-slice, in the frame and in the node.
struct Cuts {
  Cuts(double frameLength, double first, double last, double length) {
    // Borders that meet or overlap leave a sliver between them to stretch.
    constexpr double kSliver = 0.5;
    // Borders of 6 and 6 in a frame of 10 shrink to 4.75 each, leaving 0.5 between them. The
    // second test avoids dividing by zero when there are no borders.
    if (first + last > frameLength - kSliver && first + last > 0) {
      const double fit = std::max(0.0, frameLength - kSliver) / (first + last);
      first *= fit;
      last *= fit;
    }
    // A node shorter than its borders squeezes them in proportion and loses its middle: 20 and 20
    // in a length of 30 become 15 and 15.
    const double squeeze = first + last > length ? length / (first + last) : 1;
    from = {0, first, frameLength - last, frameLength};
    to = {0, first * squeeze, length - last * squeeze, length};
  }

  std::array<double, 4> from;
  std::array<double, 4> to;
};

}  // namespace

// An empty name means no picture and is not reported, unlike an unknown one.
Picture::Picture(std::string_view name) : frame(name.empty() ? nullptr : engine().frames().get(name)) {}

// The base is built first, so the size is read before the frame is moved out.
Sprite::Sprite(Picture picture) : Node(picture.size(), anchor::kCenter), frame_(std::move(picture.frame)) {}

Sprite& Sprite::setFrame(Picture picture) {
  setSize(picture.size());
  frame_ = std::move(picture.frame);
  return *this;
}

Sprite& Sprite::setFlipX(bool flipped) {
  flipX_ = flipped;
  return *this;
}

Sprite& Sprite::setFlipY(bool flipped) {
  flipY_ = flipped;
  return *this;
}

Sprite& Sprite::setGrey(bool grey) {
  grey_ = grey;
  return *this;
}

Sprite& Sprite::setBlend(Blend blend) {
  blend_ = blend;
  return *this;
}

// Call it once per draw: the pen stays mirrored afterwards, and a second call would flip it back.
// The result belongs to the sprite, and is null without a frame.
const SpriteFrame* Sprite::prepare(Canvas& canvas, Size drawn) const {
  if (!frame_) return nullptr;
  if (flipX_ || flipY_) {
    // Mirrors within the drawn size, not about the origin: in a width of 40, x = 10 lands on 30.
    const Transform mirror{
        {flipX_ ? -1.0 : 1.0, 0}, {0, flipY_ ? -1.0 : 1.0}, {flipX_ ? drawn.width : 0, flipY_ ? drawn.height : 0}};
    canvas.pen.toPixels = canvas.pen.toPixels * mirror;
  }
  if (!grey_) return frame_.get();
  // The grey copy is made at the first grey draw and again only after the frame has changed. It
  // keeps the size and content, so callers may measure either frame.
  if (greyOf_ != frame_) {
    auto [texture, pixels] = frame_->texture->greyPart(frame_->pixels);
    greyFrame_ = std::make_shared<SpriteFrame>(
        SpriteFrame{frame_->name, std::move(texture), pixels, frame_->size, frame_->content});
    greyOf_ = frame_;
  }
  return greyFrame_.get();
}

void Sprite::draw(Canvas& canvas) {
  const SpriteFrame* shown = prepare(canvas, frame_ ? frame_->size : Size{});
  if (!shown) return;
  if (!diamond_) {
    canvas.image(*shown->texture, shown->pixels, shown->content, blend_);
    return;
  }
  // The corners are the middles of the content's sides: left, bottom, right, top.
  const Rect& box = shown->content;
  const Point middle = box.center();
  canvas.patch(
      *shown->texture, *shown,
      {Point{box.x, middle.y}, Point{middle.x, box.y}, Point{box.right(), middle.y}, Point{middle.x, box.top()}},
      blend_);
}

// Here `center` counts y down from the picture's top, so center.top() is its lower edge. The
// borders are measured while the node still has the picture's size, hence setSize comes last.
NineSlice::NineSlice(Picture picture, Rect center, Size size)
    : Sprite(std::move(picture)),
      left_(std::max(0.0, center.x)),
      top_(std::max(0.0, center.y)),
      right_(std::max(0.0, width() - center.right())),
      bottom_(std::max(0.0, height() - center.top())) {
  if (size != Size{}) setSize(size);
}

// A cap over half the picture gives a negative centre but still borders of `cap`, which Cuts then
// shrinks to fit.
NineSlice::NineSlice(const Picture& picture, double cap, Size size)
    : NineSlice(picture, {cap, cap, picture.size().width - 2 * cap, picture.size().height - 2 * cap}, size) {}

// Keeps the node's size, which Sprite::setFrame would replace, and the borders measured from the
// first picture.
NineSlice& NineSlice::setFrame(Picture picture) {
  const Size kept = size();
  Sprite::setFrame(std::move(picture)).setSize(kept);
  return *this;
}

void NineSlice::draw(Canvas& canvas) {
  const SpriteFrame* shown = prepare(canvas, size());
  if (!shown || width() <= 0 || height() <= 0) return;
  const Cuts x(frame()->size.width, left_, right_, width());
  const Cuts y(frame()->size.height, bottom_, top_, height());
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      const auto cell = [&](const auto& xs, const auto& ys) {
        return Rect{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
      };
      drawPart(canvas, *shown, cell(x.from, y.from), cell(x.to, y.to), blend());
    }
  }
}

ProgressSprite::ProgressSprite(Picture picture, Fill fill, double percent) : Sprite(std::move(picture)), fill_(fill) {
  setPercent(percent);
}

ProgressSprite& ProgressSprite::setPercent(double percent) {
  // Written so that NaN fails the comparison and becomes 0.
  percent_ = percent > 0 ? std::min(percent, 100.0) : 0;
  return *this;
}

ProgressSprite& ProgressSprite::setFill(Fill fill) {
  fill_ = fill;
  return *this;
}

void ProgressSprite::draw(Canvas& canvas) {
  const Size whole = frame() ? frame()->size : Size{};
  const SpriteFrame* shown = prepare(canvas, whole);
  if (!shown || percent_ == 0) return;
  if (fill_ == Fill::Clockwise || fill_ == Fill::CounterClockwise) return drawSector(canvas, *shown);

  // Cuts the whole size, margins included: 25 percent of a width of 80 is 20, starting at 0 from
  // the left or at 60 from the right. Passing it as both part and area keeps the picture
  // unstretched.
  Rect part{0, 0, whole.width, whole.height};
  (fill_ == Fill::FromLeft || fill_ == Fill::FromRight ? part.width : part.height) *= percent_ / 100;
  if (fill_ == Fill::FromRight) part.x = whole.width - part.width;
  if (fill_ == Fill::FromTop) part.y = whole.height - part.height;
  drawPart(canvas, *shown, part, part, blend());
}

void ProgressSprite::drawSector(Canvas& canvas, const SpriteFrame& shown) const {
  const Rect& box = shown.content;
  const double side = fill_ == Fill::Clockwise ? 1 : -1;
  // Where the hand meets the picture's edge. The corners lie at whole eighths of a turn.
  const auto rim = [&](double eighths) {
    // Angles start at the top. Dividing by the longer component puts the hand on the edge of a
    // unit square, then the box's sides scale it: one eighth clockwise gives the upper right
    // corner.
    const double angle = eighths * std::numbers::pi / 4;
    const Point hand{side * std::sin(angle), std::cos(angle)};
    const double reach = 0.5 / std::max(std::abs(hand.x), std::abs(hand.y));
    return box.center() + Point{hand.x * box.width, hand.y * box.height} * reach;
  };
  const double end = percent_ / 100 * 8;
  // Each patch spans up to a quarter turn, with its middle rim point on the box's corner. At 30
  // percent `end` is 2.4: one full quarter, then a patch whose last two points coincide, a
  // triangle.
  for (int eighth = 0; eighth < end; eighth += 2) {
    canvas.patch(*shown.texture, shown,
                 {box.center(), rim(eighth), rim(std::min(eighth + 1.0, end)), rim(std::min(eighth + 2.0, end))},
                 blend());
  }
}

// The sprite is looked up once and its pointer reused at each step, so it must outlive the action.
// Any other node is an error.
Action progressFromTo(double seconds, double from, double to) {
  return change(seconds, [=](Node& node) {
    auto* sprite = dynamic_cast<ProgressSprite*>(&node);
    require(sprite, "only a progress sprite has a percentage");
    return [=](Node&, double t) { sprite->setPercent(std::lerp(from, to, t)); };
  });
}

// The colour's alpha becomes the node's opacity.
ColorRect::ColorRect(Color color, Size size) : Node(size) { setColor(color).setOpacity(color.a); }

void ColorRect::draw(Canvas& canvas) { canvas.fill(localBounds()); }

// Loads the sheet so that its frames can be found by name; the batch is built even if the sheet is
// missing.
SpriteBatch::SpriteBatch(std::string_view sheet) { engine().frames().loadSheet(sheet); }

}  // namespace stockade
