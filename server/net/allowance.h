// What one key, such as an account, may spend in any window of so long, such as the bytes of battle logs that its
// connections have the server read in a minute.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <random>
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
  // What the keys' records, and the cells of those forgotten, may take of the heap at the most, by `heldBytes`, however
  // many keys spend within a window. The cells take half, where forgotten keys are kept.
  static constexpr std::size_t kMostBytes = 128 * 1024;

  // What a key forgotten within its window before its spends ran out is taken to have spent. Where spending holds a
  // key back, as bytes read or time taken, a forgotten key's spends are added to two cells of its own, one in each of
  // two rows, chosen by a hash of the key that each allowance seeds anew: a cell holds what the keys forgotten into it
  // spent together, as long as the newest spend of those, and a key not held is taken to have spent the lesser of its
  // two cells. So a forgotten key comes back no better off than it was, and a key new to the allowance is taken to have
  // spent only what the few keys that share its cells spent: a crowd that keeps the allowance past its bytes gives
  // those new to it no more than the cost of as many of its keys as it forgot for each cell, never that of its
  // costliest unless both cells are that one's too. Where spending stands for a key, as a vouching, a forgotten key has
  // spent nothing, and no cells are kept; and there the keys new to the allowance make way, the newest first, and not
  // those that spent longest ago, so that a key that stands keeps its standing for its window however many spend after
  // it: what a crowd past the bytes gains is only that its own newest keys stand for nothing.
  enum class Forgotten : std::uint8_t { kAsTheMostForgotten, kAsNothing };

  Allowance(std::size_t most, Clock::duration window, Forgotten forgotten = Forgotten::kAsTheMostForgotten,
            std::size_t mostBytes = kMostBytes)
      : most_(most),
        window_(window),
        slice_(std::max(window / kSlices, Clock::duration(1))),
        forgotten_(forgotten),
        mostBytes_(mostBytes),
        rowCells_(forgotten == Forgotten::kAsTheMostForgotten ? cellsInARow(mostBytes) : 0),
        recordsBytes_(mostBytes - cellsBytes()) {
    std::random_device seed;
    for (std::uint64_t& row : seeds_) row = (std::uint64_t{seed()} << 32) | seed();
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
    if (found == spent_.end()) return forgottenAs(key, now).amount;
    Spent& spent = found->second;
    if (spent.inherited > 0 && isPast(Slice{spent.inheritedAt, 0}, now)) spent.inherited = 0;
    return forget(spent, now) + spent.inherited;
  }
  // What the key may still spend by its own spends alone, leaving out what it was taken to have spent as one that may
  // have been forgotten: so what others forgotten into its cells spent, which limits it, is never counted as its own.
  std::size_t roomOfItsOwn(const std::string& key, Clock::time_point now) {
    forgetKeysBefore(now);
    const auto found = spent_.find(key);
    const std::size_t spent = found == spent_.end() ? 0 : forget(found->second, now);
    return spent < most_ ? most_ - spent : 0;
  }
  void spend(const std::string& key, std::size_t amount, Clock::time_point now) {
    forgetKeysBefore(now);
    const auto [found, isNew] = spent_.try_emplace(key);
    Spent& spent = found->second;
    if (isNew) {
      spent.byLastSpend = byLastSpend_.insert(byLastSpend_.end(), &*found);
      spent.byComing = byComing_.insert(byComing_.end(), &*found);
      // It may be one forgotten within the window.
      const Slice inherited = forgottenAs(key, now);
      spent.inherited = inherited.amount;
      spent.inheritedAt = inherited.at;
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
    if (forgotten_ == Forgotten::kAsNothing) {
      // The newest to come make room, the one that spends too where it is the newest of all.
      while (held_ > recordsBytes_ && !byComing_.empty()) {
        Kept* newest = byComing_.back();
        if (newest == &*found && !isNew && byComing_.size() > 1) newest = *std::prev(byComing_.end(), 2);
        const bool isSpender = newest == &*found;
        eraseKept(*newest);
        ++forgottenEarly_;
        if (isSpender) return;
      }
      return;
    }
    // The keys that spent longest ago make room, never the one that spends.
    while (held_ > recordsBytes_ && byLastSpend_.front() != &*found) forgetOldest(now);
  }
  // How many keys were let go of before their window to keep within the bytes, where spending stands for a key.
  std::size_t forgottenEarly() const { return forgottenEarly_; }
  // Nothing is left to the key until a whole window has passed.
  void spendAll(const std::string& key, Clock::time_point now) { spend(key, most_, now); }
  // Lets go of what the key has spent, as where what it stood for holds no longer. What it spent into cells, as one
  // forgotten before, stays there.
  void forget(const std::string& key) {
    const auto found = spent_.find(key);
    if (found == spent_.end()) return;
    eraseKept(*found);
  }
  // Forgets the keys that spent nothing within the window that ends now, as every spend does too: so a quiet server
  // holds no key past its window either.
  void forgetPast(Clock::time_point now) { forgetKeysBefore(now); }

  // The records kept, of all keys together, the keys, and what they take of the heap, as tests bound them.
  std::size_t records() const {
    std::size_t count =
        static_cast<std::size_t>(std::ranges::count_if(cells_, [](const Slice& cell) { return cell.amount > 0; }));
    for (const auto& [key, spent] : spent_) count += spent.slices.size();
    return count;
  }
  std::size_t keys() const { return spent_.size(); }
  // By the sizes of what each key's records allocate, and the allocator's own heading to each allocation.
  std::size_t heldBytes() const { return held_ + sizeof(*this) + (cells_.empty() ? 0 : cellsBytes()); }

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
    std::list<Kept*>::iterator byComing;
  };
  // A map's node and two lists', and the key's own where it is too long to be held within its string.
  static constexpr std::size_t kAllocationHeading = 16;
  static constexpr std::size_t kShortKey = 15;
  static std::size_t bytesOf(const Kept& kept) {
    std::size_t bytes = sizeof(Kept) + 4 * sizeof(void*) + kAllocationHeading;
    bytes += 2 * (sizeof(void*) * 3 + kAllocationHeading);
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
    // The cells go together once the newest spend of any key forgotten into them has passed.
    if (!cells_.empty() && isPast(Slice{newestForgotten_, 0}, now)) std::vector<Slice>().swap(cells_);
    while (!byLastSpend_.empty()) {
      const Kept& oldest = *byLastSpend_.front();
      if (!oldest.second.slices.empty() && !isPast(oldest.second.slices.back(), now)) return;
      eraseKept(oldest);
    }
  }
  void eraseKept(const Kept& kept) {
    held_ -= bytesOf(kept);
    byLastSpend_.erase(kept.second.byLastSpend);
    byComing_.erase(kept.second.byComing);
    spent_.erase(spent_.find(kept.first));
  }
  // The key that spent longest ago, whose spends within the window count in its cells, as of its newest spend, where
  // spending holds a key back. What it was itself taken to have spent is not counted again: were it a key forgotten
  // before, that lies in the same cells already, held as long as the newest of them.
  void forgetOldest(Clock::time_point now) {
    const Kept& oldest = *byLastSpend_.front();
    if (forgotten_ == Forgotten::kAsTheMostForgotten) {
      Spent& spent = spent_.find(oldest.first)->second;
      const std::size_t total = forget(spent, now);
      if (total > 0) raiseForgotten(oldest.first, {spent.slices.back().at, total}, now);
    }
    eraseKept(oldest);
  }
  // The rows of cells that fit a quarter of the bytes each, as a power of two.
  static std::size_t cellsInARow(std::size_t mostBytes) {
    return std::bit_floor(std::max<std::size_t>(mostBytes / 2 / (kRows * sizeof(Slice)), 16));
  }
  std::size_t cellsBytes() const { return rowCells_ == 0 ? 0 : kRows * rowCells_ * sizeof(Slice) + kAllocationHeading; }
  std::size_t cellOf(const std::string& key, std::size_t row) const {
    // The key's hash, mixed with the row's seed so that which keys share a cell is not known beforehand.
    std::uint64_t mixed = std::hash<std::string>{}(key) ^ seeds_[row];
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    mixed ^= mixed >> 31;
    return row * rowCells_ + static_cast<std::size_t>(mixed & (rowCells_ - 1));
  }
  // The key forgotten into its cells: each holds what the keys in it spent together, as long as the newest of them.
  void raiseForgotten(const std::string& key, const Slice& slice, Clock::time_point now) {
    if (cells_.empty()) cells_.assign(kRows * rowCells_, Slice{});
    for (std::size_t row = 0; row < kRows; ++row) {
      Slice& cell = cells_[cellOf(key, row)];
      if (cell.amount == 0 || isPast(cell, now)) cell = {};
      cell = {std::max(cell.at, slice.at), cell.amount + slice.amount};
    }
    newestForgotten_ = std::max(newestForgotten_, slice.at);
  }
  // What a key not held is taken to have spent, as one that may have been forgotten, and as of when.
  Slice forgottenAs(const std::string& key, Clock::time_point now) const {
    if (cells_.empty()) return {};
    Slice least{{}, static_cast<std::size_t>(-1)};
    for (std::size_t row = 0; row < kRows; ++row) {
      const Slice& cell = cells_[cellOf(key, row)];
      const Slice held = isPast(cell, now) ? Slice{} : cell;
      if (held.amount < least.amount) least = held;
    }
    return least;
  }

  std::size_t most_;
  Clock::duration window_;
  Clock::duration slice_;
  Forgotten forgotten_;
  std::size_t mostBytes_;
  static constexpr std::size_t kRows = 2;
  std::size_t rowCells_;
  std::size_t recordsBytes_;  // What the records may take, the cells' share aside.
  std::array<std::uint64_t, kRows> seeds_{};
  std::size_t held_ = 0;
  std::map<std::string, Spent> spent_;
  // Each key of `spent_`, by when its newest slice began, the oldest first.
  std::list<Kept*> byLastSpend_;
  // And by when it came to the allowance, the first first.
  std::list<Kept*> byComing_;
  std::size_t forgottenEarly_ = 0;
  // The cells of the keys forgotten within the window, a row after the other, none while none is; and the newest spend
  // of those forgotten into them.
  std::vector<Slice> cells_;
  Clock::time_point newestForgotten_;
};

}  // namespace stockade::server
