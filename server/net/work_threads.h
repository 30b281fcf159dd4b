// Threads that do slow work away from the connections' loop, which the work would hold up for every player, and that
// wake the loop when a piece of it is done.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/net/sockets.h"
#include "server/net/step_times.h"
#include "server/net/turns.h"

namespace stockade::server {

// An event that any thread sets and that the loop's poll sees, until the loop clears it.
class Wakeup {
 public:
  Wakeup();
  void set();
  void clear();
  int descriptor() const { return event_.number(); }

 private:
  Descriptor event_;
};

template <class Work, class Done>
class WorkThreads {
 public:
  // The steps under which a job's wait for a thread, and its work, are counted.
  struct Timed {
    Step waiting;
    Step working;
    std::optional<Step> vouchedWaiting;       // The wait of the work of those vouched for, again.
    std::optional<Step> goodStandingWaiting;  // The wait and the work of what is in good standing, again.
    std::optional<Step> goodStandingWorking;
    // The time of the work in which its thread did not run, all of it and of what is in good standing: what the work
    // waited for the machine's cores, which the rest of the machine shares, and not for anything of the work's own.
    std::optional<Step> offCpu;
    std::optional<Step> goodStandingOffCpu;
  };

  // `doWork` runs on the threads, and must tell what goes wrong in what it returns rather than throw. Where some are
  // kept for urgent work and work in good standing (see `TakingTurns`), the rest of the work holds the others at most,
  // one at least, however much of it waits: work in good standing then waits for a thread only behind urgent work and
  // work in good standing, never behind the rest's, each of which holds its thread to its end.
  WorkThreads(int threads, std::function<Done(Work&)> doWork, std::optional<Timed> timed = {},
              int keptForGoodStanding = 0)
      : doWork_(std::move(doWork)),
        timed_(timed),
        mostForTheRest_(std::max(threads - std::max(keptForGoodStanding, 0), 1)) {
    for (int thread = 0; thread < threads; ++thread) threads_.emplace_back([this] { work(); });
  }
  WorkThreads(const WorkThreads&) = delete;
  ~WorkThreads() {
    {
      const std::scoped_lock lock(mutex_);
      isEnding_ = true;
    }
    posted_.notify_all();
    threads_.clear();
  }

  // The key names the work, such as the connection that waits for it, and comes back with what is done. Urgent work
  // goes before the rest, and each is taken in turns by whose it is, such as an account, charged with the time that
  // its work took the threads: one who posts costly work, or urgent work again and again, keeps nobody whose work has
  // cost less waiting behind it, however many do as it does.
  // Among those who have cost as much, work that goes ahead is taken first.
  void post(std::uint64_t key, Work work, bool isUrgent = false, const std::string& whose = {},
            bool goesAhead = false) {
    {
      const std::scoped_lock lock(mutex_);
      (isUrgent ? urgent_ : rest_).push(whose, {key, std::move(work), std::chrono::steady_clock::now()}, goesAhead);
    }
    ++pending_;
    posted_.notify_one();
  }
  // Charges whose it is beside what its work took the threads, in the same unit, microseconds of a thread.
  void charge(const std::string& whose, std::uint64_t cost) {
    const std::scoped_lock lock(mutex_);
    rest_.charge(whose, cost);
  }
  void vouchFor(const std::string& whose) {
    {
      const std::scoped_lock lock(mutex_);
      rest_.vouchFor(whose);
    }
    posted_.notify_all();  // Its work may now take the thread kept for good standing.
  }
  void findFalse(const std::string& whose) {
    const std::scoped_lock lock(mutex_);
    rest_.findFalse(whose);
  }
  // Forgets the work of that key that no thread has taken yet, as that of a connection that has ended: it is never
  // done, and nothing comes back of it. Tells whether there was such work.
  bool drop(std::uint64_t key) {
    std::size_t dropped = 0;
    {
      const std::scoped_lock lock(mutex_);
      const auto isKeys = [key](const Posted& job) { return job.key == key; };
      dropped = urgent_.eraseIf(isKeys) + rest_.eraseIf(isKeys);
    }
    pending_ -= static_cast<int>(dropped);
    return dropped > 0;
  }
  // What is done, in the order of finishing.
  std::vector<std::pair<std::uint64_t, Done>> takeDone() {
    wake_.clear();
    const std::scoped_lock lock(mutex_);
    pending_ -= static_cast<int>(done_.size());
    return std::exchange(done_, {});
  }
  // Posted and not yet taken.
  int pending() const { return pending_; }
  // Readable while something is done and not taken.
  int wakeDescriptor() const { return wake_.descriptor(); }

 private:
  void work() {
    for (;;) {
      std::pair<std::string, Posted> job;
      bool isUrgent = false;
      bool isVouched = false;
      bool isOfTheRest = false;
      {
        std::unique_lock lock(mutex_);
        // A standing lapses with its minute, which nothing tells of.
        while (!isEnding_ && !hasWorkToTake()) posted_.wait_for(lock, kLookAgainEvery);
        if (isEnding_) return;
        isUrgent = !urgent_.empty();
        if (isUrgent) {
          job = urgent_.popWithOwner();
        } else {
          const auto now = std::chrono::steady_clock::now();
          auto taken = rest_.take(now, restHeld_ >= mostForTheRest_);
          job = {std::move(taken.whose), std::move(taken.job)};
          isVouched = rest_.isVouchedFor(job.first, now);
          isOfTheRest = !taken.inGoodStanding;
          restHeld_ += isOfTheRest ? 1 : 0;
        }
      }
      const auto start = std::chrono::steady_clock::now();
      const auto ranBefore = timed_ ? threadCpuTime() : std::chrono::nanoseconds{};
      Done done = doWork_(job.second.work);
      const auto took = std::chrono::steady_clock::now() - start;
      if (timed_) {
        const auto ran = std::chrono::duration_cast<std::chrono::steady_clock::duration>(threadCpuTime() - ranBefore);
        const auto offCpu = std::max(took - ran, std::chrono::steady_clock::duration::zero());
        if (timed_->offCpu) addStep(*timed_->offCpu, offCpu);
        if (!isUrgent && !isOfTheRest && timed_->goodStandingOffCpu) addStep(*timed_->goodStandingOffCpu, offCpu);
        addStep(timed_->waiting, start - job.second.postedAt);
        addStep(timed_->working, took);
        if (isVouched && timed_->vouchedWaiting) addStep(*timed_->vouchedWaiting, start - job.second.postedAt);
        if (!isUrgent && !isOfTheRest && timed_->goodStandingWaiting) {
          addStep(*timed_->goodStandingWaiting, start - job.second.postedAt);
        }
        if (!isUrgent && !isOfTheRest && timed_->goodStandingWorking) addStep(*timed_->goodStandingWorking, took);
      }
      {
        const std::scoped_lock lock(mutex_);
        (isUrgent ? urgent_ : rest_)
            .charge(job.first,
                    static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        done_.emplace_back(job.second.key, std::move(done));
        restHeld_ -= isOfTheRest ? 1 : 0;
      }
      if (isOfTheRest) posted_.notify_all();  // Another may take the rest's work now.
      wake_.set();
    }
  }

  static constexpr std::chrono::seconds kLookAgainEvery{1};

  // Under the lock.
  bool hasWorkToTake() {
    return !urgent_.empty() || (!rest_.empty() && (restHeld_ < mostForTheRest_ || rest_.hasGoodStanding()));
  }

  struct Posted {
    std::uint64_t key;
    Work work;
    std::chrono::steady_clock::time_point postedAt;
  };

  Wakeup wake_;
  std::function<Done(Work&)> doWork_;
  const std::optional<Timed> timed_;
  std::mutex mutex_;
  std::condition_variable posted_;
  TakingTurns<Posted> urgent_;
  TakingTurns<Posted> rest_;
  std::vector<std::pair<std::uint64_t, Done>> done_;
  bool isEnding_ = false;
  const int mostForTheRest_;
  int restHeld_ = 0;  // Threads that hold work not in good standing.
  int pending_ = 0;   // Only on the loop's thread.
  std::vector<std::jthread> threads_;
};

}  // namespace stockade::server
