// What one key, such as an account, may spend in any window of so long, such as the bytes of battle logs that its
// connections have the server read in a minute.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace stockade::server {

class Allowance {
 public:
  using Clock = std::chrono::steady_clock;

  Allowance(std::size_t most, Clock::duration window) : most_(most), window_(window) {}

  // What the key may still spend now.
  std::size_t room(const std::string& key, Clock::time_point now) {
    const auto found = spent_.find(key);
    if (found == spent_.end()) return most_;
    const std::size_t spent = forget(found, now);
    return spent < most_ ? most_ - spent : 0;
  }
  void spend(const std::string& key, std::size_t amount, Clock::time_point now) {
    if (spent_.size() >= kKeysKept) forgetAll(now);
    spent_[key].push_back({now, amount});
  }
  // Nothing is left to the key until a whole window has passed.
  void spendAll(const std::string& key, Clock::time_point now) { spend(key, most_, now); }

 private:
  // Past so many keys, those whose window holds nothing are forgotten.
  static constexpr std::size_t kKeysKept = 1024;

  struct Spent {
    Clock::time_point at;
    std::size_t amount = 0;
  };
  using Keys = std::map<std::string, std::deque<Spent>>;

  // Lets go of what was spent before the window, and answers what was spent within it.
  std::size_t forget(Keys::iterator key, Clock::time_point now) {
    std::deque<Spent>& spent = key->second;
    while (!spent.empty() && now - spent.front().at >= window_) spent.pop_front();
    std::size_t total = 0;
    for (const Spent& each : spent) total += each.amount;
    return total;
  }
  void forgetAll(Clock::time_point now) {
    for (auto key = spent_.begin(); key != spent_.end();) {
      forget(key, now);
      key = key->second.empty() ? spent_.erase(key) : std::next(key);
    }
  }

  std::size_t most_;
  Clock::duration window_;
  Keys spent_;
};

}  // namespace stockade::server
