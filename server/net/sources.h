// Where the game's connections come from, by which their places and the new accounts are shared out: an address, and
// the network that it stands in, its /24 where it is IPv4 and its /64 where it is IPv6, as one home, office or host
// is given addresses of one such network and a client that holds many addresses holds them there.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// The block that a network stands in, its /16 where it is IPv4 and its /48 where it is IPv6: a provider or a site hands
// out the networks of one such block, and a client that holds many networks mostly holds them in a few.
Address blockOf(const Address& network);

// The places that the connections hold, counted by network and by address within it, as they are taken and let go.
// A source may fill places that nobody else asks for; once all are taken, a newcomer takes one from the source that
// holds most, where that holds more than its share beside the newcomer's: first among networks, and then among the
// addresses of the newcomer's own network. A source holds more than its share where it holds two more than the
// newcomer's, or one more where the newcomer's holds no more than any other: so a client of one address, or of every
// address of a network, or of as many networks as there are places, keeps no one of another out, and the places go
// round evenly between sources however many each of them asks for. A source that has made way for another so may take
// a place back from one that holds only one more than it no sooner than `kRestAfterMakingWay` later, so two sources
// never take one place from each other over and over. Of the sources that hold as many, which makes way is told by
// how each holds its place (see `yielderTo`).
class SharedPlaces {
 public:
  using Clock = std::chrono::steady_clock;
  // As long as a player's registration or a login beside its own player in the game takes many times over, and so long
  // that a crowd that its own comebacks ended could take back a place from another of its networks once a minute each.
  static constexpr std::chrono::seconds kRestAfterMakingWay{60};
  // As long as a player's login and entry take: one that came back so lately is on its way in, as a crowd's member
  // that renews is, or a player who logs in again and took a place that a renewal left.
  static constexpr std::chrono::seconds kComingIn{2};
  // A client that renews its connections comes back again and again, so many times in a row within one rest; a player
  // who logs in again, or whose connection drops once more on its way back, does not, nor one whose phone loses its
  // network and logs in again each third of a rest or less often.
  static constexpr int kComebacksOfARenewal = 4;
  // Of the sources that have let go of their last place within the rest, and of those that have made way, so many are
  // remembered at most each, the latest: a network's or an address's standing, or its rest, is what it costs a crowd
  // that a source is forgotten, and not the server's memory, however many new sources a flood brings.
  static constexpr std::size_t kMostRemembered = 4096;
  // A source that made way is remembered as having done so for as long, past its rest, so that where it comes back it
  // is not taken for a newcomer that has never made way: what a crowd that waits longer between its comebacks gains
  // is one place taken from another of its own each time.
  static constexpr std::chrono::seconds kMadeWayRemembered = 10 * kRestAfterMakingWay;

  void take(const Source& source, Clock::time_point now);
  // Where not `forGood`, the place is taken again at once, as a newcomer's on credit is set aside while its own is
  // chosen, and its source does not come back by it.
  void letGo(const Source& source, Clock::time_point now, bool forGood = true);
  // Of the places that a source holds, one whose player has come into the game, and one whose player has left it or
  // whose connection has ended after it came in: each before its place is let go.
  void enter(const Source& source);
  void leave(const Source& source);
  // Forgets the sources that let go of their last place or made way a rest ago or more: by the server's clock, so that
  // what is remembered of them goes as soon as it is past need, whether or not any connection comes or ends.
  void forget(Clock::time_point now);
  // How many sources that hold no place are remembered, by network and by address, for the rest and the comebacks.
  std::size_t remembered() const;

  // Whose place a newcomer from `newcomer` takes: the address of the source that holds more than its share, or the
  // newcomer's own, where none does and a place can only come from its own source.
  // Of the sources that hold as many, one that renews, having come back within the rest of each place that it let go
  // of `kComebacksOfARenewal` times in a row within one rest, makes way first, the latest of them first: a crowd that
  // renews its connections comes back each time, and makes way for its own next comeback, while a player who keeps its
  // one connection never comes back, and one who logs in again, even each time its phone loses its network, does not
  // renew. Those that came back within `kComingIn` go after the rest of them, the first of them first, so that one of
  // a player's that takes the place that a renewal left is not the one that the renewal's own comeback meets. Then one
  // that had made way itself within `kMadeWayRemembered` as it began to hold, the first of them first: a crowd's
  // members that made way and come back once their rest is over take each other's places in turn, however many more
  // of them there are than places. Then, of those that took their place otherwise or long ago, the one that came last,
  // by when it began to hold its places, a comeback within the rest going on with what it held before: whoever was
  // there before a crowd came stays, a crowd that holds its places still beside one network more of its own ends its
  // own latest, and a player who logged in again keeps its standing. Then one that took its place by a swap, where it
  // had never made way itself, within the rest, or for as long as it holds it where it does not renew, the first of
  // them first: a newcomer who has just come in, as a player's login whose registration comes next on a connection of
  // its own, is not the one that the next comeback meets, nor is a player who came after a crowd that holds its places
  // still; but where such swaps hold half of the sources or more, they make way among themselves before any of those
  // and before those that had made way, the latest of them first, so that however many sources of one place each come
  // one after another, what they take is half the places at most, and whoever held its place before they came keeps
  // it, a player who came after a crowd and was the first of the swaps too, and a new source ends no comeback whose
  // own place came from one that held its place otherwise; of them, those that came within `kComingIn` go after the
  // rest, as one on its way in, a player's login among them, is not the one that the next that comes meets, and those
  // that have held their place a rest go after those too, the latest first again; and of them all, those whose block
  // (see `blockOf`) holds most places taken where the server had room or by a swap within a crowd's burst or stream,
  // past one such, go first, and then those whose block holds most places, and only within one block do those ranks
  // tell, as a crowd of networks of one place each holds them in a few blocks of many places each, and fills the
  // server, comes back or comes in bursts and streams, while a player's home is alone in its own, however the crowd's
  // new networks come and whenever the player comes among them, and players of one provider who come one after another
  // each come alone or just after one other. Last of all, for the source whose place it took by a swap, one that had
  // never made way itself: a crowd's member that made way for a player and comes back once its rest is over takes the
  // place of another, not the player's, while another holds as many. And a newcomer that has made way itself within
  // `kMadeWayRemembered` takes the place of no such kept swap by a swap of one more: however many of a crowd come back
  // at once, a player who came after the crowd is none that they meet. What a crowd can still do: beside a crowd of new
  // sources that keep coming, none of which has made way, once their swaps hold half of the sources, where the crowd's
  // networks stand each in a block of its own or in the player's, a newcomer's swap that is past its coming in, where
  // all that came after it are still within theirs, is the next to go, whether it came alone or with others; a crowd
  // whose blocks each hold one place at most so taken, as of a block for each place or so, or whose new networks that
  // come alone take the places of its others until its blocks hold so, has its blocks weighed by all of their places,
  // players' among them, as has one whose new networks come so often, two within any `kComingIn`, that players come
  // within a crowd too; and a player who has made way itself goes as any that came back. Where the place comes from a
  // source that holds only one more, which network or which address of the newcomer's own network that is.
  enum class Swap { kNone, kOfNetwork, kOfAddress };
  struct Yielder {
    Address address{};
    bool isOwn = true;
    Swap swap = Swap::kNone;
    Address passOver{};  // The network, or the address of the newcomer's own, to pass over where it cannot make way.
  };
  // Those `passedOver` are left out, as sources none of whose connections may make way yet, such as one whose place
  // was taken in the same turn: the latest that came back often is.
  Yielder yielderTo(const Source& newcomer, Clock::time_point now, const std::vector<Address>& passedOver = {}) const;
  // A connection of the source has been ended to make way for a newcomer: its address rests, and where the place went
  // by a swap of networks, its network too. A network is not rested for one of its addresses, nor for a place that it
  // held two more of: a home whose player made way so may still take a place from a network of one more.
  // The next take is the newcomer's, which takes the place so.
  void madeWay(const Source& source, Swap swap, Clock::time_point now);

  int heldByNetwork(const Address& network) const;
  // Whether any connection of the source's network is in the game: a home or an office that players play from.
  bool hasPlayerInGame(const Source& source) const;
  int heldByAddress(const Source& source) const;
  // The places that the source's network holds at its addresses that hold `few` or fewer each: what of it may be homes.
  int heldByNetworkAtFew(const Source& source, int few) const;
  // Whether the source holds fewer than its even share of so many places: they go evenly to the networks that hold
  // any, and a network's evenly to its addresses that do. A player's connection or two (`kAPlayersFew`) is within it
  // however many networks hold places, where its network holds no more than its own even share or than a player's
  // few; a crowd that holds all that nobody else asks for is at it or over, and so is an address of a player's few in
  // a network of many that holds more than its share.
  static constexpr std::size_t kAPlayersFew = 2;
  bool isWithinItsShare(const Source& source, std::size_t places) const;

 private:
  // What a network, or an address of it, holds: its places, and when it took the last of them, by the count of takes
  // and by the clock, whether it took that one by a swap, how many times in a row it came back with it within the rest
  // after it let go of one, when it last let go of one, and since when it has held any, a comeback within the rest
  // going on with what it held before.
  // Where it began to hold by a swap, the source that made way for it (its network, or its address, as the standing
  // is one of a network or of an address), and whether it had made way itself within `kMadeWayRemembered` before.
  struct Standing {
    std::uint64_t since = 0;  // By the count of takes.
    Clock::time_point sinceAt{};
    int comebacks = 0;  // In a row, each within the rest after a place was let go.
    std::array<Clock::time_point, kComebacksOfARenewal> cameBackAt{};  // The latest, by `comebacks` round.
    std::optional<Address> tookFrom;
    bool hadMadeWay = false;
  };
  struct Holding : Standing {
    int held = 0;
    std::uint64_t takenLast = 0;
    Clock::time_point takenAt{};
    bool bySwap = false;  // Taken from another that held one more.
    // So, where no other place had been taken by a swap within `kComingIn` before it: a lone newcomer's, and not one of
    // a crowd's burst or stream of new sources.
    bool cameAlone = false;
    // So, where two places or more had been taken by swaps of sources that had not made way within `kComingIn` before
    // it: one of a crowd's burst or stream of new sources, and not a player's who came just after one of them.
    bool cameInACrowd = false;
    std::optional<Clock::time_point> letGoAt;
  };
  struct Network : Holding {
    int inGame = 0;
    std::map<Address, Holding> byAddress;
  };
  // A source that held none now, as it let go of its last place within the rest: when, and what it held before. Only
  // one that had held a place as long as a player's login and entry take is kept: a connection that is made and closed
  // at once, as a flood's, holds no standing to go on with.
  struct Left : Standing {
    Clock::time_point at{};
  };
  using Remembered = std::map<Address, Left>;
  // The sources that have made way, by network and by address, and when.
  struct MadeWay {
    std::map<Address, Clock::time_point> networks, addresses;
  };
  struct LetGo {
    Remembered networks, addresses;
  };

  bool isResting(const std::map<Address, Clock::time_point>& madeWay, const Address& source,
                 Clock::time_point now) const;
  struct Taken {
    std::uint64_t take = 0;
    std::optional<Address> from;  // Where it is taken by a swap.
    bool hadMadeWay = false;
    bool cameAlone = false;
    bool cameInACrowd = false;
  };
  // Where `resumes`, the source takes again the place that it set aside, which is no comeback; and where `restored`,
  // the holding is the one that it set aside as it held none, with all of its standing.
  static void takeInto(Holding& holding, Remembered& letGo, const Address& source, const Taken& taken,
                       Clock::time_point now, bool resumes = false, bool restored = false);
  static void remember(Remembered& letGo, const Address& source, const Holding& holding, Clock::time_point now);

  std::map<Address, Network> networks_;
  std::uint64_t takes_ = 0;
  MadeWay madeWay_;
  LetGo letGo_;
  Clock::time_point forgottenAt_{};
  std::optional<Clock::time_point> swappedAt_;  // When a place was last taken by a swap.
  // When the last two were so taken by sources that had not made way, the earlier first.
  std::array<std::optional<Clock::time_point>, 2> newSwapsAt_{};
  Swap nextTakeBy_ = Swap::kNone;  // How the place that has just made way goes to the newcomer, whose take is next.
  Source nextTakeFrom_{};          // And whose it was.
  // A place let go of not for good, until its source takes it again: what its network and its address held, where
  // letting it go left them none, as it was.
  struct SetAside {
    Source source;
    std::optional<Holding> network, address;
  };
  std::optional<SetAside> setAside_;
};

}  // namespace stockade::server
