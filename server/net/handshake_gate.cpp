#include "server/net/handshake_gate.h"

#include <linux/filter.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/diagnostics/log.h"

namespace stockade::server {

bool HandshakeGate::gate(Gated& gated, Gated& letGo, std::uint32_t source, Clock::time_point now) {
  if (gated.contains(source)) return false;
  if (this->gated() >= kMostGated) return false;
  Clock::duration length = kHeld;
  if (const auto before = letGo.find(source); before != letGo.end()) {
    length = std::min<Clock::duration>(before->second.length * 2, kLongestHeld);
    letGo.erase(before);
  }
  // A time of its own within the hold, by its number, so that a flood's sources gated together are let go apart.
  const auto spread = length * static_cast<Clock::rep>((source * 2654435761U) >> 22) / 1024;
  gated.emplace(source, Held{.until = now + length + spread, .length = length});
  return true;
}

std::size_t HandshakeGate::look(Clock::time_point now) {
  if (now < windowEnds_) return 0;
  std::size_t newlyGated = 0;
  // Where the queue was not filling, only a source let go of lately that comes back at a flood's pace is gated again.
  if (wasFilling_ || !letGoAddresses_.empty() || !letGoNetworks_.empty()) {
    std::unordered_map<std::uint32_t, std::size_t> ofNetworks;
    for (const auto& [address, count] : brought_) {
      if (count < kMostInAWindow) {
        ofNetworks[address >> 8] += count;
      } else if (wasFilling_ || letGoAddresses_.contains(address)) {
        newlyGated += gate(addresses_, letGoAddresses_, address, now) ? 1 : 0;
      }
    }
    for (const auto& [network, count] : ofNetworks) {
      if (count >= kMostInAWindow && (wasFilling_ || letGoNetworks_.contains(network))) {
        newlyGated += gate(networks_, letGoNetworks_, network, now) ? 1 : 0;
      }
    }
  }
  const auto letGo = [now](Gated& gated, Gated& letGone) {
    std::erase_if(letGone, [now](const auto& each) { return each.second.until <= now; });
    std::size_t count = 0;
    for (auto each = gated.begin(); each != gated.end();) {
      if (each->second.until > now) {
        ++each;
        continue;
      }
      if (letGone.size() < kMostRemembered) {
        letGone.insert_or_assign(each->first, Held{.until = now + each->second.length, .length = each->second.length});
      }
      each = gated.erase(each);
      ++count;
    }
    return count;
  };
  const std::size_t letGone = letGo(addresses_, letGoAddresses_) + letGo(networks_, letGoNetworks_);
  brought_.clear();
  wasFilling_ = false;
  windowEnds_ = now + kWindow;
  if (newlyGated + letGone > 0) install();
  return newlyGated;
}

void HandshakeGate::install() const {
  if (listening_ < 0) return;
  if (addresses_.empty() && networks_.empty()) {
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
  const auto dropEach = [&](const Gated& gated) {
    for (const auto& [source, until] : gated) {
      program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, source, 0, 1));
      program.push_back(BPF_STMT(BPF_RET | BPF_K, 0));
    }
  };
  dropEach(addresses_);
  program.push_back(BPF_STMT(BPF_ALU | BPF_RSH | BPF_K, 8));
  dropEach(networks_);
  program.push_back(BPF_STMT(BPF_RET | BPF_K, kWhole));
  const sock_fprog installed{.len = static_cast<unsigned short>(program.size()), .filter = program.data()};
  if (setsockopt(listening_, SOL_SOCKET, SO_ATTACH_FILTER, &installed, sizeof installed) != 0) {
    cclog("server: cannot gate the handshakes of a flood: {}", std::strerror(errno));
  }
}

int HandshakeGate::millisecondsToLook(Clock::time_point now) const {
  if (addresses_.empty() && networks_.empty()) return -1;
  return static_cast<int>(
      std::max<Clock::rep>(std::chrono::ceil<std::chrono::milliseconds>(windowEnds_ - now).count(), 0));
}

bool HandshakeGate::drops(std::uint32_t address) const {
  return addresses_.contains(address) || networks_.contains(address >> 8);
}

}  // namespace stockade::server
