// Has the system drop the handshakes of the sources that flood the game's port, before they take a place in its queue.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace stockade::server {

// Has the system drop, before they take a place in the listening socket's queue, the handshakes of the sources that
// brought more newcomers than any player would while that queue filled. A flood comes faster than one thread can take
// and close what it sends, and once the queue is full the system drops the handshake of anyone, each a second's wait
// for its retry; a handshake dropped here is tried again as late, but only the flood's are, and the queue stays short
// for everyone else's. A source is an address, or a network (its /24) whose addresses bring so many together, so that
// a flood from one address of a player's network leaves the player's handshakes alone. The system runs the gate's
// program for each packet that comes to the port, and it drops only the first of a handshake: what a source gated
// meanwhile already began goes on.
class HandshakeGate {
 public:
  using Clock = std::chrono::steady_clock;
  // So many newcomers of a source that asked for nothing as they came, within a window in which the queue was found a
  // quarter full or more, gate it: 800 a second, where a player makes one connection and a crowd of players behind one
  // router some a second. Each that came with a request that opens a visit, a login or a registration, counts for a
  // share of one, as a crowd of players that comes back at once behind one router does, so that only four times as
  // many gate its source: a flood that asks for nothing costs its source nothing, and one that asks costs it a request
  // that the server answers under its own bounds. The window is short beside the time in which a flood fills the rest
  // of the queue.
  static constexpr std::size_t kMostInAWindow = 8;
  static constexpr std::size_t kSharesOfSilent = 4;
  static constexpr std::chrono::milliseconds kWindow{10};
  // How long a source stays gated at first: its handshakes no longer come while it is, so what it would bring is not
  // known. Each source is let go at a time of its own within twice that, so that the retries of a flood's sources gated
  // together do not come back together and fill the queue at once; one that brings as many again within that time of
  // being let go is gated again whether the queue fills or not, and held twice as long as before, up to the longest.
  static constexpr std::chrono::milliseconds kHeld{1000};
  static constexpr std::chrono::milliseconds kLongestHeld{32'000};
  // The most gated at once: the program compares each packet's source with each of them, and the system runs a program
  // of some four thousand steps at most. A flood from more sources than that gates, in their place, the blocks (/16)
  // that hold most of them, so many at least, with a block's networks that opened visits lately let through: a player
  // of a network that floods with so many others of its block, and that has not come lately, waits for its retries.
  static constexpr std::size_t kMostGated = 1000;
  static constexpr std::size_t kLeastFolded = 16;
  // Folding goes on until the gated leave room for so many more, so that the next flood's sources do not fold again
  // at once.
  static constexpr std::size_t kRoomAfterFolding = kMostGated / 4;
  // Networks from which visits were opened, for so long after the last, so many at most and so many of a block, those
  // of the longest ago making way for a newcomer: so a rogue that opens visits from many networks, of the player's
  // block or of any, puts out no player who came after them, and one who came before only after as many came since.
  // Of those of the gated blocks, the latest so many are let through them, as each costs the program two steps.
  static constexpr std::chrono::minutes kVouchedFor{10};
  static constexpr std::size_t kMostVouched = 4096;
  static constexpr std::size_t kMostVouchedOfABlock = 64;
  static constexpr std::size_t kMostLetThrough = 512;
  // The most let go that are remembered to be held longer should they come back.
  static constexpr std::size_t kMostRemembered = 4 * kMostGated;

  // Gates the handshakes that come to the listening socket; -1 gates none, and only reckons.
  explicit HandshakeGate(int listening) : listening_(listening) {}
  HandshakeGate(const HandshakeGate&) = delete;
  HandshakeGate& operator=(const HandshakeGate&) = delete;

  // A newcomer of the address, which came with a whole request that opens a visit or with none.
  void count(std::uint32_t address, bool opensAVisit);
  // A visit was opened from the network (an address's first three bytes): it is let through the gated blocks, from
  // the next look on.
  void vouch(std::uint32_t network) { vouchedSinceLook_.push_back(network); }
  // The queue holds a quarter of its bound or more.
  void noteFilling() { wasFilling_ = true; }
  // Where the window is over: gates the sources that it found past the bound, lets go of those gated long enough, and
  // begins the next. The number of sources newly gated.
  std::size_t look(Clock::time_point now);
  // How long until a look is due while any source is gated, so that it is let go in time even where nothing else comes
  // to wake the thread; -1 while none is.
  int millisecondsToLook(Clock::time_point now) const;
  std::size_t gated() const { return addresses_.size() + networks_.size() + blocks_.size(); }
  // Whether the system now drops a handshake begun from the address.
  bool drops(std::uint32_t address) const;

 private:
  // Of a source gated: until when, and for how long it was held.
  struct Held {
    Clock::time_point until;
    Clock::duration length;
  };
  // Addresses, networks by their address's first three bytes and blocks by its first two, kept apart: sources of two
  // kinds can share a number.
  using Gated = std::map<std::uint32_t, Held>;
  // Whether the source was not gated before.
  static bool gate(Gated& gated, Gated& letGo, std::uint32_t source, Clock::time_point now);
  // Gates a source but where as many are gated as may be and no block can be folded to make room for it.
  bool gateWithRoom(Gated& gated, Gated& letGo, std::uint32_t source, Clock::time_point now);
  // Gates the blocks that hold most of those gated in their place, until there is room: false where none holds enough.
  bool fold(Clock::time_point now);
  bool isInGatedBlock(std::uint32_t network) const {
    return blocks_.contains(network >> 8) && !letThrough_.contains(network);
  }
  // Books the networks vouched for since the last look: whether any was new.
  bool bookVouched(Clock::time_point now);
  // Of the vouched networks of the gated blocks, the latest: whether they changed.
  bool chooseLetThrough();
  void install() const;

  int listening_;
  Clock::time_point windowEnds_{};
  bool wasFilling_ = false;
  // Folding was tried in this window and made no room.
  bool cannotFold_ = false;
  std::unordered_map<std::uint32_t, std::size_t> brought_;  // Of each address, in the window, in shares.
  std::vector<std::uint32_t> vouchedSinceLook_;             // Networks, as they came.
  std::map<std::uint32_t, Clock::time_point> vouched_;      // Networks, until when.
  std::unordered_map<std::uint32_t, std::size_t> vouchedOfBlocks_;
  std::set<std::uint32_t> letThrough_;
  Gated addresses_, networks_, blocks_;
  // Those let go, until their hold has passed again, as they are held longer where they come back meanwhile.
  Gated letGoAddresses_, letGoNetworks_, letGoBlocks_;
};

}  // namespace stockade::server
