// Threads that work out the hashes of passwords away from the connections' loop, which a slow hash would hold up for
// every player, and that wake the loop when one is done.
#pragma once

#include "server/net/work_threads.h"
#include "server/store/secrets.h"

namespace stockade::server {

class SecretWorkers : public WorkThreads<SecretWork, PreparedSecrets> {
 public:
  explicit SecretWorkers(int threads);

  // Urgent work goes before the rest, and each takes turns by the account whose secret it checks, so that a storm of
  // logins to one account, even its owner's, keeps every other account's waiting for one check of it at most.
  void post(std::uint64_t key, SecretWork work) {
    const bool isUrgent = work.isUrgent;
    const std::string account = work.account;
    WorkThreads::post(key, std::move(work), isUrgent, account);
  }
};

}  // namespace stockade::server
