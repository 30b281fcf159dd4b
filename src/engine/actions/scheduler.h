// Runs the actions and timers of a frame. Nodes schedule through their own functions, so that it ends with them.
#pragma once

#include <memory>
#include <vector>

#include "engine/actions/timer.h"

namespace stockade {

class Action;
class Node;

// Something that advances once a frame until it is over.
class Job {
 public:
  virtual ~Job() = default;
  virtual void advance(double seconds) = 0;

  bool over = false;
  bool isAction = false;
  int tag = 0;
};

// Each frame runs the actions and then the timers, both in the order of their start. What is started during a frame's
// run first advances in the next.
class Scheduler {
 public:
  // These timers belong to no node: they run until cancelled, across scenes.
  Timer everyFrame(TimerCallback callback) { return every(0, std::move(callback)); }
  Timer every(double seconds, TimerCallback callback);
  Timer after(double seconds, TimerCallback callback);

  void advance(double seconds);
  void clear();

 private:
  friend class Node;

  std::shared_ptr<Job> addTimer(double seconds, bool repeats, TimerCallback callback);
  std::shared_ptr<Job> addAction(Node& node, const Action& action, int tag);

  std::vector<std::shared_ptr<Job>> actions_;
  std::vector<std::shared_ptr<Job>> timers_;
};

}  // namespace stockade
