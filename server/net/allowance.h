// What one key, such as an account, may spend in any window of so long, such as the bytes of battle logs that its
// connections have the server read in a minute.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stockade::server {

class Allowance {
 public:
  using Clock = std::chrono::steady_clock;

  // The window is kept in so many slices: all that a key spends within one is one record with a sum, so that what a
  // key keeps, and what telling its room costs, stays the same however often it spends. A spend is let go of once
  // the whole of its slice lies a window back, so no window ever holds more than the most, and a key is forgotten
  // with its last spend: what the allowance holds is that of the keys that spent within the window, however many
  // spent before it.
  static constexpr int kSlices = 60;

  Allowance(std::size_t most, Clock::duration window)
      : most_(most), window_(window), slice_(std::max(window / kSlices, Clock::duration(1))) {}

  // What the key may still spend now.
  std::size_t room(const std::string& key, Clock::time_point now) {
    const std::size_t spent = this->spent(key, now);
    return spent < most_ ? most_ - spent : 0;
  }
  // What the key has spent within the window that ends now.
  std::size_t spent(const std::string& key, Clock::time_point now) {
    forgetKeysBefore(now);
    const auto found = spent_.find(key);
    return found == spent_.end() ? 0 : forget(found->second, now);
  }
  void spend(const std::string& key, std::size_t amount, Clock::time_point now) {
    forgetKeysBefore(now);
    const auto [found, isNew] = spent_.try_emplace(key);
    Spent& spent = found->second;
    if (isNew) spent.byLastSpend = byLastSpend_.insert(byLastSpend_.end(), &*found);
    // A spend told at a time before the newest slice's, as one measured before another was told, counts with the
    // newest: it is let go of no sooner than were it told later.
    const Clock::time_point slice = sliceOf(now);
    if (spent.slices.empty() || slice > spent.slices.back().at) {
      spent.slices.push_back({slice, 0});
      byLastSpend_.splice(byLastSpend_.end(), byLastSpend_, spent.byLastSpend);
    }
    spent.slices.back().amount += amount;
    spent.total += amount;
  }
  // Nothing is left to the key until a whole window has passed.
  void spendAll(const std::string& key, Clock::time_point now) { spend(key, most_, now); }
  // Forgets the keys that spent nothing within the window that ends now, as every spend does too: so a quiet server
  // holds no key past its window either.
  void forgetPast(Clock::time_point now) { forgetKeysBefore(now); }

  // The records kept, of all keys together, and the keys, as tests bound them.
  std::size_t records() const {
    std::size_t count = 0;
    for (const auto& [key, spent] : spent_) count += spent.slices.size();
    return count;
  }
  std::size_t keys() const { return spent_.size(); }

 private:
  struct Slice {
    Clock::time_point at;  // Its start.
    std::size_t amount = 0;
  };
  struct Spent;
  using Kept = std::pair<const std::string, Spent>;
  struct Spent {
    std::vector<Slice> slices;  // The oldest first, at most a window's.
    std::size_t total = 0;
    std::list<Kept*>::iterator byLastSpend;
  };

  Clock::time_point sliceOf(Clock::time_point now) const {
    Clock::duration into = now.time_since_epoch() % slice_;
    if (into < Clock::duration::zero()) into += slice_;
    return now - into;
  }
  bool isPast(const Slice& slice, Clock::time_point now) const { return now - slice.at >= window_ + slice_; }
  // Lets go of what was spent before the window, and answers what was spent within it.
  std::size_t forget(Spent& spent, Clock::time_point now) const {
    const auto kept = std::ranges::find_if(spent.slices, [&](const Slice& slice) { return !isPast(slice, now); });
    for (auto past = spent.slices.begin(); past != kept; ++past) spent.total -= past->amount;
    spent.slices.erase(spent.slices.begin(), kept);
    return spent.total;
  }
  // The keys whose newest slice lies a window back, each of which has nothing left within it: the oldest first, so
  // that each spend costs the forgetting of no more keys than it outlived.
  void forgetKeysBefore(Clock::time_point now) {
    while (!byLastSpend_.empty()) {
      const Kept& oldest = *byLastSpend_.front();
      if (!oldest.second.slices.empty() && !isPast(oldest.second.slices.back(), now)) return;
      byLastSpend_.pop_front();
      spent_.erase(spent_.find(oldest.first));
    }
  }

  std::size_t most_;
  Clock::duration window_;
  Clock::duration slice_;
  std::map<std::string, Spent> spent_;
  // Each key of `spent_`, by when its newest slice began, the oldest first.
  std::list<Kept*> byLastSpend_;
};

}  // namespace stockade::server
