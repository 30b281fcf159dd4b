#include "widgets/animation/scale_container.h"

#include <algorithm>

#include "foundation/platform_facts.h"

namespace stockade {
namespace {

constexpr double kMapWidth = 2731;
constexpr double kWidestPlainRatio = 1.334;
constexpr double kBoardRatio = 1.333333;

constexpr double kGlideShare = 0.5;  // Of the finger's speed.
constexpr double kShortestAndroidStep = 0.02;
constexpr double kDecelerationRate = 4;
// In points a second.
constexpr double kStartSpeed = 10;
constexpr double kStopSpeed = 8;
// A correction smaller than this is only rounding.
constexpr double kHair = 1e-6;

bool slowerThan(Point speed, double limit) { return std::abs(speed.x) < limit && std::abs(speed.y) < limit; }

// How far a span must move to cover 0 to `length`.
double correction(double from, double to, double length) { return from > 0 ? -from : to < length ? length - to : 0; }

}  // namespace

scale_container_t::scale_container_t(Node& map, Size frame)
    : map_(map), frame_(frame), isNodeWidthBigger_(map.width() / map.height() > kBoard.width / kBoard.height) {
  map.setAnchorIgnored(false);
}

void scale_container_t::doScale(Point about, double scale) {
  if (!map_ || !(scale > 0)) return;
  Node& map = *map_;
  scale = std::min(scale, maxScale);
  if (scale == map.scaleY()) return;
  const Rect shown = map.worldBounds();
  if (scale < map.scaleY() && (shown.width <= kBoard.width || shown.height <= kBoard.height)) return;

  // The anchor moves to the zoom point and the position follows it by the map's own scale on each axis, so that the
  // map stays where it was; shifting both axes by the vertical scale would make a map narrowed for a wide screen jump.
  const Point pivot = map.toLocal(about);
  const Point target = map.toParentTransform().apply(pivot);
  map.setAnchor({pivot.x / map.width(), pivot.y / map.height()}).setPosition(target);
  // The old resting position was of the old anchor: a zoom refused below would leave it there, and the next shake
  // would throw the map by the anchor's shift. The map rests where it shows.
  rest_ = target;

  const double ratio = frame_.width / frame_.height;
  const double scaleX = ratio <= kWidestPlainRatio ? scale : scale * (1 - (ratio - kBoardRatio) / ratio);
  if (scaleX * kMapWidth < kBoard.width) return;
  map.setScale(scaleX, scale);
  coverBoard(scale);
  restAt(target);
}

void scale_container_t::coverBoard(double scale) {
  const Rect shown = map_->worldBounds();
  const double shortfall = isNodeWidthBigger_ ? kBoard.height / shown.height : kBoard.width / shown.width;
  if (shortfall > 1) map_->setScale(scale * shortfall);
}

void scale_container_t::doDrag(Point current, Point previous) {
  stopMoveForward();
  if (map_) restAt(map_->position() + current - previous);
}

Point scale_container_t::getFixedPos(Point target) const {
  const Transform toBoard = map_->parent() ? map_->parent()->toWorldTransform() : Transform{};
  const Point shift = toBoard.apply(target) - toBoard.apply(map_->position());
  const Rect shown = map_->worldBounds();
  const Point offset{correction(shown.x + shift.x, shown.right() + shift.x, kBoard.width),
                     correction(shown.y + shift.y, shown.top() + shift.y, kBoard.height)};
  return toBoard.inverse().apply(toBoard.apply(target) + offset);
}

void scale_container_t::restAt(Point position) {
  rest_ = getFixedPos(position);
  map_->setPosition(*rest_);
}

// Corrected against where the map would stand, as drags are: a correction against where it stands before the step
// would let each step's offset uncover the board beyond the map's edge.
void scale_container_t::shake(Point offset) {
  if (!map_) return;
  if (!rest_) rest_ = map_->position();
  map_->setPosition(getFixedPos(*rest_ + offset));
}

void scale_container_t::reset_shake() {
  if (map_ && rest_) map_->setPosition(*rest_);
}

void scale_container_t::startMoveForward(Point current, Point previous, double seconds) {
  stopMoveForward();
  if (!map_ || seconds <= 0) return;
  if (g_is_android) seconds = std::max(seconds, kShortestAndroidStep);
  const Transform toParent = map_->parent() ? map_->parent()->toWorldTransform().inverse() : Transform{};
  speed_ = (toParent.apply(current) - toParent.apply(previous)) / seconds * kGlideShare;
  if (slowerThan(speed_, kStartSpeed)) return;
  glide_ = map_->everyFrame([this](double elapsed) { glide(elapsed); });
}

// The limits are taken anew at each step, since the wheel may zoom while the map glides.
void scale_container_t::glide(double seconds) {
  speed_ = speed_ * (1 - kDecelerationRate * seconds);
  const Point free = map_->position() + speed_ * seconds;
  restAt(free);
  if (std::abs(rest_->x - free.x) > kHair) speed_.x = 0;
  if (std::abs(rest_->y - free.y) > kHair) speed_.y = 0;
  if (slowerThan(speed_, kStopSpeed)) stopMoveForward();
}

void scale_container_t::setVisible(bool visible) {
  if (map_) map_->setVisible(visible);
}

}  // namespace stockade
