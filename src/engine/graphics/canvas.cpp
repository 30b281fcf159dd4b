/*
 * Turns the quads of a frame into vertices and batches, measured in pixels. The drawing calls end
 * in `addQuad`, which maps corners through the pen, drops what cannot be seen, and extends the
 * last batch or opens another. `endBackdrop` and `hideBelow` mark places as counts of batches, so
 * a batch must not grow across a mark. The area hidden in one frame lets the next skip quads
 * beneath it.
 */
#include "engine/graphics/canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/graphics/texture.h"

namespace stockade {
namespace {

// `addQuad` pairs corner and texel by index, so both sets have to go round in this same order.
std::array<Point, 4> cornersOf(const Rect& area) {
  return {{{area.x, area.y}, {area.right(), area.y}, {area.right(), area.top()}, {area.x, area.top()}}};
}

// The whole pixels inside an area, as the window leaves them out beneath a cover; empty if there are none.
Rect wholePixelsIn(const Rect& area) {
  // An area from 10.4 to 20.6 across keeps pixels 11 up to 20, a width of 9. Pixels count
  // downwards, so `top()` is the lower edge here.
  const double left = std::ceil(area.x), right = std::floor(area.right());
  const double top = std::ceil(area.y), bottom = std::floor(area.top());
  if (!(right > left && bottom > top)) return {};
  return {left, top, right - left, bottom - top};
}

bool holds(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.right() <= outer.right() && inner.y >= outer.y && inner.top() <= outer.top();
}

}  // namespace

Transform Canvas::begin(Size pixels) {
  // After a frame that missed its cover, the next one leaves nothing out.
  covered_ = missedCover() ? Rect{} : wholePixelsIn(hidden_.pixels);
  // The marks of the last frame are reset only now, after `covered_` has been worked out from
  // them.
  leftOut_ = false;
  vertices_.clear();
  batches_.clear();
  backdropBatches_ = 0;
  backdropEnded_ = false;
  hidden_ = {};
  openBatches_ = 0;
  clip_ = {0, 0, pixels.width, pixels.height};
  // Turns the board upside down: at 600 pixels of height, the board's y of 0 lands on 600 and its
  // full height on 0.
  return {{pixels.width / kBoard.width, 0}, {0, -pixels.height / kBoard.height}, {0, pixels.height}};
}

void Canvas::endBackdrop() {
  if (std::exchange(backdropEnded_, true)) return;
  backdropBatches_ = openBatches_ = batches_.size();
}

void Canvas::hideBelow(const Rect& pixels) {
  // What follows the cover is drawn over it.
  if (covered_.width > 0 && holds(wholePixelsIn(pixels), covered_)) covered_ = {};
  // Negative sides count as 0, since two of them would multiply to a positive area.
  const auto area = [](const Rect& rect) { return std::max(0.0, rect.width) * std::max(0.0, rect.height); };
  if (area(pixels) <= area(hidden_.pixels)) return;
  hidden_ = {batches_.size(), pixels};
  openBatches_ = batches_.size();
}

void Canvas::fill(const Rect& area) { addQuad(nullptr, Blend::Normal, cornersOf(area), {}); }

void Canvas::image(Texture& texture, const Rect& pixels, const Rect& area, Blend blend) {
  // A texture's rows run down, and a node's space runs up.
  addQuad(&texture, blend, cornersOf(area), cornersOf({pixels.x, pixels.top(), pixels.width, -pixels.height}));
}

void Canvas::patch(Texture& texture, const SpriteFrame& frame, const std::array<Point, 4>& corners, Blend blend) {
  // Texels per point, taken from the width alone: 128 texels over 64 points give 2. The content's
  // width must not be 0.
  const double scale = frame.pixels.width / frame.content.width;
  std::array<Point, 4> texels;
  std::ranges::transform(corners, texels.begin(), [&](Point corner) {
    return frame.pixels.origin() + Point{corner.x - frame.content.x, frame.content.top() - corner.y} * scale;
  });
  addQuad(&texture, blend, corners, texels);
}

void Canvas::addQuad(Texture* texture, Blend blend, const std::array<Point, 4>& corners,
                     const std::array<Point, 4>& texels) {
  const std::array<Point, 4> at{pen.toPixels.apply(corners[0]), pen.toPixels.apply(corners[1]),
                                pen.toPixels.apply(corners[2]), pen.toPixels.apply(corners[3])};
  const auto [left, right] = std::minmax({at[0].x, at[1].x, at[2].x, at[3].x});
  const auto [top, bottom] = std::minmax({at[0].y, at[1].y, at[2].y, at[3].y});
  // Written so that a place that is not a number is left out as well.
  const bool inSight = right > clip_.x && left < clip_.right() && bottom > clip_.y && top < clip_.top();
  if (!inSight || clip_.width <= 0 || clip_.height <= 0) return;
  if (covered_.width > 0 && left >= covered_.x && right <= covered_.right() && top >= covered_.y &&
      bottom <= covered_.top()) {
    leftOut_ = true;
    return;
  }

  // Just after `begin` both counts are 0, so the first test also keeps `back()` from being called
  // on an empty list.
  if (batches_.size() == openBatches_ || batches_.back().texture != texture || batches_.back().blend != blend ||
      batches_.back().clip != clip_) {
    batches_.push_back({texture, blend, clip_, static_cast<int>(vertices_.size())});
  }
  batches_.back().vertexCount += 4;

  // Plain colour has no texture to measure; a size of 1 by 1 keeps the divisions below valid.
  const Size size = texture ? texture->size() : Size{1, 1};
  for (std::size_t i = 0; i < at.size(); ++i) {
    vertices_.push_back({static_cast<float>(at[i].x), static_cast<float>(at[i].y), pen.color,
                         std::clamp(static_cast<float>(texels[i].x / size.width), 0.F, 1.F),
                         std::clamp(static_cast<float>(texels[i].y / size.height), 0.F, 1.F)});
  }
}

}  // namespace stockade
