// Threads that fight reported battles again away from the connections' loop, which a fight of some tens of
// milliseconds would hold up for every player, and that wake the loop when one is done.
#pragma once

#include "server/battle/refight.h"
#include "server/net/work_threads.h"

namespace stockade::server {

class RefightWorkers : public WorkThreads<RefightWork, Refought> {
 public:
  // A fight tells what went wrong in its fault.
  explicit RefightWorkers(int threads)
      : WorkThreads(
            threads, [](RefightWork& work) { return refight(work); }, Timed{Step::kFightWait, Step::kFight}) {}

  // In turns by account, so that one who reports battle after battle keeps nobody else's waiting behind.
  void post(std::uint64_t key, RefightWork work, const std::string& account) {
    WorkThreads::post(key, std::move(work), false, account);
  }
};

}  // namespace stockade::server
