#include "server/net/secret_workers.h"

#include "foundation/diagnostics/log.h"

namespace stockade::server {

SecretWorkers::SecretWorkers(int threads, Sharing sharing, HashScratch* scratch, Hashing hash)
    : WorkThreads(
          threads, hash ? std::move(hash) : [scratch](SecretWork& work) { return prepareOrLog(work, scratch); },
          Timed{.waiting = Step::kHashWait, .working = Step::kHash, .sharedWorking = Step::kSharedHash}, threads - 1,
          sharing) {}

PreparedSecrets SecretWorkers::prepareOrLog(SecretWork& work, HashScratch* scratch) {
  try {
    return prepare(work, scratch);
  } catch (const std::exception& error) {
    // The request is served all the same, and hashes on the loop what could not be hashed here.
    cclog("server: a hash fails: {}", error.what());
    return PreparedSecrets{};
  }
}

}  // namespace stockade::server
