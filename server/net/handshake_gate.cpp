/*
 * Counts newcomers by source address and turns those counts into a socket filter that drops the
 * first handshake packets of flooding sources. Counts, vouched networks and the filling mark
 * gather between looks; look() then gates, books the vouched, lets go, chooses what passes the
 * gated blocks and installs the filter anew if something changed. That order matters, as each step
 * reads the sets that the one before left. Nothing here locks, so calls must not overlap.
 */
#include "server/net/handshake_gate.h"

#include <linux/filter.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "foundation/diagnostics/log.h"

namespace stockade::server {

// The address must be a number with its first byte highest, as the shifts to networks and blocks
// and the filter's comparison rely on it. Eight silent newcomers make 32 shares, the bound; so do
// 3 silent and 20 that ask.
void HandshakeGate::count(std::uint32_t address, bool opensAVisit) {
  brought_[address] += opensAVisit ? 1 : kSharesOfSilent;
}

bool HandshakeGate::bookVouched(Clock::time_point now) {
  // Each removal goes through here, so that a block's count stays equal to its networks in
  // `vouched_` and no count of zero is left behind.
  const auto forget = [this](std::map<std::uint32_t, Clock::time_point>::iterator each) {
    const std::uint32_t block = each->first >> 8;
    if (--vouchedOfBlocks_[block] == 0) vouchedOfBlocks_.erase(block);
    return vouched_.erase(each);
  };
  // Of the block, or of all where none is named.
  const auto forgetOldest = [&](std::optional<std::uint32_t> block) {
    auto oldest = vouched_.end();
    for (auto each = vouched_.begin(); each != vouched_.end(); ++each) {
      if (block && each->first >> 8 != *block) continue;
      if (oldest == vouched_.end() || each->second < oldest->second) oldest = each;
    }
    if (oldest != vouched_.end()) forget(oldest);
  };
  // The expired go first, so that they neither fill a bound nor push out a network still vouched
  // for.
  for (auto each = vouched_.begin(); each != vouched_.end();)
    each = each->second <= now ? forget(each) : std::next(each);
  bool isNew = false;
  for (const std::uint32_t network : vouchedSinceLook_) {
    const auto until = now + kVouchedFor;
    if (const auto found = vouched_.find(network); found != vouched_.end()) {
      found->second = until;
      continue;
    }
    const std::uint32_t block = network >> 8;
    // The block's bound is tested first: making way within a full block also frees a place in the
    // whole, so one removal is enough for either bound.
    if (const auto ofBlock = vouchedOfBlocks_.find(block);
        ofBlock != vouchedOfBlocks_.end() && ofBlock->second >= kMostVouchedOfABlock) {
      forgetOldest(block);
    } else if (vouched_.size() >= kMostVouched) {
      forgetOldest(std::nullopt);
    }
    vouched_.emplace(network, until);
    ++vouchedOfBlocks_[block];
    isNew = true;
  }
  vouchedSinceLook_.clear();
  return isNew;
}

bool HandshakeGate::chooseLetThrough() {
  std::vector<std::pair<Clock::time_point, std::uint32_t>> ofGated;
  for (const auto& [network, until] : vouched_) {
    if (blocks_.contains(network >> 8)) ofGated.emplace_back(until, network);
  }
  if (ofGated.size() > kMostLetThrough) {
    // Only the first 512 places need hold the latest, in whatever order, so a partial sort will
    // do.
    std::ranges::nth_element(ofGated, ofGated.begin() + kMostLetThrough, std::greater{});
    ofGated.resize(kMostLetThrough);
  }
  std::set<std::uint32_t> chosen;
  for (const auto& [until, network] : ofGated) chosen.insert(network);
  // Compared as sets of networks, without their times, so that a mere renewal does not cause the
  // filter to be installed again.
  if (chosen == letThrough_) return false;
  letThrough_.swap(chosen);
  return true;
}

bool HandshakeGate::gate(Gated& gated, Gated& letGo, std::uint32_t source, Clock::time_point now) {
  if (gated.contains(source)) return false;
  Clock::duration length = kHeld;
  // A source still remembered is held twice as long as last time: 1 s, 2 s, 4 s and so on up to 32
  // s. One no longer remembered starts at 1 s again.
  if (const auto before = letGo.find(source); before != letGo.end()) {
    length = std::min<Clock::duration>(before->second.length * 2, kLongestHeld);
    letGo.erase(before);
  }
  // A time of its own within the hold, by its number, so that a flood's sources gated together are let go apart.
  const auto spread = length * static_cast<Clock::rep>((source * 2654435761U) >> 22) / 1024;
  gated.emplace(source, Held{.until = now + length + spread, .length = length});
  return true;
}

bool HandshakeGate::gateWithRoom(Gated& gated, Gated& letGo, std::uint32_t source, Clock::time_point now) {
  if (gated.contains(source)) return false;
  if (this->gated() >= kMostGated) {
    // A failed fold is not tried again in this window, as it would walk everything gated once more
    // for each further source.
    if (cannotFold_ || !fold(now)) {
      cannotFold_ = true;
      return false;
    }
  }
  return gate(gated, letGo, source, now);
}

bool HandshakeGate::fold(Clock::time_point now) {
  // A network let through its block is held by itself, whether it or one of its addresses floods.
  const auto isFolded = [this](std::uint32_t network) { return !vouched_.contains(network); };
  // Counts by block only the entries that folding would remove, since the others would free no
  // room.
  std::unordered_map<std::uint32_t, std::size_t> ofBlocks;
  for (const auto& [address, held] : addresses_) ofBlocks[address >> 16] += isFolded(address >> 8) ? 1 : 0;
  for (const auto& [network, held] : networks_) ofBlocks[network >> 8] += isFolded(network) ? 1 : 0;
  std::vector<std::pair<std::size_t, std::uint32_t>> largest;
  for (const auto& [block, count] : ofBlocks) {
    if (count >= kLeastFolded) largest.emplace_back(count, block);
  }
  if (largest.empty()) return false;
  std::ranges::sort(largest, std::greater{});
  for (const auto& [count, block] : largest) {
    gate(blocks_, letGoBlocks_, block, now);
    std::erase_if(addresses_, [&](const auto& each) { return each.first >> 16 == block && isFolded(each.first >> 8); });
    std::erase_if(networks_, [&](const auto& each) { return each.first >> 8 == block && isFolded(each.first); });
    // Stops at 750 gated or fewer. A block of 40 entries frees 39 places, as the block itself
    // takes one.
    if (gated() + kRoomAfterFolding <= kMostGated) break;
  }
  return gated() < kMostGated;
}

std::size_t HandshakeGate::look(Clock::time_point now) {
  // The counts run from one look to the next, which can be longer than the window if the calls
  // come late.
  if (now < windowEnds_) return 0;
  std::size_t newlyGated = 0;
  const std::size_t blocksBefore = blocks_.size();
  cannotFold_ = false;
  // Where the queue was not filling, only a source let go of lately that comes back at a flood's pace is gated again.
  constexpr std::size_t kBound = kMostInAWindow * kSharesOfSilent;
  if (wasFilling_ || !letGoAddresses_.empty() || !letGoNetworks_.empty()) {
    std::unordered_map<std::uint32_t, std::size_t> ofNetworks;
    for (const auto& [address, count] : brought_) {
      if (count < kBound) {
        // Only addresses below the bound count towards their network: five that bring 7 shares
        // each make 35 and gate it, while a single address with 100 is gated alone and its
        // neighbours are spared.
        ofNetworks[address >> 8] += count;
      } else if ((wasFilling_ || letGoAddresses_.contains(address)) && !isInGatedBlock(address >> 8)) {
        newlyGated += gateWithRoom(addresses_, letGoAddresses_, address, now) ? 1 : 0;
      }
    }
    for (const auto& [network, count] : ofNetworks) {
      if (count >= kBound && (wasFilling_ || letGoNetworks_.contains(network)) && !isInGatedBlock(network)) {
        newlyGated += gateWithRoom(networks_, letGoNetworks_, network, now) ? 1 : 0;
      }
    }
  }
  // Blocks only come to be gated before any is let go, below.
  newlyGated += blocks_.size() - blocksBefore;
  bookVouched(now);
  const auto letGo = [now](Gated& gated, Gated& letGone) {
    std::erase_if(letGone, [now](const auto& each) { return each.second.until <= now; });
    std::size_t count = 0;
    for (auto each = gated.begin(); each != gated.end();) {
      if (each->second.until > now) {
        ++each;
        continue;
      }
      // When the memory is full, the source is still let go but not remembered, so its next hold
      // is the shortest again.
      if (letGone.size() < kMostRemembered) {
        letGone.insert_or_assign(each->first, Held{.until = now + each->second.length, .length = each->second.length});
      }
      each = gated.erase(each);
      ++count;
    }
    return count;
  };
  const std::size_t letGone =
      letGo(addresses_, letGoAddresses_) + letGo(networks_, letGoNetworks_) + letGo(blocks_, letGoBlocks_);
  brought_.clear();
  wasFilling_ = false;
  windowEnds_ = now + kWindow;
  const bool blocksChanged = blocks_.size() != blocksBefore;
  // A block's latest vouched networks are let through it.
  const bool letThroughChanged = (!blocks_.empty() || !letThrough_.empty()) && chooseLetThrough();
  if (newlyGated + letGone > 0 || blocksChanged || letThroughChanged) install();
  return newlyGated;
}

int HandshakeGate::millisecondsToLook(Clock::time_point now) const {
  if (gated() == 0) return -1;
  // Rounded up, so that 0.3 ms left gives 1 and not 0, which would wake the thread before the look
  // is due.
  return static_cast<int>(
      std::max<Clock::rep>(std::chrono::ceil<std::chrono::milliseconds>(windowEnds_ - now).count(), 0));
}

// Must agree with the order of tests in install(): a network gated by itself is dropped even where
// it is let through its block.
bool HandshakeGate::drops(std::uint32_t address) const {
  return addresses_.contains(address) || networks_.contains(address >> 8) || isInGatedBlock(address >> 8);
}

void HandshakeGate::install() const {
  if (listening_ < 0) return;
  if (gated() == 0) {
    // The system reads an int here, though it uses none.
    const int none = 0;
    setsockopt(listening_, SOL_SOCKET, SO_DETACH_FILTER, &none, sizeof none);
    return;
  }
  // Run where the packet begins with its TCP header, the IP header before it: each is let through whole, but a first
  // handshake (SYN without ACK) from a gated source, which is dropped.
  constexpr std::uint32_t kWhole = 0xFFFFFFFF;
  constexpr std::uint8_t kSyn = 0x02, kAck = 0x10;
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 13),  // The TCP flags.
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kSyn | kAck),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kSyn, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, kWhole),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(SKF_NET_OFF + 12)),  // The source address.
  };
  // On a match the jump falls through to the verdict, and otherwise skips it, so each source costs
  // two steps and the first match decides.
  const auto onEach = [&](const auto& sources, std::uint32_t verdict) {
    for (const auto& [source, held] : sources) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, source, 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, verdict));
    }
  };
  onEach(addresses_, 0);
  // The shift alters the loaded address in place: 0x0A010203 becomes 0x0A0102 for the networks
  // and, shifted again, 0x0A01 for the blocks. Addresses must therefore be compared before
  // networks, and networks before blocks.
  program.push_back(BPF_STMT(BPF_ALU | BPF_RSH | BPF_K, 8));
  onEach(networks_, 0);
  if (!blocks_.empty()) {
    // Stands before the blocks' tests, as a vouched network has to be passed before its block's
    // verdict is reached.
    for (const std::uint32_t network : letThrough_) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, network, 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, kWhole));
    }
    program.push_back(BPF_STMT(BPF_ALU | BPF_RSH | BPF_K, 8));
    onEach(blocks_, 0);
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, kWhole));
  // With 1000 gated and 512 let through, the program has at most 3032 steps, which fits both the
  // length field and the system's limit.
  const sock_fprog installed{.len = static_cast<unsigned short>(program.size()), .filter = program.data()};
  // Attaching replaces the filter in force, so there is no need to detach it first. A failure is
  // only logged, and the server goes on.
  if (setsockopt(listening_, SOL_SOCKET, SO_ATTACH_FILTER, &installed, sizeof installed) != 0) {
    cclog("server: cannot gate the handshakes of a flood: {}", std::strerror(errno));
  }
}

}  // namespace stockade::server
