#include "server/net/sources.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace stockade::server {
namespace {

constexpr std::size_t kMappedAt = 12;  // Where an IPv4 address begins in its mapped form.
constexpr std::size_t kIpv4NetworkBytes = kMappedAt + 3;
constexpr std::size_t kIpv6NetworkBytes = 8;
constexpr std::size_t kIpv4BlockBytes = kMappedAt + 2;
constexpr std::size_t kIpv6BlockBytes = 6;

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

template <typename Held>
struct Most {
  const std::pair<const Address, Held>* most = nullptr;
  int least = std::numeric_limits<int>::max();
};

// Whether the source came back `kComebacksOfARenewal` times in a row within the last rest.
bool renews(const auto& holding, SharedPlaces::Clock::time_point now) {
  constexpr int kRenewal = SharedPlaces::kComebacksOfARenewal;
  return holding.comebacks >= kRenewal &&
         now - holding.cameBackAt[holding.comebacks % kRenewal] < SharedPlaces::kRestAfterMakingWay;
}

// A place taken by a swap that stays among the last to make way, where the one that took it had never made way itself:
// for the rest after it was taken, and for as long as it is held where it does not renew, as a player who came after
// a crowd that holds its places still has not and does not. One that had made way comes back as a crowd's member does.
bool isKeptSwap(const auto& holding, SharedPlaces::Clock::time_point now) {
  if (holding.hadMadeWay) return false;
  if (holding.bySwap && now - holding.takenAt < SharedPlaces::kRestAfterMakingWay) return true;
  return holding.tookFrom && !renews(holding, now);
}

// How soon a source makes way among those that hold as many for `newcomer`, the greater the sooner (see
// `SharedPlaces::yielderTo`); `swapsAbound` where the kept swaps hold half of the sources or more.
std::pair<int, std::int64_t> wayRankOf(const auto& holding, const Address* newcomer,
                                       SharedPlaces::Clock::time_point now, bool swapsAbound,
                                       std::optional<std::uint64_t> streamAfter = {}) {
  const auto taken = static_cast<std::int64_t>(holding.takenLast);
  const auto held = now - holding.takenAt;
  if (newcomer && holding.tookFrom == *newcomer && !holding.hadMadeWay) return {-1, -taken};
  const bool renewing = held < SharedPlaces::kRestAfterMakingWay && renews(holding, now);
  if (!renewing && holding.hadMadeWay) return {2, -taken};
  if (isKeptSwap(holding, now)) {
    if (!swapsAbound) return {0, -taken};
    // Where they abound, the latest first, but of those that are past their coming in and within a rest of it: one
    // that has just come in is on its way in, and one that has held its place a rest is a player's that stays. Of
    // those on their way in, the first first: where a crowd's burst comes within a login's time, a player who came
    // among it is the latest of them, whom the next of the burst would else meet, while those that came before it
    // have been in as long as it has or longer.
    if (held >= SharedPlaces::kRestAfterMakingWay) return {3, taken};
    if (held >= SharedPlaces::kComingIn) return {5, taken};
    // But where the latest of those past it came alone, those on their way in that came with others after it, as a
    // stream of new sources that began just after a player's entry does, go before it, the first of them first.
    if (streamAfter && !holding.cameAlone && holding.takenLast > *streamAfter) return {6, -taken};
    return {4, -taken};
  }
  if (!renewing) return {1, static_cast<std::int64_t>(holding.since)};
  return held < SharedPlaces::kComingIn ? std::pair{7, -taken} : std::pair{8, taken};
}

// The kept swaps where they abound (the ranks from `kFirstOfKeptSwaps` to `kLastOfKeptSwaps`) make way first by the
// block that holds most of the places, and only then by their ranks: a crowd of one-place networks holds them in a few
// blocks, each of which holds many, and however its members come, alone, in a stream or in a burst, and whenever a
// player comes among them, the player's home is alone in its block, or one of a few. Those of other ranks go as before.
constexpr int kFirstOfKeptSwaps = 3;
constexpr int kLastOfKeptSwaps = 6;

// What a block holds, as its kept swaps make way by it: first the places of its networks that took theirs where the
// server had room, or by a swap in a crowd, two swaps or more of new sources within `kComingIn` before it, past the one
// of a player who came among such; and then all of them. A crowd fills the server and comes in bursts and streams;
// players of one provider come one after another, each alone or just after a new source of a crowd's, and so weigh
// their block only by the second count: a crowd spread thinner over many blocks than they stand in ends none of them
// for their block, whether it holds still or new networks of it come now and then, and its comebacks, which come as
// often as they are ended, count for nothing here; and a crowd whose every member came alone still holds its places
// in a few blocks of many places each.
struct BlockHolds {
  int beyondAPlayer = 0;
  int all = 0;
  auto operator<=>(const BlockHolds&) const = default;
};
using HeldByBlock = std::map<Address, BlockHolds>;

template <typename Source, typename BlockHoldsOf>
std::tuple<int, BlockHolds, std::pair<int, std::int64_t>> wayOf(const Source& source, const Address* newcomer,
                                                                SharedPlaces::Clock::time_point now, bool swapsAbound,
                                                                std::optional<std::uint64_t> streamAfter,
                                                                const BlockHoldsOf& blockHolds) {
  const auto rank = wayRankOf(source.second, newcomer, now, swapsAbound, streamAfter);
  if (rank.first < kFirstOfKeptSwaps || rank.first > kLastOfKeptSwaps) return {rank.first, {}, rank};
  return {kFirstOfKeptSwaps, blockHolds(source.first), rank};
}

// The source that holds most other than `except` and those passed over, and of those that hold as many, the one that
// makes way first, or the lowest where `byOrder`; and what the one of them all that holds least holds.
// Where `sparesKeptSwaps`, the kept swaps are left out as those passed over are. Where `byBlock` is given, of networks
// that hold as many, one whose block holds more places makes way first, and only of one block the ranks tell.
template <typename Held>
Most<Held> mostAmong(const std::map<Address, Held>& sources, const Address* except, SharedPlaces::Clock::time_point now,
                     bool byOrder = false, const std::vector<Address>& passedOver = {}, bool sparesKeptSwaps = false,
                     const HeldByBlock* byBlock = nullptr) {
  const auto blockHolds = [&](const Address& network) {
    if (!byBlock) return BlockHolds{};
    const auto block = byBlock->find(blockOf(network));
    return block == byBlock->end() ? BlockHolds{} : block->second;
  };
  const auto swaps = std::ranges::count_if(sources, [&](const auto& source) { return isKeptSwap(source.second, now); });
  const bool swapsAbound = swaps > 0 && 2 * static_cast<std::size_t>(swaps) >= sources.size();
  // The latest of the kept swaps past their coming in and within a rest of it, where it came alone.
  std::optional<std::uint64_t> streamAfter;
  if (swapsAbound) {
    const typename std::map<Address, Held>::value_type* latest = nullptr;
    for (const auto& source : sources) {
      if (except && source.first == *except) continue;
      const auto held = now - source.second.takenAt;
      if (!isKeptSwap(source.second, now) || source.second.hadMadeWay || held < SharedPlaces::kComingIn ||
          held >= SharedPlaces::kRestAfterMakingWay) {
        continue;
      }
      if (!latest || source.second.takenLast > latest->second.takenLast) latest = &source;
    }
    if (latest && latest->second.cameAlone) streamAfter = latest->second.takenLast;
  }
  Most<Held> found;
  for (const auto& source : sources) {
    if (except && source.first == *except) continue;
    found.least = std::min(found.least, source.second.held);
    if (std::ranges::binary_search(passedOver, source.first)) continue;
    if (sparesKeptSwaps && isKeptSwap(source.second, now)) continue;
    const auto* most = found.most;
    const auto goesBefore = [&] {
      if (source.second.held != most->second.held) return source.second.held > most->second.held;
      if (byOrder) return false;
      return wayOf(source, except, now, swapsAbound, streamAfter, blockHolds) >
             wayOf(*most, except, now, swapsAbound, streamAfter, blockHolds);
    };
    if (!most || goesBefore()) found.most = &source;
  }
  return found;
}

// Makes room in a book of sources that is full: it forgets what is past the rest, and where that leaves it fuller than
// three quarters, the oldest, down to three quarters, so that a flood of new sources costs each a share of one sweep.
template <typename Book, typename TimeOf>
void makeRoomIn(Book& book, SharedPlaces::Clock::time_point now, TimeOf timeOf,
                SharedPlaces::Clock::duration keptFor = SharedPlaces::kRestAfterMakingWay) {
  if (book.size() < SharedPlaces::kMostRemembered) return;
  std::erase_if(book, [&](const auto& each) { return now - timeOf(each.second) >= keptFor; });
  constexpr std::size_t kKept = SharedPlaces::kMostRemembered * 3 / 4;
  if (book.size() <= kKept) return;
  std::vector<SharedPlaces::Clock::time_point> times;
  times.reserve(book.size());
  for (const auto& each : book) times.push_back(timeOf(each.second));
  const auto last = times.begin() + static_cast<std::ptrdiff_t>(book.size() - kKept - 1);
  std::ranges::nth_element(times, last);
  const SharedPlaces::Clock::time_point forgotten = *last;
  std::erase_if(book, [&](const auto& each) { return timeOf(each.second) <= forgotten; });
}

// Of the sources other than the newcomer's, the one that makes way for it: the one that holds most, where that holds at
// least two more than the newcomer's, or one more where the newcomer's holds no more than any other (less than any
// other, where `belowAll`) and may take from one so. Taking from one that holds one more only swaps who holds the
// place, and is left to a newcomer that holds least, which is a source that is new to the server, or one that the
// others have left behind; and a source that has made way lately may not, as the two would take the place from each
// other over and over. One that has made way and comes back (`hadMadeWay`), as a crowd's member does once its rest is
// over, swaps only with one that is not a kept swap: however many of a crowd come back, they take back only the
// places of those that took theirs otherwise, or that came back as they did, and never a newcomer's who came once.
template <typename Held>
const std::pair<const Address, Held>* yielderAmong(const std::map<Address, Held>& sources, const Address& newcomer,
                                                   int newcomersHold, bool maySwap, SharedPlaces::Clock::time_point now,
                                                   const std::vector<Address>& passedOver, bool belowAll = false,
                                                   bool hadMadeWay = false, const HeldByBlock* byBlock = nullptr) {
  const auto [most, least] = mostAmong(sources, &newcomer, now, false, passedOver, maySwap && hadMadeWay, byBlock);
  if (!most) return nullptr;
  if (most->second.held > newcomersHold + 1) return most;
  const bool holdsLeast = belowAll ? newcomersHold < least : newcomersHold <= least;
  return maySwap && most->second.held == newcomersHold + 1 && holdsLeast ? most : nullptr;
}

}  // namespace

std::string Source::addressName() const { return nameOf(address); }

std::string Source::networkName() const { return fmt::format("{}/{}", nameOf(network), isMapped(network) ? 24 : 64); }

Address blockOf(const Address& network) {
  Address block{};
  std::copy_n(network.begin(), isMapped(network) ? kIpv4BlockBytes : kIpv6BlockBytes, block.begin());
  return block;
}

Source sourceOf(const SocketEnd& end) {
  Source source{.address = end.address};
  const std::size_t kept = isMapped(end.address) ? kIpv4NetworkBytes : kIpv6NetworkBytes;
  std::copy_n(end.address.begin(), kept, source.network.begin());
  return source;
}

void SharedPlaces::takeInto(Holding& holding, Remembered& letGo, const Address& source, const Taken& taken,
                            Clock::time_point now, bool resumes, bool restored) {
  const std::uint64_t take = taken.take;
  const bool bySwap = taken.from.has_value();
  if (holding.held == 0 && !restored) {
    holding.since = take;
    holding.sinceAt = now;
    // Held none: where it let go of its last place lately, that is when, and it goes on with what it held before.
    if (const auto left = letGo.find(source); left != letGo.end()) {
      if (now - left->second.at < kRestAfterMakingWay) {
        holding.letGoAt = left->second.at;
        static_cast<Standing&>(holding) = left->second;
      }
      letGo.erase(left);
    }
  }
  if (bySwap) holding.tookFrom = taken.from;
  holding.hadMadeWay = holding.hadMadeWay || taken.hadMadeWay;
  ++holding.held;
  holding.takenLast = take;
  holding.takenAt = now;
  holding.bySwap = bySwap;
  holding.cameAlone = bySwap && taken.cameAlone;
  holding.cameInACrowd = bySwap && taken.cameInACrowd;
  if (resumes) return;
  const bool cameBack = holding.letGoAt && now - *holding.letGoAt < kRestAfterMakingWay;
  if (cameBack) holding.cameBackAt[holding.comebacks % kComebacksOfARenewal] = now;
  holding.comebacks = cameBack ? holding.comebacks + 1 : 0;
}

void SharedPlaces::remember(Remembered& letGo, const Address& source, const Holding& holding, Clock::time_point now) {
  if (!holding.letGoAt || now - holding.sinceAt < kComingIn) return;
  makeRoomIn(letGo, now, [](const Left& left) { return left.at; });
  Left& left = letGo[source];
  static_cast<Standing&>(left) = holding;
  left.at = *holding.letGoAt;
}

void SharedPlaces::take(const Source& source, Clock::time_point now) {
  std::optional<SetAside> aside = std::exchange(setAside_, std::nullopt);
  if (aside && aside->source != source) aside.reset();
  Network& network = networks_[source.network];
  const bool networkRestored = aside && aside->network && network.held == 0;
  if (networkRestored) static_cast<Holding&>(network) = *aside->network;
  Holding& address = network.byAddress[source.address];
  const bool addressRestored = aside && aside->address && address.held == 0;
  if (addressRestored) address = *aside->address;
  ++takes_;
  const Swap by = std::exchange(nextTakeBy_, Swap::kNone);
  const auto hadMadeWay = [&](const std::map<Address, Clock::time_point>& madeWay, const Address& of) {
    const auto made = madeWay.find(of);
    return made != madeWay.end() && now - made->second < kMadeWayRemembered;
  };
  const auto from = [&](bool isSwap, const Address& whose) { return isSwap ? std::optional{whose} : std::nullopt; };
  // A network whose address comes back having made way comes back so too, however that address was ended: a crowd's
  // member of a network of its own is as often ended for a quiet connection or a share as by a swap of networks.
  const bool networkMadeWay =
      hadMadeWay(madeWay_.networks, source.network) || hadMadeWay(madeWay_.addresses, source.address);
  const bool cameAlone = !swappedAt_ || now - *swappedAt_ >= kComingIn;
  const bool cameInACrowd = std::ranges::all_of(
      newSwapsAt_, [&](const std::optional<Clock::time_point>& at) { return at && now - *at < kComingIn; });
  if (by != Swap::kNone) swappedAt_ = now;
  if (by != Swap::kNone && !networkMadeWay) newSwapsAt_ = {newSwapsAt_[1], now};
  takeInto(network, letGo_.networks, source.network,
           {takes_, from(by == Swap::kOfNetwork, nextTakeFrom_.network), networkMadeWay, cameAlone, cameInACrowd}, now,
           aside.has_value(), networkRestored);
  takeInto(address, letGo_.addresses, source.address,
           {takes_, from(by != Swap::kNone, nextTakeFrom_.address), hadMadeWay(madeWay_.addresses, source.address),
            cameAlone, cameInACrowd},
           now, aside.has_value(), addressRestored);
}

// A place set aside is no let-go: where it leaves its source none, what the source held is kept as it was for its
// next take, with no comeback counted, so that a newcomer on credit that settles its place does not come back by it
// (counted so, a player who logged in again on credit twice within a rest renewed as a crowd does, and made way first).
void SharedPlaces::letGo(const Source& source, Clock::time_point now, bool forGood) {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return;
  if (!forGood) setAside_ = SetAside{.source = source};
  if (const auto address = network->second.byAddress.find(source.address); address != network->second.byAddress.end()) {
    if (forGood) address->second.letGoAt = now;
    if (--address->second.held <= 0) {
      if (forGood) {
        remember(letGo_.addresses, source.address, address->second, now);
      } else {
        setAside_->address = address->second;
      }
      network->second.byAddress.erase(address);
    }
  }
  if (forGood) network->second.letGoAt = now;
  if (--network->second.held <= 0) {
    if (forGood) {
      remember(letGo_.networks, source.network, network->second, now);
    } else {
      setAside_->network = static_cast<const Holding&>(network->second);
    }
    networks_.erase(network);
  }
}

void SharedPlaces::forget(Clock::time_point now) {
  if (now - forgottenAt_ < kComingIn) return;
  forgottenAt_ = now;
  for (auto* left : {&letGo_.networks, &letGo_.addresses}) {
    std::erase_if(*left, [&](const auto& each) { return now - each.second.at >= kRestAfterMakingWay; });
  }
  for (auto* made : {&madeWay_.networks, &madeWay_.addresses}) {
    std::erase_if(*made, [&](const auto& each) { return now - each.second >= kMadeWayRemembered; });
  }
}

std::size_t SharedPlaces::remembered() const {
  return letGo_.networks.size() + letGo_.addresses.size() + madeWay_.networks.size() + madeWay_.addresses.size();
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

SharedPlaces::Yielder SharedPlaces::yielderTo(const Source& newcomer, Clock::time_point now,
                                              const std::vector<Address>& passedOverAsGiven) const {
  // Sorted once, as a newcomer whose request has come may pass over every network that has only newer connections.
  std::vector<Address> passedOver = passedOverAsGiven;
  std::ranges::sort(passedOver);
  const auto own = networks_.find(newcomer.network);
  HeldByBlock byBlock;
  for (const auto& [address, network] : networks_) {
    BlockHolds& holds = byBlock[blockOf(address)];
    holds.all += network.held;
    if (!network.bySwap || network.cameInACrowd) holds.beyondAPlayer += network.held;
  }
  for (auto& [block, holds] : byBlock) holds.beyondAPlayer = std::max(0, holds.beyondAPlayer - 1);
  const auto hasMadeWay = [&](const std::map<Address, Clock::time_point>& madeWay, const Address& source) {
    const auto made = madeWay.find(source);
    return made != madeWay.end() && now - made->second < kMadeWayRemembered;
  };
  // First one that holds two more, among networks and then among the addresses of the newcomer's own; only then one
  // that holds one more, likewise.
  for (const bool maySwap : {false, true}) {
    if (const auto* network = yielderAmong(
            networks_, newcomer.network, heldByNetwork(newcomer.network),
            maySwap && !isResting(madeWay_.networks, newcomer.network, now), now, passedOver, false,
            hasMadeWay(madeWay_.networks, newcomer.network) || hasMadeWay(madeWay_.addresses, newcomer.address),
            &byBlock)) {
      // Within the network that makes way, which of its addresses does matters to no other source.
      if (const auto* address = mostAmong(network->second.byAddress, nullptr, now, true).most) {
        return {address->first, false, maySwap ? Swap::kOfNetwork : Swap::kNone, network->first};
      }
    }
    if (own == networks_.end()) continue;
    // Within a network, only an address that holds less than every other: a player's beside a crowd whose addresses
    // all hold as many, or one of the crowd's that holds none, and not one of the crowd's that holds as many as its
    // neighbours that hold least, which would end one of them for each of its comebacks.
    if (const auto* address = yielderAmong(own->second.byAddress, newcomer.address, heldByAddress(newcomer),
                                           maySwap && !isResting(madeWay_.addresses, newcomer.address, now), now,
                                           passedOver, true, hasMadeWay(madeWay_.addresses, newcomer.address))) {
      return {address->first, false, maySwap ? Swap::kOfAddress : Swap::kNone, address->first};
    }
  }
  return {newcomer.address, true};
}

void SharedPlaces::madeWay(const Source& source, Swap swap, Clock::time_point now) {
  const auto sinceWhen = [](Clock::time_point at) { return at; };
  makeRoomIn(madeWay_.addresses, now, sinceWhen, kMadeWayRemembered);
  madeWay_.addresses[source.address] = now;
  if (swap == Swap::kOfNetwork) {
    makeRoomIn(madeWay_.networks, now, sinceWhen, kMadeWayRemembered);
    madeWay_.networks[source.network] = now;
  }
  nextTakeBy_ = swap;
  nextTakeFrom_ = source;
}

bool SharedPlaces::isResting(const std::map<Address, Clock::time_point>& madeWay, const Address& source,
                             Clock::time_point now) const {
  const auto made = madeWay.find(source);
  return made != madeWay.end() && now - made->second < kRestAfterMakingWay;
}

int SharedPlaces::heldByNetwork(const Address& network) const {
  const auto found = networks_.find(network);
  return found == networks_.end() ? 0 : found->second.held;
}

int SharedPlaces::heldByAddress(const Source& source) const {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return 0;
  const auto address = network->second.byAddress.find(source.address);
  return address == network->second.byAddress.end() ? 0 : address->second.held;
}

int SharedPlaces::heldByNetworkAtFew(const Source& source, int few) const {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return 0;
  int held = 0;
  for (const auto& [address, holds] : network->second.byAddress) held += holds.held <= few ? holds.held : 0;
  return held;
}

bool SharedPlaces::isWithinItsShare(const Source& source, std::size_t places) const {
  const auto network = networks_.find(source.network);
  if (network == networks_.end()) return true;
  const auto address = network->second.byAddress.find(source.address);
  const std::size_t holds = address == network->second.byAddress.end() ? 0 : address->second.held;
  if (holds * networks_.size() * network->second.byAddress.size() < places) return true;
  // Past the even share, a player's few are still within it where its network holds no more than its own even share
  // or a player's few itself: else, once more networks hold places than a player's few go into them, every player
  // would be past its share beside a crowd of one or two places a network.
  const auto networkHolds = static_cast<std::size_t>(network->second.held);
  return holds <= kAPlayersFew && (networkHolds <= kAPlayersFew || networkHolds * networks_.size() < places);
}

}  // namespace stockade::server
