// Threads that work out the hashes of passwords away from the connections' loop, which a slow hash would hold up for
// every player, and that wake the loop when one is done.
#pragma once

#include <chrono>
#include <string>

#include "server/net/allowance.h"
#include "server/net/work_threads.h"
#include "server/store/secrets.h"

namespace stockade::server {

// Where a check of an account's secret waits: urgent, going ahead of others who have cost as much, or with the rest.
struct CheckPlace {
  bool isUrgent = false;
  bool goesAhead = false;
  bool operator==(const CheckPlace&) const = default;
};

// What one account's urgent checks may take of the threads: so many a minute go where their work says, as an owner's
// come first; past them, each waits with the rest, which hold one thread at most, so that a crowd of accounts that log
// in again and again, from devices that their accounts know or not, takes that one thread however often they come,
// and so many checks a minute of each account besides, and nobody else's first login of the minute waits behind them.
// An owner logs in a few times a minute at the most, when the line drops again and again; a stranger who guesses wrong
// spends one of them, as what it tries next is no longer urgent.
class ChecksByAccount {
 public:
  using Clock = Allowance::Clock;
  static constexpr std::size_t kAMinute = 6;

  CheckPlace placeOf(const SecretWork& work, Clock::time_point now) {
    const CheckPlace asPosted{work.isUrgent, work.isOwners};
    if (work.account.empty() || work.checks.empty() || !work.isUrgent) return asPosted;
    if (checked_.room(work.account, now) == 0) return {};
    checked_.spend(work.account, 1, now);
    return asPosted;
  }

 private:
  Allowance checked_{kAMinute, std::chrono::minutes(1)};
};

class SecretWorkers : public WorkThreads<SecretWork, PreparedSecrets> {
 public:
  // Each hash takes its memory from `scratch`, where there is one.
  explicit SecretWorkers(int threads, HashScratch* scratch = nullptr);

  // Urgent work goes before the rest, and each takes turns by the account whose secret it checks, so that a storm of
  // logins to one account, even its owner's, keeps every other account's waiting for one check of it at most. Among
  // accounts that have cost as much, the owner's side goes ahead: it is known by what the store keeps, the devices
  // that logged in to each account, so it keeps its place when the server starts again and nobody has been charged
  // yet, and a crowd of accounts that all log in at once from devices that their accounts do not know keeps no
  // owner waiting behind it. An account checked more often than `ChecksByAccount` lets waits with the rest. Only the
  // loop posts.
  void post(std::uint64_t key, SecretWork work) {
    const CheckPlace place = checks_.placeOf(work, Clock::now());
    const std::string account = work.account;
    WorkThreads::post(key, std::move(work), place.isUrgent, account, place.goesAhead);
  }

 private:
  using Clock = ChecksByAccount::Clock;
  ChecksByAccount checks_;
};

}  // namespace stockade::server
