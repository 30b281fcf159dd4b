// Where the game's connections come from, by which their places and the new accounts are shared out: an address, and
// the network that it stands in, its /24 where it is IPv4 and its /64 where it is IPv6, as one home, office or host
// is given addresses of one such network and a client that holds many addresses holds them there.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "server/net/loopback_peers.h"

namespace stockade::server {

// In the IPv6 form of SocketEnd, where an IPv4 address is mapped.
using Address = std::array<std::uint8_t, 16>;

struct Source {
  Address address{};
  Address network{};  // The address with its host's part cleared.

  bool operator==(const Source&) const = default;

  // As people write them, "127.0.0.2" and "127.0.0.0/24", for the log and the keys of limits.
  std::string addressName() const;
  std::string networkName() const;
};

Source sourceOf(const SocketEnd& end);

// The places that the connections hold, counted by network and by address within it, as they are taken and let go.
// A source may fill places that nobody else asks for; once all are taken, a newcomer takes one from the source that
// holds most, where that holds more than its share beside the newcomer's: first among networks, and then among the
// addresses of the newcomer's own network. A source holds more than its share where it holds two more than the
// newcomer's, or one more where the newcomer's holds no more than any other: so a client of one address, or of every
// address of a network, or of as many networks as there are places, keeps no one of another out, and the places go
// round evenly between sources however many each of them asks for. A source that has made way for another so may take
// a place back from one that holds only one more than it no sooner than `kRestAfterMakingWay` later, so two sources
// never take one place from each other over and over; of the sources that hold most, the one whose last place was
// taken longest ago makes way, so that a crowd's member that comes back is not the one that the next newcomer meets.
class SharedPlaces {
 public:
  using Clock = std::chrono::steady_clock;
  // As long as a player's registration or a login beside its own player in the game takes many times over, and so long
  // that a crowd that its own comebacks ended could take back a place from another of its networks once a minute each.
  static constexpr std::chrono::seconds kRestAfterMakingWay{60};

  void take(const Source& source);
  void letGo(const Source& source);
  // Of the places that a source holds, one whose player has come into the game, and one whose player has left it or
  // whose connection has ended after it came in: each before its place is let go.
  void enter(const Source& source);
  void leave(const Source& source);

  // Whose place a newcomer from `newcomer` takes: the address of the source that holds more than its share, or the
  // newcomer's own, where none does and a place can only come from its own source.
  // Where the place comes from a source that holds only one more, which network or which address of the newcomer's
  // own network that is.
  enum class Swap { kNone, kOfNetwork, kOfAddress };
  struct Yielder {
    Address address{};
    bool isOwn = true;
    Swap swap = Swap::kNone;
  };
  Yielder yielderTo(const Source& newcomer, Clock::time_point now) const;
  // A connection of the source has been ended to make way for a newcomer: its address rests, and where the place went
  // by a swap of networks, its network too. A network is not rested for one of its addresses, nor for a place that it
  // held two more of: a home whose player made way so may still take a place from a network of one more.
  void madeWay(const Source& source, Swap swap, Clock::time_point now);

  int heldByNetwork(const Address& network) const;
  // Whether any connection of the source's network is in the game: a home or an office that players play from.
  bool hasPlayerInGame(const Source& source) const;
  int heldByAddress(const Source& source) const;
  // The places that the source's network holds at its addresses that hold `few` or fewer each: what of it may be homes.
  int heldByNetworkAtFew(const Source& source, int few) const;
  // Whether the source holds fewer than its even share of so many places: they go evenly to the networks that hold
  // any, and a network's evenly to its addresses that do. A player's connection or two is well within it; a crowd that
  // holds all that nobody else asks for is at it or over.
  bool isWithinItsShare(const Source& source, std::size_t places) const;

 private:
  // What a network, or an address of it, holds: its places, and when it took the last of them, by the count of takes.
  struct Holding {
    int held = 0;
    std::uint64_t takenLast = 0;
  };
  struct Network : Holding {
    int inGame = 0;
    std::map<Address, Holding> byAddress;
  };
  // The sources that have made way, by network and by address, and when.
  struct MadeWay {
    std::map<Address, Clock::time_point> networks, addresses;
    Clock::time_point forgottenAt{};
  };

  bool isResting(const std::map<Address, Clock::time_point>& madeWay, const Address& source,
                 Clock::time_point now) const;

  std::map<Address, Network> networks_;
  std::uint64_t takes_ = 0;
  MadeWay madeWay_;
};

}  // namespace stockade::server
