// Actions: changes of a node over time. An Action is a value; it can be kept, and run on any number of nodes.
//
//   coin.run(sequence(easeOut(moveBy(0.4, {0, 80}), 2), together(fadeOut(0.2), scaleTo(0.2, 0)), removeSelf()));
//
// Times are in seconds. The "By" movements and shake add up when several run on one node.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/graphics/sprite_frame.h"
#include "foundation/color.h"
#include "foundation/geometry.h"

namespace stockade {

class Node;

// One run of an action on one node.
class Motion {
 public:
  struct Moment {
    double time;          // Since the start. An easing may take it back, or outside the duration.
    bool last;            // The motion must reach its end now.
    const bool& stopped;  // Set when a callback stops the whole action.
  };

  virtual ~Motion() = default;
  virtual void seek(Node& node, const Moment& moment) = 0;
};

class Action {
 public:
  using Starter = std::function<std::unique_ptr<Motion>(Node&)>;

  // Does nothing, and takes no time.
  Action();
  Action(double duration, Starter start);

  // Infinite for an action that never ends.
  double duration() const { return duration_; }
  std::unique_ptr<Motion> start(Node& node) const { return (*start_)(node); }

 private:
  double duration_;
  std::shared_ptr<const Starter> start_;
};

Action moveTo(double seconds, Point position);
Action moveBy(double seconds, Point offset);
Action jumpTo(double seconds, Point position, double height, int jumps = 1);
Action jumpBy(double seconds, Point offset, double height, int jumps = 1);
// Cubic curves from where the node stands; the points of bezierBy are relative to that place.
Action bezierTo(double seconds, Point control1, Point control2, Point end);
Action bezierBy(double seconds, Point control1, Point control2, Point end);
// Cardinal splines through `points`, which are relative to the node's place for splineBy.
Action splineTo(double seconds, std::vector<Point> points, double tension = 0);
Action splineBy(double seconds, std::vector<Point> points, double tension = 0);
// Jitters by up to so many points on each axis, and ends where it began.
Action shake(double seconds, double strengthX, double strengthY);

Action scaleTo(double seconds, double scale);
Action scaleTo(double seconds, double scaleX, double scaleY);
Action scaleBy(double seconds, double factor);
Action scaleBy(double seconds, double factorX, double factorY);
// Clockwise degrees; rotateTo takes the shorter way round.
Action rotateTo(double seconds, double degrees);
Action rotateBy(double seconds, double degrees);
Action fadeTo(double seconds, int opacity);
Action fadeIn(double seconds);   // From 0, whatever the opacity was.
Action fadeOut(double seconds);  // From 255, whatever the opacity was.
Action tintTo(double seconds, Color color);
// Hides and shows the node `times` times, and leaves it as it found it.
Action blink(double seconds, int times);

// Shows the frames in turn on a Sprite. The last one stays, unless `restore` brings back the one from before.
Action animate(Animation animation, bool restore = false);
// An animation of the cache.
Action animate(std::string_view name, bool restore = false);

// Calls `apply` every frame with the progress from 0 to 1.
Action tween(double seconds, std::function<void(double progress)> apply);
// As tween, with a function that `begin` makes from the node as it is when the action starts.
using Change = std::function<void(Node&, double progress)>;
Action change(double seconds, std::function<Change(Node&)> begin);

Action delay(double seconds);
Action call(std::function<void()> function);
Action call(std::function<void(Node&)> function);
Action placeAt(Point position);
Action appear();
Action vanish();
Action removeSelf();

// One after the other. When a step stops the action or removes the node, the instant steps right behind it still run.
Action sequence(std::vector<Action> steps);
template <std::same_as<Action>... More>
Action sequence(Action first, More... more) {
  return sequence(std::vector<Action>{std::move(first), std::move(more)...});
}

// All at once, for as long as the longest.
Action together(std::vector<Action> parts);
template <std::same_as<Action>... More>
Action together(Action first, More... more) {
  return together(std::vector<Action>{std::move(first), std::move(more)...});
}

Action repeat(Action action, int times);
Action forever(Action action);

// Runs `action` along `curve`, which maps 0..1 onto progress.
Action ease(Action action, std::function<double(double)> curve);
Action easeIn(Action action, double rate);
Action easeOut(Action action, double rate);
Action easeInOut(Action action, double rate);
Action sineIn(Action action);
Action sineOut(Action action);
Action sineInOut(Action action);
Action exponentialIn(Action action);
Action exponentialOut(Action action);
Action exponentialInOut(Action action);
Action elasticIn(Action action, double period = 0.3);
Action elasticOut(Action action, double period = 0.3);
Action elasticInOut(Action action, double period = 0.3);

}  // namespace stockade
