#include "engine/actions/scheduler.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/scene/node.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

class TimerJob final : public Job {
 public:
  TimerJob(double interval, bool repeats, TimerCallback callback)
      : interval_(interval), wait_(interval), repeats_(repeats), callback_(std::move(callback)) {}

  void advance(double seconds) override {
    elapsed_ += seconds;
    wait_ -= seconds;
    if (wait_ > kTimeSlack) return;
    wait_ = std::max(0.0, wait_ + interval_);
    over = !repeats_;
    guarded([&] { callback_(std::exchange(elapsed_, 0)); });
  }

 private:
  double interval_;
  double wait_;
  double elapsed_ = 0;
  bool repeats_;
  TimerCallback callback_;
};

// The node ends the job before it goes, so the reference is good for as long as the job is not over.
class ActionJob final : public Job {
 public:
  ActionJob(Node& node, const Action& action) : node_(node), action_(action) {}

  void advance(double seconds) override {
    if (!node_.running()) return;
    time_ += seconds;
    const bool last = time_ >= action_.duration() - kTimeSlack;
    const bool sound = guarded([&] {
      if (!motion_) motion_ = action_.start(node_);
      motion_->seek(node_, {last ? action_.duration() : time_, last, over});
    });
    if (last || !sound) over = true;
  }

 private:
  Node& node_;
  Action action_;
  std::unique_ptr<Motion> motion_;
  double time_ = 0;
};

// Jobs that are added meanwhile lie beyond `count`.
void advanceFirst(const std::vector<std::shared_ptr<Job>>& jobs, std::size_t count, double seconds) {
  // The jobs lie all over memory: asking for those a few places on early lets their loads overlap.
  constexpr std::size_t kLoadAhead = 4;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kLoadAhead < count) __builtin_prefetch(jobs[i + kLoadAhead].get());
    if (Job& job = *jobs[i]; !job.over) job.advance(seconds);
  }
}

void dropFinished(std::vector<std::shared_ptr<Job>>& jobs) {
  // Held until the list is whole again, since what a callback has captured may schedule as it is destroyed.
  std::vector<std::shared_ptr<Job>> finished;
  for (auto& job : jobs) {
    if (job->over) finished.push_back(std::move(job));
  }
  if (!finished.empty()) std::erase(jobs, nullptr);
}

}  // namespace

void Timer::cancel() {
  if (const auto job = job_.lock()) job->over = true;
}

bool Timer::active() const {
  const auto job = job_.lock();
  return job && !job->over;
}

Timer Scheduler::every(double seconds, TimerCallback callback) {
  return Timer(addTimer(seconds, true, std::move(callback)));
}

Timer Scheduler::after(double seconds, TimerCallback callback) {
  return Timer(addTimer(seconds, false, std::move(callback)));
}

std::shared_ptr<Job> Scheduler::addTimer(double seconds, bool repeats, TimerCallback callback) {
  return timers_.emplace_back(std::make_shared<TimerJob>(seconds, repeats, std::move(callback)));
}

std::shared_ptr<Job> Scheduler::addAction(Node& node, const Action& action, int tag) {
  const auto& job = actions_.emplace_back(std::make_shared<ActionJob>(node, action));
  job->isAction = true;
  job->tag = tag;
  return job;
}

void Scheduler::advance(double seconds) {
  const std::size_t timerCount = timers_.size();
  advanceFirst(actions_, actions_.size(), seconds);
  advanceFirst(timers_, timerCount, seconds);
  dropFinished(actions_);
  dropFinished(timers_);
}

void Scheduler::clear() {
  std::exchange(actions_, {});
  std::exchange(timers_, {});
}

}  // namespace stockade
