#include "server/net/secret_workers.h"

#include <algorithm>

#include "foundation/diagnostics/log.h"

namespace stockade::server {

SecretWorkers::SecretWorkers(int threads, Sharing sharing, HashScratch* scratch, Hashing hash)
    : WorkThreads(
          threads, hash ? std::move(hash) : [scratch](SecretWork& work) { return prepareOrLog(work, scratch); },
          Timed{.waiting = Step::kHashWait, .working = Step::kHash, .sharedWorking = Step::kSharedHash}, threads - 1,
          sharing) {}

namespace {

// The hashes that the work did, by what its request does.
void countByPurpose(const SecretWork& work, const PreparedSecrets& done) {
  using Purpose = SecretWork::Purpose;
  const auto matched =
      static_cast<int>(std::ranges::count_if(done.checks, [](const auto& check) { return check.second; }));
  const auto add = [](Step step, int times) {
    for (int time = 0; time < times; ++time) addStep(step, {});
  };
  switch (work.purpose) {
    case Purpose::kLogin:
      add(Step::kLoginMatched, matched);
      // A channel's first login makes its account.
      add(Step::kRegistrationHashed, static_cast<int>(done.hashes.size()));
      break;
    case Purpose::kRegistration:
      add(Step::kRegistrationHashed, static_cast<int>(done.hashes.size() + done.fresh.size()));
      break;
    case Purpose::kReset:
      add(Step::kResetMatched, matched);
      break;
    case Purpose::kOther:
      break;
  }
}

}  // namespace

PreparedSecrets SecretWorkers::prepareOrLog(SecretWork& work, HashScratch* scratch) {
  try {
    PreparedSecrets done = prepare(work, scratch);
    countByPurpose(work, done);
    return done;
  } catch (const std::exception& error) {
    // The request is served all the same, and hashes on the loop what could not be hashed here.
    cclog("server: a hash fails: {}", error.what());
    return PreparedSecrets{};
  }
}

}  // namespace stockade::server
