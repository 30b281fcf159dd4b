/*
 * Moves one content node behind a clipping view by drag, wheel or timed glide. A touch runs
 * through begin, drag and end, and the release speed goes to onReleased, which coasts unless a
 * subclass overrides it. Timed glides and coasting share the timer glide_, so starting one ends
 * the other. Like drags, they place the content through moveContent, which tells the subclass
 * first and the callback after it.
 */
#include "engine/controls/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/callback.h"
#include "engine/engine.h"

namespace stockade {
namespace {

constexpr double kDragDistance = 8;      // Points along the axis before a touch is a drag.
constexpr double kVelocityMemory = 0.1;  // Seconds over which a drag's speed is averaged.
constexpr double kStretch = 0.4;         // How much of a drag counts beyond the ends.
constexpr double kWheelStep = 60;        // Points.
constexpr double kRestingSpeed = 12;     // Points a second.
// Shares that are left after each frame: of the speed, of the speed beyond an end, and of the way back from there.
constexpr double kFriction = 0.88;
constexpr double kFrictionOutside = 0.4;
constexpr double kSpring = 0.65;

}  // namespace

ScrollView::ScrollView(Size view, Size content, Axis axis) : Node(view), content_(&add<Node>(content)), axis_(axis) {
  setClips(true);
  content_->setPosition(0, minOffset().y);
  onTouch({.swallows = false,
           .began = [this](const Touch& touch) { return begin(touch); },
           .moved = [this](const Touch& touch) { drag(touch); },
           .ended = [this](const Touch& touch) { end(touch, false); },
           .cancelled = [this](const Touch& touch) { end(touch, true); },
           .wheel =
               [this](const Wheel& wheel) {
                 const bool canMove = alongAxis(maxOffset() - held(minOffset())) != Point{};
                 if (!dragEnabled_ || !canMove || touchId_ || !shown() || !contains(wheel.at)) return false;
                 onWheel(wheel.steps);
                 return true;
               },
           .isControl = true,
           .scrolls = true});
}

void ScrollView::setContentSize(Size size) {
  // The content grows upward from its lower left, so the offset drops by the growth: from 1000 to
  // 1100 high, -600 becomes -700 and the top edge stays put.
  const double growth = size.height - content_->height();
  content_->setSize(size);
  setOffset(offset() - Point{0, growth});
}

Point ScrollView::minOffset() const { return {width() - content_->width(), height() - content_->height()}; }

Point ScrollView::maxOffset() const { return {0, std::max(0.0, minOffset().y)}; }

// Content smaller than the view is pinned to the left and the top. The inner minimum and maximum
// also keep each lower bound from passing the upper one, as std::clamp demands.
Point ScrollView::held(Point offset) const {
  return {std::clamp(offset.x, std::min(0.0, minOffset().x), 0.0), std::clamp(offset.y, minOffset().y, maxOffset().y)};
}

Point ScrollView::alongAxis(Point vector) const {
  return {axis_ == Axis::Vertical ? 0 : vector.x, axis_ == Axis::Horizontal ? 0 : vector.y};
}

void ScrollView::setOffset(Point offset, double seconds) {
  glide_.cancel();
  if (seconds <= 0) return moveContent(held(offset));
  glide_ = everyFrame([this, from = this->offset(), offset, seconds, time = 0.0](double elapsed) mutable {
    time += elapsed;
    const bool arrived = time >= seconds - kTimeSlack;
    const double left = arrived ? 0 : std::pow(1 - time / seconds, 3);
    // Cancelled before moveContent, whose callbacks may start a new glide that a later cancel
    // would stop.
    if (arrived) glide_.cancel();
    moveContent(held(offset) + (from - held(offset)) * left);
    if (arrived) onArrived();
  });
}

void ScrollView::scrollToStart(double seconds) { setOffset({0, minOffset().y}, seconds); }

void ScrollView::scrollToEnd(double seconds) { setOffset({minOffset().x, maxOffset().y}, seconds); }

void ScrollView::moveContent(Point offset) {
  const bool moved = offset != this->offset();
  content_->setPosition(offset);
  // Runs even when nothing moved, since a resize can bring more into sight at the same offset.
  onScrolled();
  if (moved) callBack(onScroll_);
}

bool ScrollView::begin(const Touch& touch) {
  if (touchId_.value_or(touch.id) != touch.id || !shown() || !contains(touch.at)) return false;
  touchId_ = touch.id;
  dragging_ = false;
  velocity_ = {};
  lastMoveTime_ = engine().time();
  // A touch that catches moving content must let it settle again on release, even if it never
  // becomes a drag.
  glideInterrupted_ = dragEnabled_ && glide_.active();
  if (glideInterrupted_) glide_.cancel();
  return true;
}

void ScrollView::drag(const Touch& touch) {
  if (!dragEnabled_) return;
  Point from = touch.previous;
  if (!dragging_) {
    // A drag across the axis is left to an inner or outer list that runs that way.
    const Point way = touch.at - touch.start;
    const double along = alongAxis(way).length();
    if (along < kDragDistance || along < (way - alongAxis(way)).length()) return;
    dragging_ = true;
    // Counting from the start of the touch makes up for the points spent on recognising the drag.
    from = touch.start;
    engine().input().capture(touch.id, *this);
  }

  const Point step = alongAxis(toLocal(touch.at) - toLocal(from));
  const double pause = engine().time() - std::exchange(lastMoveTime_, engine().time());
  // Old speed fades while new steps add to it: a pause of 0.1 seconds leaves about 37 percent, and
  // a step of 3 points adds 30 points a second.
  velocity_ = velocity_ * std::exp(-pause / kVelocityMemory) + step / kVelocityMemory;

  // The stretch is undone before the step is added, and applied again after: 20 points beyond an
  // end stand for a pull of 50, which a step of 10 makes 60, shown as 24.
  const Point pulled = held(offset()) + (offset() - held(offset())) / kStretch + step;
  moveContent(held(pulled) + (pulled - held(pulled)) * (bounces_ ? kStretch : 0));
}

void ScrollView::end(const Touch& touch, bool cancelled) {
  touchId_.reset();
  lastTouchEnd_ = toLocal(touch.at);
  const bool dragged = std::exchange(dragging_, false);
  if (dragged || glideInterrupted_) {
    // Fades the speed for the time since the last move, so a finger that rests 0.2 seconds before
    // lifting keeps about 14 percent. A cancelled touch is still released, with no speed, so that
    // stretched content returns.
    onReleased(cancelled ? Point{} : velocity_ * std::exp((lastMoveTime_ - engine().time()) / kVelocityMemory));
  }
  const bool stayed = (touch.at - touch.start).length() < 2 * kDragDistance;
  if (!dragged && !cancelled && !touch.taken && stayed) onTapped(content_->toLocal(touch.at));
}

void ScrollView::onReleased(Point velocity) { coast(velocity); }

void ScrollView::coast(Point velocity) {
  glide_.cancel();
  glide_ = everyFrame([this, velocity](double elapsed) mutable {
    const Point next = offset() + velocity * elapsed;
    const Point beyond = next - held(next);
    velocity.x *= beyond.x == 0 ? kFriction : kFrictionOutside;
    velocity.y *= beyond.y == 0 ? kFriction : kFrictionOutside;
    // Both must hold: content that is slow but still beyond an end has to go on springing back.
    const bool rests = velocity.length() < kRestingSpeed && beyond.length() < 1;
    if (rests) glide_.cancel();
    moveContent(held(next) + beyond * (bounces_ && !rests ? kSpring : 0));
  });
}

void ScrollView::onWheel(double steps) {
  const double way = steps * kWheelStep;
  // Positive steps lead to the top or the left end, which lie at opposite signs of the offset.
  setOffset(offset() + (axis_ == Axis::Horizontal ? Point{way, 0} : Point{0, -way}));
}

void ScrollView::onExit() {
  touchId_.reset();
  // Puts stretched content back within its limits directly, without onScrolled or the callback.
  if (std::exchange(dragging_, false)) content_->setPosition(held(offset()));
}

void ScrollView::onResize() { setOffset(offset()); }

}  // namespace stockade
