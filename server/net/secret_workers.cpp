#include "server/net/secret_workers.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade::server {

SecretWorkers::SecretWorkers(int threads) : wake_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  require(static_cast<bool>(wake_), "cannot make an event for the hashing threads");
  for (int thread = 0; thread < threads; ++thread) threads_.emplace_back([this] { work(); });
}

SecretWorkers::~SecretWorkers() {
  {
    const std::scoped_lock lock(mutex_);
    isEnding_ = true;
  }
  posted_.notify_all();
  threads_.clear();
}

void SecretWorkers::post(std::uint64_t key, SecretWork work) {
  {
    const std::scoped_lock lock(mutex_);
    (work.isUrgent ? urgent_ : rest_).emplace_back(key, std::move(work));
  }
  ++pending_;
  posted_.notify_one();
}

std::vector<std::pair<std::uint64_t, PreparedSecrets>> SecretWorkers::takeDone() {
  std::uint64_t count = 0;
  if (::read(wake_.number(), &count, sizeof count) < 0) count = 0;  // Nothing is done yet.
  const std::scoped_lock lock(mutex_);
  pending_ -= static_cast<int>(done_.size());
  return std::exchange(done_, {});
}

void SecretWorkers::work() {
  for (;;) {
    std::pair<std::uint64_t, SecretWork> job;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return isEnding_ || !urgent_.empty() || !rest_.empty(); });
      if (isEnding_) return;
      auto& queue = urgent_.empty() ? rest_ : urgent_;
      job = std::move(queue.front());
      queue.pop_front();
    }
    PreparedSecrets prepared;
    try {
      prepared = prepare(job.second);
    } catch (const std::exception& error) {
      // The request is served all the same, and hashes on the loop what could not be hashed here.
      cclog("server: a hash fails: {}", error.what());
    }
    {
      const std::scoped_lock lock(mutex_);
      done_.emplace_back(job.first, std::move(prepared));
    }
    const std::uint64_t one = 1;
    if (::write(wake_.number(), &one, sizeof one) < 0) cclog("server: the hashing threads cannot wake the loop");
  }
}

}  // namespace stockade::server
