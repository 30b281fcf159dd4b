// What one key, such as an account, may spend in any window of so long, such as the bytes of battle logs that its
// connections have the server read in a minute.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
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
  // What the keys' records may take of the heap at the most, by `heldBytes`, however many keys spend within a window.
  static constexpr std::size_t kMostBytes = 128 * 1024;

  // What a key forgotten within its window before its spends ran out is taken to have spent. Where spending holds a
  // key back, as bytes read or time taken, a forgotten key is taken to have spent as much as the most that any key
  // forgotten was taken to have spent within the window, held as long as that key's newest spend, and so is every key
  // new to the allowance while such are held, as it may be one forgotten: so none comes back better off than it was.
  // Such keys are told apart by nothing, so a crowd that keeps the allowance past its bytes makes those new to it
  // wait with the costliest of the crowd; the bytes are set past what a minute's logins at the server's cost can
  // fill. Where spending stands for a key, as a vouching, a forgotten key has spent nothing.
  enum class Forgotten : std::uint8_t { kAsTheMostForgotten, kAsNothing };

  Allowance(std::size_t most, Clock::duration window, Forgotten forgotten = Forgotten::kAsTheMostForgotten,
            std::size_t mostBytes = kMostBytes)
      : most_(most),
        window_(window),
        slice_(std::max(window / kSlices, Clock::duration(1))),
        forgotten_(forgotten),
        mostBytes_(mostBytes) {
    forgottenMost_.reserve(kSlices + 2);
  }

  // What the key may still spend now.
  std::size_t room(const std::string& key, Clock::time_point now) {
    const std::size_t spent = this->spent(key, now);
    return spent < most_ ? most_ - spent : 0;
  }
  // What the key has spent within the window that ends now.
  std::size_t spent(const std::string& key, Clock::time_point now) {
    forgetKeysBefore(now);
    const auto found = spent_.find(key);
    if (found == spent_.end()) return forgottenMost();
    Spent& spent = found->second;
    if (spent.inherited > 0 && isPast(Slice{spent.inheritedAt, 0}, now)) spent.inherited = 0;
    return forget(spent, now) + spent.inherited;
  }
  void spend(const std::string& key, std::size_t amount, Clock::time_point now) {
    forgetKeysBefore(now);
    const auto [found, isNew] = spent_.try_emplace(key);
    Spent& spent = found->second;
    if (isNew) {
      spent.byLastSpend = byLastSpend_.insert(byLastSpend_.end(), &*found);
      // It may be one forgotten within the window.
      if (!forgottenMost_.empty()) {
        spent.inherited = forgottenMost();
        spent.inheritedAt = forgottenMost_.back().at;
      }
    } else {
      held_ -= bytesOf(*found);
    }
    // A spend told at a time before the newest slice's, as one measured before another was told, counts with the
    // newest: it is let go of no sooner than were it told later.
    const Clock::time_point slice = sliceOf(now);
    if (spent.slices.empty() || slice > spent.slices.back().at) {
      spent.slices.push_back({slice, 0});
      byLastSpend_.splice(byLastSpend_.end(), byLastSpend_, spent.byLastSpend);
    }
    spent.slices.back().amount += amount;
    spent.total += amount;
    held_ += bytesOf(*found);
    // The keys that spent longest ago make room, never the one that spends.
    while (held_ > mostBytes_ && byLastSpend_.front() != &*found) forgetOldest(now);
  }
  // Nothing is left to the key until a whole window has passed.
  void spendAll(const std::string& key, Clock::time_point now) { spend(key, most_, now); }
  // Forgets the keys that spent nothing within the window that ends now, as every spend does too: so a quiet server
  // holds no key past its window either.
  void forgetPast(Clock::time_point now) { forgetKeysBefore(now); }

  // The records kept, of all keys together, the keys, and what they take of the heap, as tests bound them.
  std::size_t records() const {
    std::size_t count = forgottenMost_.size();
    for (const auto& [key, spent] : spent_) count += spent.slices.size();
    return count;
  }
  std::size_t keys() const { return spent_.size(); }
  // By the sizes of what each key's records allocate, and the allocator's own heading to each allocation.
  std::size_t heldBytes() const { return held_ + sizeof(*this) + (kSlices + 2) * sizeof(Slice); }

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
    // What it is taken to have spent as one that may have been forgotten, as of the slice that began then.
    std::size_t inherited = 0;
    Clock::time_point inheritedAt;
    std::list<Kept*>::iterator byLastSpend;
  };
  // A map's node and a list's, and the key's own where it is too long to be held within its string.
  static constexpr std::size_t kAllocationHeading = 16;
  static constexpr std::size_t kShortKey = 15;
  static std::size_t bytesOf(const Kept& kept) {
    std::size_t bytes = sizeof(Kept) + 4 * sizeof(void*) + kAllocationHeading;
    bytes += sizeof(void*) * 3 + kAllocationHeading;
    if (kept.first.capacity() > kShortKey) bytes += kept.first.capacity() + 1 + kAllocationHeading;
    if (kept.second.slices.capacity() > 0) {
      bytes += kept.second.slices.capacity() * sizeof(Slice) + kAllocationHeading;
    }
    return bytes;
  }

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
    std::erase_if(forgottenMost_, [&](const Slice& slice) { return isPast(slice, now); });
    while (!byLastSpend_.empty()) {
      const Kept& oldest = *byLastSpend_.front();
      if (!oldest.second.slices.empty() && !isPast(oldest.second.slices.back(), now)) return;
      erase(oldest);
    }
  }
  void erase(const Kept& kept) {
    held_ -= bytesOf(kept);
    byLastSpend_.pop_front();
    spent_.erase(spent_.find(kept.first));
  }
  // The key that spent longest ago, whose spends within the window, and what it was itself taken to have spent, count
  // among the most of those forgotten, as of its newest spend, where spending holds a key back.
  void forgetOldest(Clock::time_point now) {
    const Kept& oldest = *byLastSpend_.front();
    if (forgotten_ == Forgotten::kAsTheMostForgotten) {
      Spent& spent = spent_.find(oldest.first)->second;
      const Slice inherited{spent.inheritedAt, spent.inherited};
      const std::size_t total = forget(spent, now) + (isPast(inherited, now) ? 0 : inherited.amount);
      if (total > 0) {
        raiseForgotten({spent.slices.empty() ? inherited.at : std::max(inherited.at, spent.slices.back().at), total});
      }
    }
    erase(oldest);
  }
  // By the slice of the newest spend of each, the most that one of them had spent.
  void raiseForgotten(const Slice& slice) {
    const auto at = std::ranges::lower_bound(forgottenMost_, slice.at, {}, &Slice::at);
    if (at == forgottenMost_.end() || at->at != slice.at) {
      forgottenMost_.insert(at, slice);
    } else {
      at->amount = std::max(at->amount, slice.amount);
    }
  }
  std::size_t forgottenMost() const {
    std::size_t most = 0;
    for (const Slice& slice : forgottenMost_) most = std::max(most, slice.amount);
    return most;
  }

  std::size_t most_;
  Clock::duration window_;
  Clock::duration slice_;
  Forgotten forgotten_;
  std::size_t mostBytes_;
  std::size_t held_ = 0;
  std::map<std::string, Spent> spent_;
  // Each key of `spent_`, by when its newest slice began, the oldest first.
  std::list<Kept*> byLastSpend_;
  // The most that a key forgotten within its window had spent, by the slice of its newest spend, the oldest first; the
  // most of all is what each is taken to have spent.
  std::vector<Slice> forgottenMost_;
};

}  // namespace stockade::server
