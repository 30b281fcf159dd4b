// The accounts whose claims a fight refuted within the last minute, each held by its own name: an account is taken as
// refuted only where a claim of its own was, never for what others claimed, however many they are.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace stockade::server {

// A book of so many bytes at most holds every refuted account of the minute by name while they fit. Past that, the
// network that holds most of them makes way: its oldest refutation is forgotten, so that a crowd that fills the book
// forgets its own first, and the refuted accounts of other networks stay held as long as they hold fewer. An account
// that the book does not hold is not known refuted, whatever shares a cell or a hash with it; what a crowd past the
// book's size gains is that its own oldest refuted accounts are taken as never refuted again, which are then no better
// off than accounts nobody has vouched for, as finding a claim false also lets go of what vouched for its account.
class RefutedClaims {
 public:
  using Clock = std::chrono::steady_clock;
  // In the form of a source's network (`Source::network`).
  using Network = std::array<std::uint8_t, 16>;
  static constexpr std::chrono::minutes kWindow{1};

  explicit RefutedClaims(std::size_t mostBytes) : mostBytes_(mostBytes) {}

  // The account's claim, of a connection from that network, was found false now.
  void find(const std::string& account, const Network& network, Clock::time_point now) {
    forgetPast(now);
    const auto [found, isNew] = held_.try_emplace(account);
    Held& held = found->second;
    if (isNew) {
      held.byTime = byTime_.insert(byTime_.end(), &*found);
      heldBytes_ += bytesOf(*found);
      held.network = countIn(network);
    } else {
      byTime_.splice(byTime_.end(), byTime_, held.byTime);
      if (held.network->first != network) {
        // The account is counted with the network of its newest refutation.
        letGoOfNetwork(held.network);
        held.network = countIn(network);
      }
    }
    held.at = std::max(held.at, now);
    while (heldBytes_ + sizeof(*this) > mostBytes_ && byTime_.size() > 1) makeWay();
  }

  bool isRefuted(const std::string& account, Clock::time_point now) {
    forgetPast(now);
    return held_.contains(account);
  }
  // Lets go of the refutations of more than a minute ago.
  void forgetPast(Clock::time_point now) {
    while (!byTime_.empty() && now - byTime_.front()->second.at >= kWindow) forget(byTime_.begin());
  }

  std::size_t accounts() const { return held_.size(); }
  std::size_t networks() const { return byNetwork_.size(); }
  // How many refutations were let go of before their minute to keep within the bytes.
  std::size_t forgottenEarly() const { return forgottenEarly_; }
  // By the sizes of what the records allocate, and the allocator's own heading to each allocation.
  std::size_t heldBytes() const { return heldBytes_ + sizeof(*this); }
  std::size_t mostBytes() const { return mostBytes_; }

 private:
  struct Held;
  using Kept = std::pair<const std::string, Held>;
  using Counted = std::map<Network, std::size_t>;
  struct Held {
    Counted::iterator network;  // Its network, and how many of the accounts held are of it.
    Clock::time_point at;
    std::list<Kept*>::iterator byTime;
  };
  static constexpr std::size_t kAllocationHeading = 16;
  static constexpr std::size_t kShortKey = 15;
  // A tree's node and a list's, and the name's own where it is too long to be held within its string.
  static std::size_t bytesOf(const Kept& kept) {
    std::size_t bytes = sizeof(Kept) + 4 * sizeof(void*) + kAllocationHeading;
    bytes += 3 * sizeof(void*) + kAllocationHeading;
    if (kept.first.capacity() > kShortKey) bytes += kept.first.capacity() + 1 + kAllocationHeading;
    return bytes;
  }
  static constexpr std::size_t kNetworkBytes =
      sizeof(std::pair<const Network, std::size_t>) + 4 * sizeof(void*) + kAllocationHeading;

  // The oldest refutation of the network that holds most, the newest of all aside.
  void makeWay() {
    std::size_t most = 0;
    for (auto held = byTime_.begin(); std::next(held) != byTime_.end(); ++held) {
      most = std::max(most, (*held)->second.network->second);
    }
    for (auto held = byTime_.begin(); std::next(held) != byTime_.end(); ++held) {
      if ((*held)->second.network->second == most) {
        forget(held);
        ++forgottenEarly_;
        return;
      }
    }
  }
  void forget(std::list<Kept*>::iterator held) {
    const Kept& kept = **held;
    heldBytes_ -= bytesOf(kept);
    letGoOfNetwork(kept.second.network);
    byTime_.erase(held);
    held_.erase(held_.find(kept.first));
  }
  Counted::iterator countIn(const Network& network) {
    const auto [counted, isNew] = byNetwork_.try_emplace(network, 0);
    if (isNew) heldBytes_ += kNetworkBytes;
    ++counted->second;
    return counted;
  }
  void letGoOfNetwork(Counted::iterator counted) {
    if (--counted->second > 0) return;
    byNetwork_.erase(counted);
    heldBytes_ -= kNetworkBytes;
  }

  std::size_t mostBytes_;
  std::size_t heldBytes_ = 0;
  std::size_t forgottenEarly_ = 0;
  std::map<std::string, Held> held_;
  std::list<Kept*> byTime_;  // The oldest refutation first.
  Counted byNetwork_;
};

}  // namespace stockade::server
