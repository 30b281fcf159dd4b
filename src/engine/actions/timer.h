// Handles to scheduled callbacks.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace stockade {

inline constexpr double kFrameSeconds = 1.0 / 30;
// Sums of frames miss round times by a hair; within this, a time counts as reached.
inline constexpr double kTimeSlack = 1e-6;

class Job;

// A timer's callback. It may take the seconds since its last call, or nothing.
class TimerCallback {
 public:
  template <std::invocable<double> Function>
  TimerCallback(Function function) : function_(std::move(function)) {}
  template <std::invocable Function>
  requires(!std::invocable<Function, double>) TimerCallback(Function function)
      : function_([function = std::move(function)](double) mutable { function(); }) {}

  void operator()(double elapsed) const { function_(elapsed); }

 private:
  std::function<void(double)> function_;
};

// Refers to a timer or a running action. Dropping the handle does not stop it.
class Timer {
 public:
  Timer() = default;
  explicit Timer(std::weak_ptr<Job> job) : job_(std::move(job)) {}

  // Safe at any time, also inside the callback and on an empty handle.
  void cancel();
  bool active() const;
  explicit operator bool() const { return active(); }

 private:
  std::weak_ptr<Job> job_;
};

}  // namespace stockade
