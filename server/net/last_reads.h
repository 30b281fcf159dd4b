// When each account last had a request read, and how many it has had read within the last second, by which the
// connections that keep up go in turns: the account read fewest times within the second first, then the one read
// longest ago, so that one who asks seldom is read within a turn or two however many accounts keep up beside it, each
// of which asks more often or was read more lately, and a new connection of an account takes the account's place, not
// a new one. And what reading each account's requests took within that second, by which one that keeps up and has
// cost the reading little goes before the backlogs.
#pragma once

#include <algorithm>
#include <chrono>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "server/net/allowance.h"

namespace stockade::server {

class LastReads {
 public:
  using Clock = std::chrono::steady_clock;
  // An account unread for so long is as one never read, which goes before any read since.
  static constexpr std::chrono::minutes kMemory{1};
  // How far back its reads are counted.
  static constexpr std::chrono::seconds kCountedWithin{1};
  // So many accounts are remembered at the most, however many are read within the memory: the one read longest ago
  // makes way, and from then on, for a memory, any account not remembered is taken as read when the last one forgotten
  // so was, after every one forgotten so and before every one remembered, so that none comes back to go before one
  // that it went behind.
  static constexpr std::size_t kMostRemembered = 4096;

  void note(const std::string& account, Clock::time_point now) {
    forgetBefore(now - kMemory);
    const auto [found, isNew] = at_.try_emplace(account);
    if (isNew) {
      found->second.byRead = byRead_.insert(byRead_.end(), &*found);
    } else {
      byRead_.splice(byRead_.end(), byRead_, found->second.byRead);
    }
    found->second.at = std::max(found->second.at, now);
    if (at_.size() > kMostRemembered) forgetOldest();
    counted_.spend(account, 1, now);
  }
  // The earliest time of all for an account not read within the memory.
  Clock::time_point of(const std::string& account) const {
    const auto found = at_.find(account);
    return found == at_.end() ? forgottenAt_ : found->second.at;
  }
  // Its requests read within the second that ends now.
  std::size_t countWithin(const std::string& account, Clock::time_point now) { return counted_.spent(account, now); }
  // What reading its requests took, counted as far back as its reads are.
  void charge(const std::string& account, Clock::duration took, Clock::time_point now) {
    reading_.spend(account,
                   static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()), now);
  }
  // In microseconds, within the second that ends now.
  std::size_t readingWithin(const std::string& account, Clock::time_point now) { return reading_.spent(account, now); }
  // Forgets the accounts unread within the memory, as each read does too.
  void forgetPast(Clock::time_point now) {
    forgetBefore(now - kMemory);
    counted_.forgetPast(now);
    reading_.forgetPast(now);
  }
  // The accounts remembered, as tests bound them.
  std::size_t remembered() const { return at_.size(); }

 private:
  struct Read;
  using Kept = std::pair<const std::string, Read>;
  struct Read {
    Clock::time_point at = Clock::time_point::min();
    std::list<Kept*>::iterator byRead;
  };
  // An account is forgotten once its memory has passed, the one read longest ago first.
  void forgetBefore(Clock::time_point time) {
    if (forgottenAt_ <= time) forgottenAt_ = Clock::time_point::min();
    while (!byRead_.empty() && byRead_.front()->second.at <= time) {
      const std::string& oldest = byRead_.front()->first;
      byRead_.pop_front();
      at_.erase(at_.find(oldest));
    }
  }
  // Makes way for a newer one within the memory.
  void forgetOldest() {
    const Kept& oldest = *byRead_.front();
    forgottenAt_ = std::max(forgottenAt_, oldest.second.at);
    byRead_.pop_front();
    at_.erase(at_.find(oldest.first));
  }

  std::unordered_map<std::string, Read> at_;
  std::list<Kept*> byRead_;  // Each account of `at_`, the one read longest ago first.
  // When the last account forgotten to make way was read, within the memory.
  Clock::time_point forgottenAt_ = Clock::time_point::min();
  // Only what each has spent counts; so many bytes hold a full server's reads within the second.
  static constexpr std::size_t kCountedBytes = 192 * 1024;
  Allowance counted_{0, kCountedWithin, Allowance::Forgotten::kAsTheMostForgotten, kCountedBytes};
  Allowance reading_{0, kCountedWithin, Allowance::Forgotten::kAsTheMostForgotten, kCountedBytes};  // In microseconds.
};

}  // namespace stockade::server
