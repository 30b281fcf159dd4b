// What one key, such as an account, may spend in any window of so long, such as the bytes of battle logs that its
// connections have the server read in a minute.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <iterator>
#include <map>
#include <string>

namespace stockade::server {

class Allowance {
 public:
  using Clock = std::chrono::steady_clock;

  // The window is kept in so many slices: all that a key spends within one is one record with a sum, so that what a
  // key keeps, and what telling its room costs, stays the same however often it spends. A spend is let go of once
  // the whole of its slice lies a window back, so no window ever holds more than the most.
  static constexpr int kSlices = 60;

  Allowance(std::size_t most, Clock::duration window)
      : most_(most), window_(window), slice_(std::max(window / kSlices, Clock::duration(1))) {}

  // What the key may still spend now.
  std::size_t room(const std::string& key, Clock::time_point now) {
    const auto found = spent_.find(key);
    if (found == spent_.end()) return most_;
    const std::size_t spent = forget(found->second, now);
    return spent < most_ ? most_ - spent : 0;
  }
  // What the key has spent within the window that ends now.
  std::size_t spent(const std::string& key, Clock::time_point now) {
    const auto found = spent_.find(key);
    return found == spent_.end() ? 0 : forget(found->second, now);
  }
  void spend(const std::string& key, std::size_t amount, Clock::time_point now) {
    if (spent_.size() >= sweepAt_) {
      forgetAll(now);
      sweepAt_ = std::max(kKeysKept, 2 * spent_.size());
    }
    Spent& spent = spent_[key];
    const Clock::time_point slice = sliceOf(now);
    if (spent.slices.empty() || spent.slices.back().at != slice) spent.slices.push_back({slice, 0});
    spent.slices.back().amount += amount;
    spent.total += amount;
  }
  // Nothing is left to the key until a whole window has passed.
  void spendAll(const std::string& key, Clock::time_point now) { spend(key, most_, now); }

  // The records kept, of all keys together, as tests bound them.
  std::size_t records() const {
    std::size_t count = 0;
    for (const auto& [key, spent] : spent_) count += spent.slices.size();
    return count;
  }

 private:
  // Past so many keys, those whose window holds nothing are forgotten, and again each time that they have doubled.
  static constexpr std::size_t kKeysKept = 1024;

  struct Slice {
    Clock::time_point at;  // Its start.
    std::size_t amount = 0;
  };
  struct Spent {
    std::deque<Slice> slices;  // The oldest first.
    std::size_t total = 0;
  };

  Clock::time_point sliceOf(Clock::time_point now) const {
    Clock::duration into = now.time_since_epoch() % slice_;
    if (into < Clock::duration::zero()) into += slice_;
    return now - into;
  }
  // Lets go of what was spent before the window, and answers what was spent within it.
  std::size_t forget(Spent& spent, Clock::time_point now) const {
    while (!spent.slices.empty() && now - spent.slices.front().at >= window_ + slice_) {
      spent.total -= spent.slices.front().amount;
      spent.slices.pop_front();
    }
    return spent.total;
  }
  void forgetAll(Clock::time_point now) {
    for (auto key = spent_.begin(); key != spent_.end();) {
      forget(key->second, now);
      key = key->second.slices.empty() ? spent_.erase(key) : std::next(key);
    }
  }

  std::size_t most_;
  Clock::duration window_;
  Clock::duration slice_;
  std::map<std::string, Spent> spent_;
  std::size_t sweepAt_ = kKeysKept;
};

}  // namespace stockade::server
