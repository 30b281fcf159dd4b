// The server's end of the game connections: loopback sockets that never make their caller wait.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/net/client_socket.h"
#include "platform/net/frames.h"

namespace stockade::server {

// Owns a file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int number = -1) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor();

  int number() const { return number_; }
  explicit operator bool() const { return number_ >= 0; }

 private:
  int number_;
};

// What many connections hold together, kept up to date as each changes, so that nobody walks them all to learn it.
struct HeldBytes {
  std::size_t now = 0;
  std::size_t most = 0;  // At any time since the count began.
};

class Connection {
 public:
  explicit Connection(Descriptor socket) : socket_(std::move(socket)) {}
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&&) = delete;
  ~Connection();

  // From now on what it holds counts in the tally, which outlives it.
  void countIn(HeldBytes& tally);

  // What a read takes from the system at most.
  static constexpr std::size_t kReadPiece = 16 * 1024;

  // The most that a frame may hold, by the packet id that opens it.
  using FrameBound = std::function<std::size_t(std::uint16_t id)>;

  // The next whole payload that has arrived, letting what it holds grow by no more than `room` bytes for it. A frame
  // longer than its bound ends the connection as soon as its length and id have arrived, before the rest is read.
  std::optional<std::vector<std::uint8_t>> receive(std::size_t room, const FrameBound& most = {});
  // How many whole requests have arrived behind the last one received, counted up to `most`.
  std::size_t waiting(std::size_t most) const { return splitter_.wholeFrames(most); }
  // The last `receive` stopped for want of room, with more perhaps waiting.
  bool isShortOfRoom() const { return isShortOfRoom_; }
  void send(std::span<const std::uint8_t> payload);
  // Writes as much as the system takes of what may be written.
  void flush();
  // From now on what is sent is written only once it is let go (`letGo`), as answers that must wait for the disk are.
  void holdUntilLetGo() { letGoUpTo_ = sentSoFar_; }
  // All that was sent before `sentSoFar` was what it is now may be written.
  void letGo(std::uint64_t upTo) { letGoUpTo_ = std::max(letGoUpTo_, upTo); }
  // Bytes sent since the connection began, written or not: a mark for `letGo`.
  std::uint64_t sentSoFar() const { return sentSoFar_; }

  // Nothing more is read, and what was not is let go. What was sent still goes out.
  void end();
  // For one that must let go of all it holds at once.
  void dropUnsent();
  bool isEnding() const { return isEnding_; }
  bool isOver() const { return isEnding_ && unsent_.empty(); }

  bool hasUnsent() const { return !unsent_.empty(); }
  // Of what is unsent, whether any may be written now.
  bool hasWritable() const { return writable() > 0; }
  // A request read whole that the loop keeps aside for it until it can serve it, so many bytes, or none: it counts in
  // what the connection holds, so that the bound on what all hold ends the one that keeps most aside as it ends the
  // one that has read most. Until the connection ends, which lets go of it.
  void keepAside(std::size_t bytes);
  // What it holds of frames that have not all arrived yet, of those not yet sent, and of a request kept aside.
  std::size_t held() const { return splitter_.held() + unsent_.capacity() + aside_; }
  // Of that, what its peer sent: the frames and the request kept aside, not what is still to be sent to it.
  std::size_t heldOfPeers() const { return splitter_.held() + aside_; }
  // Whether any of that is what its peer sent: a frame under way or a request kept aside, not only the room that an
  // idle connection keeps for its next read.
  bool holdsOfPeers() const { return splitter_.pending() > 0 || aside_ > 0; }
  // Whether a request of its peer's waits here: what `holdsOfPeers` tells, or a whole frame that has come to the
  // system and is not read yet. One that holds none has asked for nothing yet.
  bool holdsARequest() const;
  // Of that, the bytes of the frame under way and of the request kept aside themselves, without the room around them.
  std::size_t underWay() const { return splitter_.pending() + aside_; }
  // Of what it holds, what is still to be sent to it.
  std::size_t heldForPeer() const { return unsent_.capacity(); }
  int descriptor() const { return socket_.number(); }
  // How long ago the last of it came, by the system's own count: for one just taken from the listening socket, its
  // handshake, or its first request where that came since. Zero where the system does not tell.
  std::chrono::milliseconds sinceLastCame() const;
  // As the client counts it once everything has arrived.
  ClientSocket::Traffic traffic() const { return traffic_; }
  // Since when what its peer sent has waited to be read, as the reader found it waiting, kept while whole requests
  // are left after a read: what had come by then, read from the system or not, came by then, such as a claim that
  // waited behind a crowd's, and what came after it came as it was read from the system. So a backlog that is kept
  // waiting, such as of heartbeats, dates nothing sent behind it back to when the backlog began.
  void noteWaiting(std::chrono::steady_clock::time_point now);
  // Nothing whole is left after a read: the next that comes waits from when it is found.
  void noteCaughtUp() { waitingSince_.reset(); }
  std::optional<std::chrono::steady_clock::time_point> waitingSince() const { return waitingSince_; }
  // When the last payload received came, by that reckoning.
  std::chrono::steady_clock::time_point lastCameAt() const;

 private:
  std::optional<std::vector<std::uint8_t>> take(std::size_t room, const FrameBound& most);
  void abandon();
  // Brings the tally up to date with what it holds.
  void recount();
  std::size_t writable() const;

  Descriptor socket_;
  HeldBytes* tally_ = nullptr;
  std::size_t counted_ = 0;  // In the tally.
  FrameSplitter splitter_;
  PageBuffer unsent_;
  std::size_t aside_ = 0;
  ClientSocket::Traffic traffic_;
  std::uint64_t fed_ = 0;  // Bytes read from the system.
  // When the last of them were read: no read is made while a whole payload waits here, so each that waits came whole
  // by the last read.
  std::chrono::steady_clock::time_point lastReadAt_;
  std::optional<std::chrono::steady_clock::time_point> waitingSince_;
  std::uint64_t cameBy_ = 0;  // The bytes that had come by then.
  bool isEnding_ = false;
  bool isShortOfRoom_ = false;
  std::uint64_t sentSoFar_ = 0;
  // Of those bytes, those that may be written: all of them, unless it holds them until they are let go.
  std::uint64_t letGoUpTo_ = std::numeric_limits<std::uint64_t>::max();
};

class ListeningSocket {
 public:
  // How long the listener is left alone once the system has no descriptor left for a newcomer: it stays readable
  // then, and a loop that asked it again at once would spin.
  static constexpr std::chrono::milliseconds kRestWithoutDescriptors{100};
  // How many newcomers whose peers have gone a take passes over and closes at most before it hands one on as it is.
  static constexpr std::size_t kMostClosedEachTake = 64;
  // The name of the thread that takes the newcomers, as the system shows it.
  static constexpr const char* kThreadName = "listener";
  // How often the newcomers that wait to be taken are looked over for those whose peers have closed, while there are
  // so many that no more are taken from the system.
  static constexpr std::chrono::milliseconds kLookOverWaitingEvery{10};

  // The requests that open a visit (a login, a registration): their ids, any whole request where none are named, and
  // whether a body of one is whole by its own layout, as the game reads it, any where nothing tells. One of their ids
  // whose body is not, such as the id alone, asks for nothing that the game serves.
  struct Opening {
    std::vector<std::uint16_t> ids;
    std::function<bool(std::uint16_t id, std::span<const std::uint8_t> body)> isWhole;
  };
  // The longest request that may open a visit, as the listener reads it: a player's login is a few hundred bytes.
  static constexpr std::size_t kLongestOpening = 16 * 1024;

  // Port 0 takes a free one. A port that cannot be had is a ScriptError. For `opening`, see `listen`.
  explicit ListeningSocket(int port, Opening opening = {});
  // Holds the port, so that it can be named, but takes no connection until it listens: one that comes before is
  // refused at once, where a listening socket would hold it for as long as its owner is not yet serving.
  static ListeningSocket holding(int port);
  ListeningSocket(ListeningSocket&&) noexcept;
  ListeningSocket& operator=(ListeningSocket&&) = delete;
  ~ListeningSocket();

  // Once it listens, a thread of its own takes the newcomers from the system as they come, whatever their taker is
  // doing, so that a flood does not fill the system's queue and have the handshakes of others dropped, each a
  // second's wait for its retry. Of them it closes at once those whose peers have gone leaving nothing to serve
  // (`hasLeftNothingToServe`), as a flood's do, or that have gone at all while the taker is full, and keeps the rest,
  // in their order, until they are taken. A newcomer whose first request is none of those `opening` a visit whole has
  // asked for nothing yet: it makes way for another as one that sent nothing, counts in full for the gate of its
  // source (see `HandshakeGate`), and, where its peer has closed, is closed at once, as a stranger is served nothing
  // else.
  void listen(Opening opening = {});
  // A visit was opened from the address, such as a login that the game let in: its network is let through the gate's
  // blocks (see `HandshakeGate::vouch`). Any thread may tell it.
  void noteVisitOpened(std::uint32_t address);
  bool isListening() const { return isListening_; }

  // The next newcomer, the longest waiting first, passing over those whose peers have gone since with nothing to serve;
  // absent where nobody waits, and while the listener rests. Where the system has no descriptor left, it says so in
  // the log.
  std::optional<Connection> accept();
  // Whether more newcomers wait to be taken than a quarter of what are kept at most, or the system holds more
  // connections made and not yet taken than a quarter of what it holds at most: past that a flood soon fills it, and
  // the system drops the handshakes of newcomers.
  bool isQueueFillingUp() const;

  int port() const { return port_; }
  int descriptor() const { return socket_.number(); }
  // What to watch for newcomers, beside the listening socket itself: readable while any is kept to be taken.
  int wakeDescriptor() const;
  // That, or -1, which poll passes over, while the listener rests.
  int watched() const;
  // Whether a newcomer may be there to be taken that neither descriptor told of: one on its way from the system's
  // queue to those kept, as the taker's wait ended.
  bool mayHaveNewcomers() const;
  // Whether the taker has no place left: then a newcomer whose peer has closed is closed at once even where it sent
  // something first, as the taker would turn it away.
  void noteFull(bool isFull);

  // What the thread has done since the listener began to listen.
  struct Taken {
    std::uint64_t kept = 0;          // Newcomers kept to be taken.
    std::uint64_t closedAtOnce = 0;  // Whose peers had gone leaving nothing to serve, before the taker took them.
    // Times it found as many waiting as it keeps, with the system's queue less than half full, and stopped taking for
    // a while.
    std::uint64_t whileFull = 0;
    // Times it took the lock that the taker's takes wait for, as it took newcomers from the system: for each that it
    // kept, and not for those that it closed.
    std::uint64_t lockedByThread = 0;
    // With as many kept as it keeps and the system's queue filling: kept ones ended to make way for a newcomer of a
    // network that held fewer, and newcomers ended at once, their network holding as many as any.
    std::uint64_t madeWay = 0;
    std::uint64_t turnedAway = 0;
    // Sources whose handshakes the system was to drop for a while, each time it began: those that brought more
    // newcomers than any player would while the system's queue filled.
    std::uint64_t gated = 0;
  };
  Taken taken() const;
  // The most newcomers that wait to be taken at once, each holding a descriptor: an eighth of those that the process
  // may hold, and no more than the system's own queue holds.
  std::size_t mostWaiting() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Holding {};
  struct Newcomers;
  ListeningSocket(int port, Holding);

  Descriptor socket_;
  int port_;
  bool isListening_ = false;
  std::unique_ptr<Newcomers> newcomers_;
};

// Whether the peer of a connection has closed its end leaving no whole request to be read, so that nothing it sent
// could be served or answered: having sent nothing, a part of a frame, or a frame that no request can be, such as an
// empty one, as a flood of connections may do to pass for a client. One that closed having sent a whole request is left
// for what it asked.
bool hasLeftNothingToServe(int descriptor);

// Raises this process's soft limit of open files to its hard one, as a server of many connections needs; a start
// that leaves the soft limit low otherwise runs out with descriptors to spare.
void raiseDescriptorLimit();
// The soft limit of open files, and the most a size can hold where there is none.
std::size_t openFilesAllowed();

}  // namespace stockade::server
