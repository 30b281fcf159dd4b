// The jobs that the server's work threads take, in the order of taking, to learn which were chosen with another in
// view and still went before it.
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/options.h"

namespace stockade::server {

class TakenWorks {
 public:
  // The server's threads share what is noted, so that they may outlive this.
  void noteIn(ServerOptions& options) {
    options.onWorkTaken = [noted = noted_](const TakenWork& work) {
      const std::scoped_lock lock(noted->mutex);
      noted->taken.push_back(work);
    };
  }
  // Of the pool's jobs, how many others were taken after the last job of `whose` had been posted and before it was
  // taken: those that a thread chose over it while it waited. -1 where no such job of `whose` was taken.
  int takenBeforeOnesOwn(TakenWork::Pool pool, const std::string& whose) const {
    const std::scoped_lock lock(noted_->mutex);
    const std::vector<TakenWork>& taken = noted_->taken;
    const auto own = std::find_if(taken.rbegin(), taken.rend(), [&](const TakenWork& work) {
                       return work.pool == pool && work.whose == whose;
                     }).base();
    if (own == taken.begin()) return -1;
    const TakenWork& ones = *std::prev(own);
    return static_cast<int>(std::count_if(taken.begin(), std::prev(own), [&](const TakenWork& work) {
      return work.pool == pool && work.postsBefore >= ones.posted;
    }));
  }

  // How many of the pool's jobs of `whose` have been taken.
  int takenOf(TakenWork::Pool pool, const std::string& whose) const {
    const std::scoped_lock lock(noted_->mutex);
    return static_cast<int>(std::ranges::count_if(
        noted_->taken, [&](const TakenWork& work) { return work.pool == pool && work.whose == whose; }));
  }

 private:
  struct Noted {
    std::mutex mutex;
    std::vector<TakenWork> taken;
  };
  std::shared_ptr<Noted> noted_ = std::make_shared<Noted>();
};

}  // namespace stockade::server
