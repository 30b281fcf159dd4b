// Threads that fight reported battles again away from the connections' loop, which a fight of some hundred
// milliseconds would hold up for every player, and that wake the loop when one is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "server/battle/refight.h"
#include "server/net/sockets.h"

namespace stockade::server {

class RefightWorkers {
 public:
  explicit RefightWorkers(int threads);
  RefightWorkers(const RefightWorkers&) = delete;
  ~RefightWorkers();

  // The key names whose work it is, such as a connection.
  void post(std::uint64_t key, RefightWork work);
  // What is done, in the order of finishing.
  std::vector<std::pair<std::uint64_t, Refought>> takeDone();
  // Posted and not yet taken.
  int pending() const { return pending_; }
  // Readable while something is done and not taken.
  int wakeDescriptor() const { return wake_.number(); }

 private:
  void work();

  Descriptor wake_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::pair<std::uint64_t, RefightWork>> queue_;
  std::vector<std::pair<std::uint64_t, Refought>> done_;
  bool isEnding_ = false;
  int pending_ = 0;  // Only on the loop's thread.
  std::vector<std::jthread> threads_;
};

}  // namespace stockade::server
