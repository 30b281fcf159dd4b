// Threads that work out the hashes of passwords away from the connections' loop, which a slow hash would hold up for
// every player, and that wake the loop when one is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "server/net/sockets.h"
#include "server/store/secrets.h"

namespace stockade::server {

class SecretWorkers {
 public:
  explicit SecretWorkers(int threads);
  SecretWorkers(const SecretWorkers&) = delete;
  ~SecretWorkers();

  // The key names whose work it is, such as a connection. Urgent work goes before the rest.
  void post(std::uint64_t key, SecretWork work);
  // What is done, in the order of finishing.
  std::vector<std::pair<std::uint64_t, PreparedSecrets>> takeDone();
  // Posted and not yet taken.
  int pending() const { return pending_; }
  // Readable while something is done and not taken.
  int wakeDescriptor() const { return wake_.number(); }

 private:
  void work();

  Descriptor wake_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::pair<std::uint64_t, SecretWork>> urgent_;
  std::deque<std::pair<std::uint64_t, SecretWork>> rest_;
  std::vector<std::pair<std::uint64_t, PreparedSecrets>> done_;
  bool isEnding_ = false;
  int pending_ = 0;  // Only on the loop's thread.
  std::vector<std::jthread> threads_;
};

}  // namespace stockade::server
