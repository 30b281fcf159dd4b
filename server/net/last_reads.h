// When each account last had a request read, and how many it has had read within the last second, by which the
// connections that keep up go in turns: the account read fewest times within the second first, then the one read
// longest ago, so that one who asks seldom is read within a turn or two however many accounts keep up beside it, each
// of which asks more often or was read more lately, and a new connection of an account takes the account's place, not
// a new one.
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

#include "server/net/allowance.h"

namespace stockade::server {

class LastReads {
 public:
  using Clock = std::chrono::steady_clock;
  // An account unread for so long is as one never read, which goes before any read since.
  static constexpr std::chrono::minutes kMemory{1};
  // How far back its reads are counted.
  static constexpr std::chrono::seconds kCountedWithin{1};

  void note(const std::string& account, Clock::time_point now) {
    if (at_.size() >= sweepAt_) {
      std::erase_if(at_, [&](const auto& read) { return now - read.second >= kMemory; });
      sweepAt_ = std::max(kKeysKept, 2 * at_.size());
    }
    at_[account] = now;
    counted_.spend(account, 1, now);
  }
  // The earliest time of all for an account not read within the memory.
  Clock::time_point of(const std::string& account) const {
    const auto found = at_.find(account);
    return found == at_.end() ? Clock::time_point::min() : found->second;
  }
  // Its requests read within the second that ends now.
  std::size_t countWithin(const std::string& account, Clock::time_point now) { return counted_.spent(account, now); }

 private:
  static constexpr std::size_t kKeysKept = 1'024;
  std::unordered_map<std::string, Clock::time_point> at_;
  std::size_t sweepAt_ = kKeysKept;
  Allowance counted_{0, kCountedWithin};  // Only what each has spent counts.
};

}  // namespace stockade::server
