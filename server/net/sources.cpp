#include "server/net/sources.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace stockade::server {
namespace {

constexpr std::size_t kMappedAt = 12;  // Where an IPv4 address begins in its mapped form.
constexpr std::size_t kIpv4NetworkBytes = kMappedAt + 3;
constexpr std::size_t kIpv6NetworkBytes = 8;

bool isMapped(const Address& address) {
  return std::all_of(address.begin(), address.begin() + 10, [](std::uint8_t byte) { return byte == 0; }) &&
         address[10] == 0xFF && address[11] == 0xFF;
}

std::string nameOf(const Address& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (isMapped(address)) {
    in_addr ipv4{};
    std::memcpy(&ipv4, address.data() + kMappedAt, sizeof ipv4);
    inet_ntop(AF_INET, &ipv4, text, sizeof text);
  } else {
    in6_addr ipv6{};
    std::memcpy(&ipv6, address.data(), sizeof ipv6);
    inet_ntop(AF_INET6, &ipv6, text, sizeof text);
  }
  return text;
}

// The address that holds most of the network's places; the lowest of them where several hold as many.
std::pair<Address, int> mostOf(const std::map<Address, int>& byAddress) {
  const auto most =
      std::ranges::max_element(byAddress, [](const auto& one, const auto& other) { return one.second < other.second; });
  return most == byAddress.end() ? std::pair(Address{}, 0) : std::pair(most->first, most->second);
}

// The newcomer takes a place from a source only where that holds at least two more: taking one from a source that
// holds one more would only swap who holds it, and the two would take it from each other over and over.
bool holdsMoreThanItsShare(int holds, int newcomersHold) { return holds > newcomersHold + 1; }

}  // namespace

std::string Source::addressName() const { return nameOf(address); }

std::string Source::networkName() const { return fmt::format("{}/{}", nameOf(network), isMapped(network) ? 24 : 64); }

Source sourceOf(const SocketEnd& end) {
  Source source{.address = end.address};
  const std::size_t kept = isMapped(end.address) ? kIpv4NetworkBytes : kIpv6NetworkBytes;
  std::copy_n(end.address.begin(), kept, source.network.begin());
  return source;
}

void SharedPlaces::take(const Source& source) {
  Network& network = networks_[source.network];
  ++network.held;
  ++network.byAddress[source.address];
}

void SharedPlaces::letGo(const Source& source) {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return;
  if (const auto address = network->second.byAddress.find(source.address);
      address != network->second.byAddress.end() && --address->second <= 0) {
    network->second.byAddress.erase(address);
  }
  if (--network->second.held <= 0) networks_.erase(network);
}

void SharedPlaces::enter(const Source& source) {
  if (const auto network = networks_.find(source.network); network != networks_.end()) ++network->second.inGame;
}

void SharedPlaces::leave(const Source& source) {
  if (const auto network = networks_.find(source.network); network != networks_.end() && network->second.inGame > 0) {
    --network->second.inGame;
  }
}

bool SharedPlaces::hasPlayerInGame(const Source& source) const {
  const auto network = networks_.find(source.network);
  return network != networks_.end() && network->second.inGame > 0;
}

SharedPlaces::Yielder SharedPlaces::yielderTo(const Source& newcomer) const {
  const auto most = std::ranges::max_element(
      networks_, [](const auto& one, const auto& other) { return one.second.held < other.second.held; });
  if (most != networks_.end() && most->first != newcomer.network &&
      holdsMoreThanItsShare(most->second.held, heldByNetwork(newcomer.network))) {
    return {mostOf(most->second.byAddress).first, false};
  }
  if (const auto own = networks_.find(newcomer.network); own != networks_.end()) {
    const auto [address, holds] = mostOf(own->second.byAddress);
    if (address != newcomer.address && holdsMoreThanItsShare(holds, heldByAddress(newcomer))) return {address, false};
  }
  return {newcomer.address, true};
}

int SharedPlaces::heldByNetwork(const Address& network) const {
  const auto found = networks_.find(network);
  return found == networks_.end() ? 0 : found->second.held;
}

int SharedPlaces::heldByAddress(const Source& source) const {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return 0;
  const auto address = network->second.byAddress.find(source.address);
  return address == network->second.byAddress.end() ? 0 : address->second;
}

int SharedPlaces::heldByNetworkAtFew(const Source& source, int few) const {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return 0;
  int held = 0;
  for (const auto& [address, holds] : network->second.byAddress) held += holds <= few ? holds : 0;
  return held;
}

bool SharedPlaces::isWithinItsShare(const Source& source, std::size_t places) const {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return true;
  const auto address = network->second.byAddress.find(source.address);
  const std::size_t holds = address == network->second.byAddress.end() ? 0 : address->second;
  return holds * networks_.size() * network->second.byAddress.size() < places;
}

}  // namespace stockade::server
