#include "server/net/secret_workers.h"

#include "foundation/diagnostics/log.h"

namespace stockade::server {

SecretWorkers::SecretWorkers(int threads, HashScratch* scratch)
    : WorkThreads(
          threads,
          [scratch](SecretWork& work) {
            try {
              return prepare(work, scratch);
            } catch (const std::exception& error) {
              // The request is served all the same, and hashes on the loop what could not be hashed here.
              cclog("server: a hash fails: {}", error.what());
              return PreparedSecrets{};
            }
          },
          Timed{Step::kHashWait, Step::kHash}, threads - 1) {}

}  // namespace stockade::server
