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
  // logins to one account, even its owner's, keeps every other account's waiting for one check of it at most. Among
  // accounts that have cost as much, the owner's side goes ahead: it is known by what the store keeps, the devices
  // that logged in to each account, so it keeps its place when the server starts again and nobody has been charged
  // yet, and a crowd of accounts that all log in at once from devices that their accounts do not know keeps no
  // owner waiting behind it.
  void post(std::uint64_t key, SecretWork work) {
    const bool isUrgent = work.isUrgent;
    const bool isOwners = work.isOwners;
    const std::string account = work.account;
    WorkThreads::post(key, std::move(work), isUrgent, account, isOwners);
  }
};

}  // namespace stockade::server
