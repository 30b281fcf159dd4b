// The actions that change one thing about a node.
#include "engine/actions/action.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/graphics/sprite.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// Drives a Change by progress. The last moment passes exactly 1 whatever the time says, and
// `blink`, `shake` and `animate` compare with 1 to recognise their end; PathMotion keeps the same
// rule. With no duration nothing is applied before that moment, which avoids a division by zero
// and makes a `call` run once.
class ChangeMotion final : public Motion {
 public:
  ChangeMotion(double duration, Change apply) : duration_(duration), apply_(std::move(apply)) {}

  void seek(Node& node, const Moment& moment) override {
    if (moment.last) {
      apply_(node, 1);
    } else if (duration_ > 0) {
      apply_(node, moment.time / duration_);
    }
  }

 private:
  double duration_;
  Change apply_;
};

// An offset from the starting place, for each progress.
using Path = std::function<Point(double progress)>;

// Follows the path, taking along whatever else moves the node meanwhile. Moves are the commonest actions by far, so
// this one holds its path itself rather than as a Change, which saves a trip to memory each frame.
class PathMotion final : public Motion {
 public:
  PathMotion(double duration, Point start, Path path)
      : duration_(duration), origin_(start), last_(start), path_(std::move(path)) {}

  void seek(Node& node, const Moment& moment) override {
    if (moment.last) {
      moveTo(node, 1);
    } else if (duration_ > 0) {
      moveTo(node, moment.time / duration_);
    }
  }

 private:
  // Whatever moved the node since the last frame is first added to the origin, so movements add up
  // instead of overwriting each other. If the last place was 10 and the node now stands at 13, the
  // origin moves by 3 and the path goes on from there. `last_` must be set after that shift, as it
  // is the mark for the next comparison.
  void moveTo(Node& node, double t) {
    origin_ += node.position() - last_;
    last_ = origin_ + path_(t);
    node.setPosition(last_);
  }

  double duration_;
  Point origin_;
  Point last_;
  Path path_;
};

// The node's position is read when the action starts, not when it is built, and each run gets its
// own PathMotion with a copy of the path. One Action can therefore run on several nodes.
Action along(double seconds, Path path) {
  return {seconds, [seconds, path = std::move(path)](Node& node) {
            return std::make_unique<PathMotion>(seconds, node.position(), path);
          }};
}

Point between(Point from, Point to, double t) { return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)}; }

// Rounds to the nearest whole value: halfway from 0 to 255 is 127.5, which gives 128.
int channelBetween(int from, int to, double t) { return static_cast<int>(std::lround(std::lerp(from, to, t))); }

// `phase` is the share of the current jump that is done, and 4 * phase * (1 - phase) rises from 0
// to 1 and back. With height 40 and 2 jumps, t = 0.25 gives the full 40, while t = 0.5 and t = 1
// give 0, so the node lands on its path.
Point hop(double height, int jumps, double t) {
  const double phase = t * jumps - std::floor(t * jumps);
  return {0, height * 4 * phase * (1 - phase)};
}

Point bezierAt(Point start, Point control1, Point control2, Point end, double t) {
  const double u = 1 - t;
  return start * (u * u * u) + control1 * (3 * u * u * t) + control2 * (3 * u * t * t) + end * (t * t * t);
}

// Indexes past either end repeat the end point, which gives the first and last segments the
// neighbours that they lack. Progress is clamped too, so an easing that overshoots stays on the
// end point. With 4 points, progress 0.5 is place 1.5: halfway between points 1 and 2, counted
// from 0.
Point splineAt(const std::vector<Point>& points, double tension, double progress) {
  const int last = static_cast<int>(points.size()) - 1;
  const auto point = [&](int index) { return points[std::clamp(index, 0, last)]; };
  const double place = std::clamp(progress, 0.0, 1.0) * last;
  const int i = static_cast<int>(place);
  // A segment is the cubic curve that leaves and arrives parallel to the line between a point's neighbours.
  const double reach = (1 - tension) / 6;
  // A tension of 0 puts the control points a sixth of the neighbours' distance away; at 1 they
  // fall on the points themselves and the segments are straight. At progress 1 both ends of the
  // segment are the last point.
  return bezierAt(point(i), point(i) + (point(i + 1) - point(i - 1)) * reach,
                  point(i + 1) - (point(i + 2) - point(i)) * reach, point(i + 1), place - i);
}

// The starting scale is captured here, so this must be called when the action starts, from within
// the function given to `change`. The same goes for `turning`.
Change scaling(const Node& node, double toX, double toY) {
  return [fromX = node.scaleX(), fromY = node.scaleY(), toX, toY](Node& scaled, double t) {
    scaled.setScale(std::lerp(fromX, toX, t), std::lerp(fromY, toY, t));
  };
}

Change turning(const Node& node, double degrees) {
  return [from = node.rotation(), degrees](Node& turned, double t) { turned.setRotation(from + degrees * t); };
}

Change fading(int from, int to) {
  return [from, to](Node& node, double t) { node.setOpacity(channelBetween(from, to, t)); };
}

}  // namespace

Action::Action() : Action(delay(0)) {}

// A negative duration becomes 0. Copies of an Action share one starter, which is const, so what
// varies from run to run belongs in the Motion that it makes.
Action::Action(double duration, Starter start)
    : duration_(duration > 0 ? duration : 0), start_(std::make_shared<const Starter>(std::move(start))) {}

// `begin` runs at every start, so a repeated action measures from where the node is by then.
Action change(double seconds, std::function<Change(Node&)> begin) {
  return {seconds, [seconds, begin = std::move(begin)](Node& node) {
            return std::make_unique<ChangeMotion>(seconds, begin(node));
          }};
}

Action tween(double seconds, std::function<void(double)> apply) {
  return change(seconds, [apply](Node&) { return [apply](Node&, double t) { apply(t); }; });
}

// Sets an absolute place in each frame, so it overrides other movements of the node, where
// `moveBy` adds to them.
Action moveTo(double seconds, Point position) {
  return change(seconds, [position](Node& node) {
    return [from = node.position(), position](Node& moved, double t) { moved.setPosition(between(from, position, t)); };
  });
}

Action moveBy(double seconds, Point offset) {
  return along(seconds, [offset](double t) { return offset * t; });
}

Action jumpTo(double seconds, Point position, double height, int jumps) {
  return change(seconds, [=](Node& node) {
    return [=, from = node.position()](Node& moved, double t) {
      moved.setPosition(between(from, position, t) + hop(height, jumps, t));
    };
  });
}

Action jumpBy(double seconds, Point offset, double height, int jumps) {
  return along(seconds, [=](double t) { return offset * t + hop(height, jumps, t); });
}

Action bezierTo(double seconds, Point control1, Point control2, Point end) {
  return change(seconds, [=](Node& node) {
    return [=, start = node.position()](Node& moved, double t) {
      moved.setPosition(bezierAt(start, control1, control2, end, t));
    };
  });
}

Action bezierBy(double seconds, Point control1, Point control2, Point end) {
  return along(seconds, [=](double t) { return bezierAt({}, control1, control2, end, t); });
}

Action splineTo(double seconds, std::vector<Point> points, double tension) {
  // Checked when the action is built, because `splineAt` has no valid index to clamp to without
  // points.
  require(!points.empty(), "a spline needs a point");
  return change(seconds,
                [=](Node&) { return [=](Node& node, double t) { node.setPosition(splineAt(points, tension, t)); }; });
}

Action splineBy(double seconds, std::vector<Point> points, double tension) {
  require(!points.empty(), "a spline needs a point");
  return along(seconds, [=](double t) { return splineAt(points, tension, t); });
}

// Each jitter is an offset from the origin, not from the previous jitter, so the node doesn't
// wander off. The zero at the end brings it back.
Action shake(double seconds, double strengthX, double strengthY) {
  return along(seconds, [=](double t) {
    return t == 1 ? Point{} : Point{engine().jitter(-strengthX, strengthX), engine().jitter(-strengthY, strengthY)};
  });
}

Action scaleTo(double seconds, double scale) { return scaleTo(seconds, scale, scale); }

Action scaleTo(double seconds, double scaleX, double scaleY) {
  return change(seconds, [=](Node& node) { return scaling(node, scaleX, scaleY); });
}

Action scaleBy(double seconds, double factor) { return scaleBy(seconds, factor, factor); }

// The target is fixed at the start: a scale of 2 with factor 1.5 heads for 3. Two of these at once
// don't multiply, since each sets the whole scale.
Action scaleBy(double seconds, double factorX, double factorY) {
  return change(seconds, [=](Node& node) { return scaling(node, node.scaleX() * factorX, node.scaleY() * factorY); });
}

// `remainder` brings the turn into -180 to 180. From 350 to 10 the difference is -340, which
// becomes 20, so the node turns on to 370 rather than back to 10.
Action rotateTo(double seconds, double degrees) {
  return change(seconds, [=](Node& node) { return turning(node, std::remainder(degrees - node.rotation(), 360)); });
}

Action rotateBy(double seconds, double degrees) {
  return change(seconds, [=](Node& node) { return turning(node, degrees); });
}

Action fadeTo(double seconds, int opacity) {
  return change(seconds, [opacity](Node& node) { return fading(node.opacity(), opacity); });
}

Action fadeIn(double seconds) {
  return change(seconds, [](Node&) { return fading(0, 255); });
}

Action fadeOut(double seconds) {
  return change(seconds, [](Node&) { return fading(255, 0); });
}

Action tintTo(double seconds, Color to) {
  return change(seconds, [to](Node& node) {
    return [from = node.color(), to](Node& tinted, double t) {
      tinted.setColor(
          {channelBetween(from.r, to.r, t), channelBetween(from.g, to.g, t), channelBetween(from.b, to.b, t)});
    };
  });
}

// Each cycle starts with its hidden half. With 2 times in one second the node is hidden until
// 0.25, shown until 0.5, then hidden again until 0.75. At t = 1 the formula alone would hide it,
// hence the return to the visibility found at the start.
Action blink(double seconds, int times) {
  return change(seconds, [times](Node& node) {
    return [times, wasVisible = node.visible()](Node& blinking, double t) {
      blinking.setVisible(t == 1 ? wasVisible : std::fmod(t * times, 1) >= 0.5);
    };
  });
}

Action animate(Animation animation, bool restore) {
  if (animation.frames.empty()) return {};
  // Taken before the frames are moved out of `animation` on the next line.
  const double seconds = animation.duration();
  const auto frames = std::make_shared<const std::vector<FrameRef>>(std::move(animation.frames));
  return change(seconds, [frames, restore](Node& node) {
    auto* sprite = dynamic_cast<Sprite*>(&node);
    require(sprite, "only a sprite can play frames");
    return [frames, sprite, restore, before = sprite->frame()](Node&, double t) {
      const auto count = static_cast<double>(frames->size());
      // With 4 frames, t = 0.5 gives index 2; t = 1 would give 4 and is held at 3, the last frame.
      const auto index = static_cast<std::size_t>(std::clamp(t * count + kTimeSlack, 0.0, count - 1));
      sprite->setFrame(restore && t == 1 ? before : (*frames)[index]);
    };
  });
}

// The name is looked up when the action is built. An unknown one is reported and yields an action
// that takes no time, so a sequence around it goes on.
Action animate(std::string_view name, bool restore) {
  const Animation* animation = engine().frames().animation(name);
  if (!animation) reportMissing("animation", name);
  return animation ? animate(*animation, restore) : Action();
}

Action delay(double seconds) {
  return change(seconds, [](Node&) { return [](Node&, double) {}; });
}

// An empty function gives an action that does nothing, as calling it would throw.
Action call(std::function<void()> function) {
  if (!function) return {};
  return call([function = std::move(function)](Node&) { function(); });
}

Action call(std::function<void(Node&)> function) {
  // Shared, so that a callback that keeps state has one state however often it is repeated.
  const auto shared = std::make_shared<std::function<void(Node&)>>(std::move(function));
  return change(0, [shared](Node&) { return [shared](Node& node, double) { (*shared)(node); }; });
}

// A move of no duration sets the place once, at its last moment.
Action placeAt(Point position) { return moveTo(0, position); }

Action appear() {
  return call([](Node& node) { node.setVisible(true); });
}

Action vanish() {
  return call([](Node& node) { node.setVisible(false); });
}

Action removeSelf() {
  return call([](Node& node) { node.remove(); });
}

}  // namespace stockade
