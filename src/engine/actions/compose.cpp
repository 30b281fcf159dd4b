// Actions made of other actions: sequences, groups, repeats and easings.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/actions/timer.h"

namespace stockade {
namespace {

using Actions = std::shared_ptr<const std::vector<Action>>;
using Curve = std::function<double(double)>;

// Being infinite, it survives sums and comparisons: a sequence that holds an endless action is
// itself endless, and no finite time reaches its end.
constexpr double kEndless = std::numeric_limits<double>::infinity();

// Plays `count` steps, going round the list as often as that takes.
class Chain final : public Motion {
 public:
  Chain(Actions steps, double count) : steps_(std::move(steps)), count_(count) {}

  // One call may finish several steps. With steps of 0.5 and 0.5 and a time of 0.7, the first is
  // sought to its full 0.5 and dropped, and the second begins at 0.2. With `last`, each step still
  // left is played to its end. An empty list has a count of 0, so currentStep() never divides by a
  // size of 0.
  void seek(Node& node, const Moment& moment) override {
    while (static_cast<double>(index_) < count_) {
      // The list is read only when a step begins: between, every frame would wait on memory for it.
      if (!motion_) stepDuration_ = currentStep().duration();
      // Once stopped, a step that takes time is neither begun nor carried on, but the instant
      // steps of a finite chain still run up to the next such step.
      if (moment.stopped && (stepDuration_ > 0 || count_ == kEndless)) return;
      if (!motion_) motion_ = currentStep().start(node);

      // The final step waits for the chain's own end, so that an easing may overshoot it.
      const double time = moment.time - stepBegan_;
      // Never true for an endless chain, as no index equals infinity.
      const bool isFinal = static_cast<double>(index_ + 1) == count_;
      const bool ends = moment.last || (!isFinal && time >= stepDuration_ - kTimeSlack);
      motion_->seek(node, {ends ? stepDuration_ : time, ends, moment.stopped});
      if (!ends) return;

      motion_.reset();
      // Adds the step's own length, not the time that was reached, so what a frame runs over goes
      // to the next step and no delay builds up.
      stepBegan_ += stepDuration_;
      ++index_;
      // Without this, an endless chain of instant steps would never leave the loop. It plays one
      // per call instead.
      if (count_ == kEndless && stepDuration_ == 0) return;
    }
  }

 private:
  const Action& currentStep() const { return (*steps_)[index_ % steps_->size()]; }

  Actions steps_;
  // A double, so that it can hold kEndless.
  double count_;
  std::size_t index_ = 0;
  double stepBegan_ = 0;
  // Read anew whenever `motion_` is empty, so it belongs to the step at `index_`.
  double stepDuration_ = 0;
  std::unique_ptr<Motion> motion_;
};

// Plays its parts side by side on one clock. All are started in the constructor, so each sees the
// node as it is before any of them has moved it.
class Group final : public Motion {
 public:
  Group(Actions parts, double duration, Node& node) : parts_(std::move(parts)), duration_(duration) {
    for (const Action& part : *parts_) motions_.push_back(part.start(node));
  }

  void seek(Node& node, const Moment& moment) override {
    for (std::size_t i = 0; i < motions_.size(); ++i) {
      if (!motions_[i]) continue;
      const double duration = (*parts_)[i].duration();
      // A part shorter than the group ends at its own time. The longest ones wait for the group's
      // `last`, so that an easing around the group may carry them past their end.
      const bool ends = moment.last || (duration < duration_ && moment.time >= duration - kTimeSlack);
      motions_[i]->seek(node, {ends ? duration : moment.time, ends, moment.stopped});
      // An empty entry marks a part as done, and it stays done even if an easing takes the time
      // back.
      if (ends) motions_[i].reset();
    }
  }

 private:
  Actions parts_;
  double duration_;
  std::vector<std::unique_ptr<Motion>> motions_;
};

class Eased final : public Motion {
 public:
  Eased(std::unique_ptr<Motion> inner, double duration, Curve curve)
      : inner_(std::move(inner)), duration_(duration), curve_(std::move(curve)) {}

  void seek(Node& node, const Moment& moment) override {
    // For 2 seconds at a rate of 2, time 1 gives 0.25 and so an inner time of 0.5. Only the
    // curve's input is clamped; its result may leave 0 to 1, as the elastic ones do. `last` skips
    // the curve and lands exactly on the end.
    const double progress = moment.last ? 1 : curve_(std::clamp(moment.time / duration_, 0.0, 1.0));
    inner_->seek(node, {progress * duration_, moment.last, moment.stopped});
  }

 private:
  std::unique_ptr<Motion> inner_;
  double duration_;
  Curve curve_;
};

Action chain(std::vector<Action> list, double count, double duration) {
  const Actions steps = std::make_shared<const std::vector<Action>>(std::move(list));
  // Every start gets a Chain with its own index, while the list is shared and never changes.
  return {duration, [steps, count](Node&) { return std::make_unique<Chain>(steps, count); }};
}

// The curves that slow down, and that do both, follow from the one that speeds up.
Curve outOf(Curve in) {
  // Squaring gives 0.25 at t = 0.5, and its mirror 0.75.
  return [in = std::move(in)](double t) { return 1 - in(1 - t); };
}

Curve inOutOf(Curve in) {
  // Each half is the curve at half size. Squaring gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
  return [in = std::move(in)](double t) { return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; };
}

Curve power(double rate) {
  return [rate](double t) { return std::pow(t, rate); };
}

double sine(double t) { return 1 - std::cos(t * std::numbers::pi / 2); }

// The formula alone would start at 1/1024 instead of 0.
double exponential(double t) { return t == 0 ? 0 : std::exp2(10 * (t - 1)); }

Curve elastic(double period) {
  // The cosine is 1 at t = 1, so the curve ends on 1. Before that it swings below 0: with a period
  // of 0.3, t = 0.85 gives about -0.35.
  return [period](double t) { return exponential(t) * std::cos((t - 1) * 2 * std::numbers::pi / period); };
}

}  // namespace

Action sequence(std::vector<Action> steps) {
  double duration = 0;
  for (const Action& step : steps) duration += step.duration();
  const auto count = static_cast<double>(steps.size());
  return chain(std::move(steps), count, duration);
}

Action together(std::vector<Action> list) {
  double duration = 0;
  for (const Action& part : list) duration = std::max(duration, part.duration());
  const Actions parts = std::make_shared<const std::vector<Action>>(std::move(list));
  return {duration, [parts, duration](Node& node) { return std::make_unique<Group>(parts, duration, node); }};
}

Action repeat(Action action, int times) {
  // The action is copied into the list, not moved, because its duration is read in the same call.
  return times > 0 ? chain({action}, times, action.duration() * times) : Action();
}

Action forever(Action action) { return chain({std::move(action)}, kEndless, kEndless); }

Action ease(Action action, Curve curve) {
  const double duration = action.duration();
  // Eased divides by the duration and multiplies by it, which gives no number for 0 / 0 or for 0
  // times infinity.
  if (duration == 0 || duration == kEndless) return action;
  return {duration, [action, curve](Node& node) {
            return std::make_unique<Eased>(action.start(node), action.duration(), curve);
          }};
}

Action easeIn(Action action, double rate) { return ease(std::move(action), power(rate)); }
Action easeOut(Action action, double rate) { return ease(std::move(action), outOf(power(rate))); }
Action easeInOut(Action action, double rate) { return ease(std::move(action), inOutOf(power(rate))); }
Action sineIn(Action action) { return ease(std::move(action), sine); }
Action sineOut(Action action) { return ease(std::move(action), outOf(sine)); }
Action sineInOut(Action action) { return ease(std::move(action), inOutOf(sine)); }
Action exponentialIn(Action action) { return ease(std::move(action), exponential); }
Action exponentialOut(Action action) { return ease(std::move(action), outOf(exponential)); }
Action exponentialInOut(Action action) { return ease(std::move(action), inOutOf(exponential)); }
Action elasticIn(Action action, double period) { return ease(std::move(action), elastic(period)); }
Action elasticOut(Action action, double period) { return ease(std::move(action), outOf(elastic(period))); }
// Each half runs through its curve at double speed, so the doubled period comes out as `period`
// over the whole.
Action elasticInOut(Action action, double period) { return ease(std::move(action), inOutOf(elastic(2 * period))); }

}  // namespace stockade
