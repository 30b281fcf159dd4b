/*
 * Work posted by the loop goes through one queue to the threads, and each fights a job outside the
 * lock before putting its result in a second list. An eventfd then wakes the loop, which takes all
 * results at once. One mutex guards both lists and the ending flag.
 */
#include "server/battle/refight_workers.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade::server {

RefightWorkers::RefightWorkers(int threads) : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  require(static_cast<bool>(wake_), "cannot make an event for the fighting threads");
  for (int thread = 0; thread < threads; ++thread) threads_.emplace_back([this] { work(); });
}

RefightWorkers::~RefightWorkers() {
  {
    const std::scoped_lock lock(mutex_);
    isEnding_ = true;
  }
  posted_.notify_all();
  // Clearing joins the threads: a fight under way is finished first, while work still queued is
  // dropped.
  threads_.clear();
}

void RefightWorkers::post(std::uint64_t key, RefightWork work) {
  {
    const std::scoped_lock lock(mutex_);
    queue_.emplace_back(key, std::move(work));
  }
  ++pending_;
  posted_.notify_one();
}

std::vector<std::pair<std::uint64_t, Refought>> RefightWorkers::takeDone() {
  std::uint64_t count = 0;
  // Reading resets the event's count, and comes before the list is taken: a result added in
  // between wakes the loop again, where the other order could swallow its wake.
  if (::read(wake_.number(), &count, sizeof count) < 0) count = 0;  // Nothing is done yet.
  const std::scoped_lock lock(mutex_);
  pending_ -= static_cast<int>(done_.size());
  return std::exchange(done_, {});
}

void RefightWorkers::work() {
  for (;;) {
    std::pair<std::uint64_t, RefightWork> job;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return isEnding_ || !queue_.empty(); });
      if (isEnding_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Refought fought = refight(job.second);  // It tells what went wrong in its fault.
    {
      const std::scoped_lock lock(mutex_);
      done_.emplace_back(job.first, std::move(fought));
    }
    const std::uint64_t one = 1;
    if (::write(wake_.number(), &one, sizeof one) < 0) cclog("server: the fighting threads cannot wake the loop");
  }
}

}  // namespace stockade::server
