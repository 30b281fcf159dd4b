#include "server/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <unordered_map>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "server/net/handshake_gate.h"
#include "server/net/step_times.h"

namespace stockade::server {
namespace {

// A client that lets this much pile up is not reading.
constexpr std::size_t kMostUnsent = 4 * kMaxFramePayload;
// Once a large answer has gone, the room that it took is given back.
constexpr std::size_t kKeptRoom = 64 * 1024;

void switchOn(int socket, int level, int option) {
  const int on = 1;
  setsockopt(socket, level, option, &on, sizeof on);
}

bool mayTryLater() { return errno == EAGAIN || errno == EINTR; }

bool isShortOfDescriptors() { return errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM; }

// Whether the peer of the descriptor has closed its end, whatever it sent before.
bool hasClosed(int descriptor) {
  pollfd peer{.fd = descriptor, .events = POLLRDHUP};
  return ::poll(&peer, 1, 0) == 1 && (peer.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// The length that opens a frame, and the packet id that follows it.
constexpr std::size_t kLengthBytes = 4;
using FrameHead = std::array<std::uint8_t, kLengthBytes + 2>;

// Whether a whole frame has come and waits to be read, by the length that opens it, which counts what follows it: one
// of a length that no frame may have, such as an empty one, asks for nothing, and ends its connection once read.
bool holdsWholeFrame(int descriptor, FrameHead* head = nullptr) {
  FrameHead peeked{};
  if (::recv(descriptor, peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT) < static_cast<ssize_t>(kLengthBytes)) {
    return false;
  }
  if (head) *head = peeked;
  const std::uint32_t length =
      std::uint32_t{peeked[0]} << 24 | std::uint32_t{peeked[1]} << 16 | std::uint32_t{peeked[2]} << 8 | peeked[3];
  if (length < kMinFramePayload || length > kMaxFramePayload) return false;
  int waiting = 0;
  return ioctl(descriptor, FIONREAD, &waiting) == 0 && static_cast<std::uint64_t>(waiting) >= kLengthBytes + length;
}

// Whether the first request that has come opens a visit: a whole frame of one of those named, or of any where none is,
// whose body is whole by its layout. A connection that has sent something else first, such as an empty frame or a
// login's id alone, has asked for nothing that the game serves a stranger.
bool opensAVisit(int descriptor, const ListeningSocket::Opening& opening) {
  FrameHead head{};
  if (!holdsWholeFrame(descriptor, &head)) return false;
  const auto id = static_cast<std::uint16_t>(head[kLengthBytes] << 8 | head[kLengthBytes + 1]);
  if (!opening.ids.empty() && std::ranges::find(opening.ids, id) == opening.ids.end()) return false;
  if (!opening.isWhole) return true;
  const std::uint32_t length =
      std::uint32_t{head[0]} << 24 | std::uint32_t{head[1]} << 16 | std::uint32_t{head[2]} << 8 | head[3];
  if (length > ListeningSocket::kLongestOpening) return false;
  // The listener's thread alone reads them, one at a time.
  static thread_local std::vector<std::uint8_t> frame;
  frame.resize(kLengthBytes + length);
  if (::recv(descriptor, frame.data(), frame.size(), MSG_PEEK | MSG_DONTWAIT) != static_cast<ssize_t>(frame.size())) {
    return false;
  }
  return opening.isWhole(id, std::span(frame).subspan(kLengthBytes + 2));
}

// How full the system's queue of the listening socket is: of a listening socket the system gives the length of its
// queue and its bound where it gives a connection's unacknowledged and selectively acknowledged segments. Where it is
// full, the system drops the handshakes of newcomers; from half full a flood fills the rest in some tens of
// milliseconds.
struct QueueFill {
  std::uint32_t length = 0;
  std::uint32_t most = 0;
  bool isFull() const { return most > 0 && length >= most; }
  bool isHalfFull() const { return most > 0 && length * 2 >= most; }
  bool isQuarterFull() const { return most > 0 && length * 4 >= most; }
};

QueueFill queueFillOf(int listening) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return {};
  return {.length = info.tcpi_unacked, .most = info.tcpi_sacked};
}

// How many that queue holds at most, once it listens; the headers' own bound where the system does not tell.
std::size_t queueBoundOf(int listening) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_sacked == 0) return SOMAXCONN;
  return info.tcpi_sacked;
}

// Absent where the system has none to give.
std::optional<std::array<Descriptor, 2>> takeSpare() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  return std::array{Descriptor(ends[0]), Descriptor(ends[1])};
}

}  // namespace

bool hasLeftNothingToServe(int descriptor) {
  char first = 0;
  const ssize_t peeked = ::recv(descriptor, &first, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked == 0) return true;  // Closed having sent nothing: the cheap case, and a flood's.
  // Once its peer has closed, whatever it sent has come: a request is there only where a whole frame is.
  return peeked > 0 && hasClosed(descriptor) && !holdsWholeFrame(descriptor);
}

Descriptor::~Descriptor() {
  if (number_ >= 0) close(number_);
}

Connection::Connection(Connection&& other) noexcept
    : socket_(std::move(other.socket_)),
      tally_(std::exchange(other.tally_, nullptr)),
      counted_(std::exchange(other.counted_, 0)),
      splitter_(std::move(other.splitter_)),
      unsent_(std::move(other.unsent_)),
      aside_(std::exchange(other.aside_, 0)),
      traffic_(other.traffic_),
      fed_(other.fed_),
      lastReadAt_(other.lastReadAt_),
      waitingSince_(other.waitingSince_),
      cameBy_(other.cameBy_),
      isEnding_(other.isEnding_),
      isShortOfRoom_(other.isShortOfRoom_),
      sentSoFar_(other.sentSoFar_),
      letGoUpTo_(other.letGoUpTo_) {}

Connection::~Connection() {
  if (tally_) tally_->now -= counted_;
}

void Connection::countIn(HeldBytes& tally) {
  if (tally_) tally_->now -= std::exchange(counted_, 0);
  tally_ = &tally;
  recount();
}

void Connection::recount() {
  if (!tally_) return;
  const std::size_t holds = held();
  tally_->now = tally_->now - counted_ + holds;
  tally_->most = std::max(tally_->most, tally_->now);
  counted_ = holds;
}

std::optional<std::vector<std::uint8_t>> Connection::receive(std::size_t room, const FrameBound& most) {
  isShortOfRoom_ = false;
  std::optional<std::vector<std::uint8_t>> payload = take(room, most);
  recount();
  return payload;
}

std::optional<std::vector<std::uint8_t>> Connection::take(std::size_t room, const FrameBound& most) {
  while (!isEnding_) {
    if (const auto head = splitter_.head(); head && most && head->length > most(head->id)) {
      cclog("server: a frame of {} bytes is more than request {:#06x} may hold from this connection now", head->length,
            head->id);
      abandon();
      break;
    }
    if (auto payload = splitter_.next()) {
      ++traffic_.sent;
      return payload;
    }
    if (splitter_.broken()) {
      cclog("server: a frame has an impossible length");
      abandon();
      break;
    }
    // What the splitter grows by to take the piece counts, not only the piece.
    const std::size_t piece = std::min(kReadPiece, splitter_.takes(room));
    if (piece == 0) {
      isShortOfRoom_ = true;
      break;
    }
    std::array<std::uint8_t, kReadPiece> bytes;
    const ssize_t count = recv(socket_.number(), bytes.data(), piece, 0);
    if (count > 0) {
      fed_ += static_cast<std::uint64_t>(count);
      lastReadAt_ = std::chrono::steady_clock::now();
      const std::size_t before = splitter_.held();
      splitter_.feed(std::span(bytes).first(count), room);
      room -= std::min(room, splitter_.held() - before);
    } else if (count < 0 && mayTryLater()) {
      break;
    } else {
      abandon();
    }
  }
  return std::nullopt;
}

void Connection::send(std::span<const std::uint8_t> payload) {
  if (isEnding_) return;
  const std::size_t before = unsent_.size();
  appendFrame(unsent_, payload);
  sentSoFar_ += unsent_.size() - before;
  ++traffic_.received;
  if (unsent_.size() > kMostUnsent) abandon();
  recount();
}

std::size_t Connection::writable() const {
  const std::uint64_t written = sentSoFar_ - unsent_.size();
  return letGoUpTo_ > written ? static_cast<std::size_t>(std::min<std::uint64_t>(unsent_.size(), letGoUpTo_ - written))
                              : 0;
}

void Connection::flush() {
  const std::size_t writing = writable();
  if (writing == 0) return;
  const ssize_t count = ::send(socket_.number(), unsent_.bytes().data(), writing, MSG_NOSIGNAL);
  if (count >= 0) {
    unsent_.dropFront(static_cast<std::size_t>(count));
    if (unsent_.empty() && unsent_.capacity() > kKeptRoom) unsent_ = {};
  } else if (!mayTryLater()) {
    // What the client sent before it went is still to be read.
    unsent_ = {};
  }
  recount();
}

void Connection::noteWaiting(std::chrono::steady_clock::time_point now) {
  if (waitingSince_) return;
  int withSystem = 0;
  if (isEnding_ || ioctl(socket_.number(), FIONREAD, &withSystem) != 0) withSystem = 0;
  waitingSince_ = now;
  cameBy_ = fed_ + static_cast<std::uint64_t>(std::max(withSystem, 0));
}

std::chrono::steady_clock::time_point Connection::lastCameAt() const {
  return waitingSince_ && fed_ - splitter_.pending() <= cameBy_ ? *waitingSince_ : lastReadAt_;
}

bool Connection::holdsARequest() const { return holdsOfPeers() || holdsWholeFrame(socket_.number()); }

void Connection::keepAside(std::size_t bytes) {
  aside_ = isEnding_ ? 0 : bytes;
  recount();
}

void Connection::end() {
  isEnding_ = true;
  splitter_ = {};
  aside_ = 0;
  recount();
}

void Connection::dropUnsent() {
  unsent_ = {};
  recount();
}

void Connection::abandon() {
  unsent_ = {};
  end();
}

// What the listener's thread and its taker share: the newcomers taken from the system and not yet by the taker, and
// what taking one from the system needs, which either may do. Only the kept newcomers are under the lock, and nothing
// that asks the system is done while it is held: the thread takes from the system as fast as a flood comes, and where
// each of its takes held the lock that the taker's takes wait for, waking the one that waited cost the thread a fifth
// of its time, more than what it asked of the system for the take.
struct ListeningSocket::Newcomers {
  explicit Newcomers(int listening)
      : listening(listening),
        spare(takeSpare()),
        hasSpare(spare.has_value()),
        gate(listening),
        wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
        stop(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
        most(std::max<std::size_t>(openFilesAllowed() / kWaitingShareOfDescriptors, 1)) {}
  ~Newcomers() {
    if (!thread.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stop.number(), &one, sizeof one);
    thread.join();
  }

  void start() {
    thread = std::thread([this] { run(); });
  }

  // A newcomer, its address, and the network that it came from, its /24.
  struct Newcomer {
    Connection connection;
    std::uint32_t address = 0;
    std::uint32_t network = 0;
  };
  std::optional<Newcomer> takeFromSystem();
  bool isResting() const { return Clock::now().time_since_epoch().count() < restsUntil.load(); }
  void restAWhile() { restsUntil = (Clock::now() + kRestWithoutDescriptors).time_since_epoch().count(); }
  // Under the lock.
  void keep(Newcomer newcomer);
  void wakeTaker();
  void clearWakeup();
  std::optional<Connection> takeKept();
  // Closes the kept ones whose peers have gone leaving nothing to serve.
  void lookOver();
  // With as many kept as may be, ends the oldest kept of the network that holds most where that holds two more than
  // the newcomer's, as a source holds more than its share of places (see `SharedPlaces`), so that the newcomer is kept;
  // where none holds so many, and the newcomer's holds fewer than another, the oldest kept that has asked for nothing
  // yet: false where there is none, and the newcomer is to be ended instead. Under the lock.
  bool makeWayFor(std::uint32_t network);
  // Counted, not timed: a flood's may come faster than a look at each one's times would let them be taken.
  void noteClosed() {
    ++closedAtOnce;
    addStep(Step::kClosedUntaken, {});
  }
  // Its peer has gone, and nothing is left to say to it: the close is a reset, which ends both sides at once, where
  // an orderly one would have the system see the goodbyes of both through, for each of a flood's connections.
  static void resetOnClose(const Connection& gone) {
    const linger now{.l_onoff = 1, .l_linger = 0};
    setsockopt(gone.descriptor(), SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }

  void run();
  void lookAtGate(Clock::time_point now) {
    {
      const std::lock_guard held(openedLock);
      for (const std::uint32_t address : opened) gate.vouch(address >> 8);
      opened.clear();
    }
    for (std::size_t newly = gate.look(now); newly > 0; --newly) {
      ++gated;
      addStep(Step::kListenerGated, {});
    }
  }
  // Takes what the system holds, until it holds no more or, unless it `makesWay`, as many are kept as may be; its wait
  // before began then.
  void takeAll(Clock::time_point waitBegan, bool makesWay);
  bool waitFor(short events, int milliseconds) const;

  static constexpr std::size_t kWaitingShareOfDescriptors = 8;
  // How many of the oldest kept are looked at for one that has asked for nothing, to make way for a newcomer.
  static constexpr std::size_t kLookedForSilent = 8;
  // How often, in newcomers taken, the thread looks whether the system's queue has filled while it took.
  static constexpr std::size_t kLookAtQueueEvery = 64;
  // How long the thread leaves the system's queue alone while it keeps as many as it may and that queue holds less
  // than half its bound, so that the taker may make room before any newcomer is ended for it.
  static constexpr std::chrono::milliseconds kRestWhileFull{1};

  // Of one network, in the order in which they came, each with its place in the order of all.
  struct Waiting {
    std::uint64_t order = 0;
    Connection connection;
  };
  using OfNetwork = std::deque<Waiting>;
  // Takes a network's kept ones out of the two orders, and puts them back once changed, letting go of a network that
  // holds none. Under the lock.
  void unlist(std::uint32_t network, const OfNetwork& waiting);
  void list(std::uint32_t network, const OfNetwork& waiting);
  template <typename Change>
  void changeKept(std::uint32_t network, Change&& change);

  const int listening;
  // The requests that open a visit, set before the thread starts.
  Opening opening;
  mutable std::mutex lock;
  // Those kept, by network, and each network by the first of it to have come, which is taken first, and by how many it
  // holds, whose oldest makes way first.
  std::unordered_map<std::uint32_t, OfNetwork> kept;
  std::set<std::pair<std::uint64_t, std::uint32_t>> byFirst;
  std::set<std::pair<std::size_t, std::uint32_t>> bySize;
  std::uint64_t nextOrder = 0;
  Clock::time_point nextLookOver;  // The thread's own.
  // As the taker may ask without the lock: how many are kept, and whether one is on its way from the system's queue.
  std::atomic<std::size_t> keptCount = 0;
  std::atomic<bool> isMoving = false;
  std::atomic<bool> isTakerFull = false;
  // Of the steady clock, while no newcomer is taken from the system.
  std::atomic<Clock::rep> restsUntil = Clock::time_point::min().time_since_epoch().count();
  // Kept for the moment the system has no descriptor left, and let go then until the rest is over, so that the work of
  // the shortage, such as saying so, has some to do it with: a pipe takes two, and a checked build probes memory
  // through one of its own, which it cannot make in a process with none to spare. Under a lock of its own, which a
  // take asks for whole only where the spare is not held, and shares while it takes from the system, so that no take
  // meets the descriptors that another's shortage let go of.
  std::shared_mutex spareLock;
  std::optional<std::array<Descriptor, 2>> spare;
  std::atomic<bool> hasSpare = false;
  HandshakeGate gate;  // The thread's own.
  // The addresses from which visits were opened since the thread last looked at the gate, so many at most.
  static constexpr std::size_t kMostOpenedBetweenLooks = 4096;
  std::mutex openedLock;
  std::vector<std::uint32_t> opened;
  Descriptor wake;  // Readable while any is kept.
  Descriptor stop;
  // No more than the system's queue holds, once it listens.
  std::size_t most;
  // Counted as `Taken`.
  std::atomic<std::uint64_t> keptInAll = 0, closedAtOnce = 0, whileFull = 0, lockedByThread = 0, madeWay = 0,
                             turnedAway = 0, gated = 0;
  std::thread thread;
};

std::optional<ListeningSocket::Newcomers::Newcomer> ListeningSocket::Newcomers::takeFromSystem() {
  if (isResting()) return std::nullopt;
  // Taken back before any newcomer, which could otherwise keep it from coming back for as long as the shortage lasts;
  // where it cannot be, the shortage goes on, and no newcomer is taken.
  if (!hasSpare) {
    const std::unique_lock held(spareLock);
    if (!spare) spare = takeSpare();
    if (!spare) {
      restAWhile();
      return std::nullopt;
    }
    hasSpare = true;
  }
  sockaddr_in from{};
  socklen_t size = sizeof from;
  Descriptor peer;
  bool isShort = false;
  {
    const std::shared_lock sharing(spareLock);
    // Let go of by another take's shortage since this one looked: the shortage goes on.
    if (!hasSpare) return std::nullopt;
    peer = Descriptor(accept4(listening, reinterpret_cast<sockaddr*>(&from), &size, SOCK_NONBLOCK | SOCK_CLOEXEC));
    isShort = !peer && isShortOfDescriptors();
  }
  if (!peer) {
    if (isShort) {
      // Let go for the rest, so that the work of the shortage, such as saying so and ending the connections that
      // closed, finds descriptors to do it with, and the process does not wait with none to spare.
      const std::unique_lock held(spareLock);
      restAWhile();
      if (!hasSpare.exchange(false)) return std::nullopt;
      spare.reset();
      cclog("server: no descriptor is left for a new connection");
    }
    return std::nullopt;
  }
  const std::uint32_t address = ntohl(from.sin_addr.s_addr);
  return Newcomer{.connection = Connection(std::move(peer)), .address = address, .network = address >> 8};
}

void ListeningSocket::Newcomers::unlist(std::uint32_t network, const OfNetwork& waiting) {
  if (waiting.empty()) return;
  byFirst.erase({waiting.front().order, network});
  bySize.erase({waiting.size(), network});
}

void ListeningSocket::Newcomers::list(std::uint32_t network, const OfNetwork& waiting) {
  if (waiting.empty()) return;
  byFirst.emplace(waiting.front().order, network);
  bySize.emplace(waiting.size(), network);
}

template <typename Change>
void ListeningSocket::Newcomers::changeKept(std::uint32_t network, Change&& change) {
  const auto found = kept.try_emplace(network).first;
  unlist(network, found->second);
  change(found->second);
  list(network, found->second);
  if (found->second.empty()) kept.erase(found);
}

void ListeningSocket::Newcomers::keep(Newcomer newcomer) {
  switchOn(newcomer.connection.descriptor(), IPPROTO_TCP, TCP_NODELAY);
  if (keptCount == 0) wakeTaker();
  changeKept(newcomer.network, [&](OfNetwork& waiting) {
    waiting.push_back({.order = nextOrder++, .connection = std::move(newcomer.connection)});
  });
  ++keptCount;
  ++keptInAll;
}

bool ListeningSocket::Newcomers::makeWayFor(std::uint32_t network) {
  if (bySize.empty()) return false;
  const auto [most, holder] = *bySize.rbegin();
  const auto own = kept.find(network);
  const std::size_t owns = own == kept.end() ? 0 : own->second.size();
  std::optional<std::uint32_t> making = holder;
  if (most < owns + 2) {
    // No network holds more than its share, as where a flood comes one connection to a network: for a newcomer of a
    // network that holds fewer than another, the oldest kept that has asked for nothing makes way, of the first few in
    // the order of all, where a player's request would have come within moments of its connection.
    if (owns >= most) return false;
    making.reset();
    std::size_t looked = 0;
    for (auto first = byFirst.begin(); first != byFirst.end() && looked < kLookedForSilent; ++first, ++looked) {
      if (!opensAVisit(kept.at(first->second).front().connection.descriptor(), opening)) {
        making = first->second;
        break;
      }
    }
    if (!making) return false;
  }
  changeKept(*making, [&](OfNetwork& waiting) {
    resetOnClose(waiting.front().connection);
    waiting.pop_front();
  });
  --keptCount;
  ++madeWay;
  addStep(Step::kListenerMadeWay, {});
  return true;
}

void ListeningSocket::Newcomers::wakeTaker() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake.number(), &one, sizeof one);
}

void ListeningSocket::Newcomers::clearWakeup() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(wake.number(), &count, sizeof count);
}

std::optional<Connection> ListeningSocket::Newcomers::takeKept() {
  if (byFirst.empty()) return std::nullopt;
  std::optional<Connection> first;
  changeKept(byFirst.begin()->second, [&](OfNetwork& waiting) {
    first.emplace(std::move(waiting.front().connection));
    waiting.pop_front();
  });
  if (--keptCount == 0) clearWakeup();
  return first;
}

void ListeningSocket::Newcomers::lookOver() {
  std::vector<pollfd> peers;
  peers.reserve(keptCount);
  for (const auto& [network, waiting] : kept) {
    for (const Waiting& each : waiting) peers.push_back({.fd = each.connection.descriptor(), .events = POLLRDHUP});
  }
  if (::poll(peers.data(), peers.size(), 0) <= 0) return;
  // In the order in which they were asked of the system, network by network, before any network is let go of.
  std::vector<int> closing;
  std::vector<std::uint32_t> withClosing;
  for (std::size_t index = 0; const auto& [network, waiting] : kept) {
    const std::size_t before = closing.size();
    for (std::size_t end = index + waiting.size(); index < end; ++index) {
      if ((peers[index].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) closing.push_back(peers[index].fd);
    }
    if (closing.size() > before) withClosing.push_back(network);
  }
  std::ranges::sort(closing);
  const bool wasKept = keptCount > 0;
  for (const std::uint32_t network : withClosing) {
    changeKept(network, [&](OfNetwork& waiting) {
      OfNetwork open;
      for (Waiting& each : waiting) {
        const int descriptor = each.connection.descriptor();
        if (std::ranges::binary_search(closing, descriptor) &&
            (hasLeftNothingToServe(descriptor) || !opensAVisit(descriptor, opening))) {
          resetOnClose(each.connection);
          noteClosed();
          --keptCount;
        } else {
          open.push_back(std::move(each));
        }
      }
      waiting.swap(open);
    });
  }
  // The taker may have been woken by the first: it finds none where none is left.
  if (wasKept && keptCount == 0) clearWakeup();
}

bool ListeningSocket::Newcomers::waitFor(short events, int milliseconds) const {
  std::array<pollfd, 2> watched{{{.fd = stop.number(), .events = POLLIN}, {.fd = listening, .events = events}}};
  ::poll(watched.data(), events == 0 ? 1 : 2, milliseconds);
  return watched[0].revents == 0;
}

void ListeningSocket::Newcomers::run() {
  // Named, so that its share of the cores, and its waits for one, can be told apart from the loop's.
  pthread_setname_np(pthread_self(), kThreadName);
  for (;;) {
    lookAtGate(Clock::now());
    int rest = -1;
    bool isFull = false;
    bool makesWay = false;
    // Only this thread adds to those kept.
    if (keptCount >= most) {
      if (const auto now = Clock::now(); now >= nextLookOver) {
        const std::lock_guard held(lock);
        lookOver();
        nextLookOver = now + kLookOverWaitingEvery;
      }
      // Where the system's queue is filling, the thread takes on, ending the newcomers of the networks that hold most:
      // a rest would leave it to the system, which drops the handshakes of anyone once it is full, each a second's wait
      // for the retry.
      if (keptCount >= most) {
        const QueueFill fill = queueFillOf(listening);
        if (fill.isQuarterFull()) gate.noteFilling();
        makesWay = fill.isHalfFull();
        isFull = !makesWay;
      }
    }
    if (isFull) {
      ++whileFull;
      rest = static_cast<int>(kRestWhileFull.count());
    } else if (isResting()) {
      const auto until = Clock::time_point(Clock::duration(restsUntil.load()));
      rest = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count());
    }
    const auto waitBegan = Clock::now();
    // While any source is gated the thread wakes in time to let it go, though nothing else comes.
    const int toGate = gate.millisecondsToLook(waitBegan);
    if (!waitFor(rest < 0 ? POLLIN : 0, toGate < 0 ? rest : rest < 0 ? toGate : std::min(rest, toGate))) return;
    if (isFull) addStep(Step::kListenerFull, Clock::now() - waitBegan);
    if (rest < 0) takeAll(waitBegan, makesWay);
  }
}

void ListeningSocket::Newcomers::takeAll(Clock::time_point waitBegan, bool makesWay) {
  const auto began = Clock::now();
  const QueueFill atWake = queueFillOf(listening);
  if (atWake.isQuarterFull()) gate.noteFilling();
  if (atWake.isFull()) addStep(Step::kListenQueueFullAtWake, began - waitBegan);
  for (std::size_t count = 1;; ++count) {
    if (count % kLookAtQueueEvery == 0) {
      const QueueFill fill = queueFillOf(listening);
      const auto now = Clock::now();
      if (fill.isQuarterFull()) gate.noteFilling();
      if (fill.isFull()) addStep(Step::kListenQueueFullWhileTaking, now - began);
      lookAtGate(now);
    }
    // Only this thread adds to those kept.
    if (keptCount >= most && !makesWay) return;
    // A newcomer is in the system's queue, which the taker watches too, or kept, or on its way between the two,
    // meanwhile marked as moving: so a taker that looks once it is woken never finds none where one came.
    isMoving = true;
    std::optional<Newcomer> newcomer = takeFromSystem();
    if (!newcomer) {
      isMoving = false;
      return;
    }
    const int descriptor = newcomer->connection.descriptor();
    // One that has gone is closed without the lock, which only those kept need; so is one that has gone having sent
    // anything but a whole request that opens a visit, as nothing else is served a stranger.
    const bool opens = opensAVisit(descriptor, opening);
    if (isTakerFull || !opens ? hasClosed(descriptor) : hasLeftNothingToServe(descriptor)) {
      gate.count(newcomer->address, false);
      resetOnClose(newcomer->connection);
      noteClosed();
      newcomer.reset();
    } else {
      gate.count(newcomer->address, opens);
      const std::lock_guard held(lock);
      ++lockedByThread;
      if (keptCount < most || makeWayFor(newcomer->network)) {
        keep(std::move(*newcomer));
      } else {
        resetOnClose(newcomer->connection);
        ++turnedAway;
        addStep(Step::kListenerTurnedAway, {});
        newcomer.reset();
      }
    }
    isMoving = false;
  }
}

ListeningSocket::ListeningSocket(int port, Opening opening) : ListeningSocket(port, Holding{}) {
  listen(std::move(opening));
}

ListeningSocket ListeningSocket::holding(int port) { return ListeningSocket(port, Holding{}); }

ListeningSocket::ListeningSocket(int port, Holding)
    : socket_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
      newcomers_(std::make_unique<Newcomers>(socket_.number())) {
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  // A port named again, as when the server starts again, may still hold the last run's closed connections. A port of
  // the system's choosing holds none, and is bound alone until it listens: another socket that may share an address
  // could otherwise bind it while it only holds it, and the first of the two to listen would take the other's players.
  if (port != 0) switchOn(socket_.number(), SOL_SOCKET, SO_REUSEADDR);
  if (bind(socket_.number(), generic, size) != 0 || getsockname(socket_.number(), generic, &size) != 0) {
    fail("cannot listen on port {}: {}", port, std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
}

ListeningSocket::ListeningSocket(ListeningSocket&&) noexcept = default;
// The thread is stopped before the socket that it takes from is closed.
ListeningSocket::~ListeningSocket() { newcomers_.reset(); }

void ListeningSocket::listen(Opening opening) {
  if (isListening_) return;
  newcomers_->opening = std::move(opening);
  // So that the server can start again on this port while the connections that it closes linger.
  switchOn(socket_.number(), SOL_SOCKET, SO_REUSEADDR);
  // As many as the system lets a queue hold, which it cuts any larger length down to: where it allows more than the
  // headers' own bound, a flood then fills it that much later, and the newcomers beside it are dropped that much less.
  if (::listen(socket_.number(), std::numeric_limits<int>::max()) != 0) {
    fail("cannot listen on port {}: {}", port_, std::strerror(errno));
  }
  isListening_ = true;
  newcomers_->most = std::min(newcomers_->most, queueBoundOf(socket_.number()));  // Before the thread reads it.
  newcomers_->start();
}

std::optional<Connection> ListeningSocket::accept() {
  const auto next = [&]() -> std::optional<Connection> {
    {
      const std::lock_guard held(newcomers_->lock);
      if (std::optional<Connection> kept = newcomers_->takeKept()) return kept;
    }
    // One that the thread has not come to yet, taken without the lock, as the thread takes.
    std::optional<Newcomers::Newcomer> newcomer = newcomers_->takeFromSystem();
    if (!newcomer) return std::nullopt;
    switchOn(newcomer->connection.descriptor(), IPPROTO_TCP, TCP_NODELAY);
    return std::move(newcomer->connection);
  };
  // Those whose peers have gone leaving nothing to serve, since they were kept or before the thread came to them, are
  // closed here before the taker looks at where each came from, so many at most: a flood comes as fast as they are
  // closed, and the taker bounds the time that it spends on newcomers by those that it is handed.
  for (std::size_t closed = 0;; ++closed) {
    std::optional<Connection> newcomer = next();
    if (!newcomer || closed == kMostClosedEachTake || !hasLeftNothingToServe(newcomer->descriptor())) return newcomer;
    Newcomers::resetOnClose(*newcomer);
    newcomers_->noteClosed();
  }
}

bool ListeningSocket::isQueueFillingUp() const {
  if (newcomers_->keptCount > newcomers_->most / 4) return true;
  // Of a listening socket the system gives the length of its queue and its bound where it gives a connection's
  // unacknowledged and selectively acknowledged segments.
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(socket_.number(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
  return info.tcpi_unacked > info.tcpi_sacked / 4;
}

ListeningSocket::Taken ListeningSocket::taken() const {
  return {.kept = newcomers_->keptInAll,
          .closedAtOnce = newcomers_->closedAtOnce,
          .whileFull = newcomers_->whileFull,
          .lockedByThread = newcomers_->lockedByThread,
          .madeWay = newcomers_->madeWay,
          .turnedAway = newcomers_->turnedAway,
          .gated = newcomers_->gated};
}

void ListeningSocket::noteVisitOpened(std::uint32_t address) {
  const std::lock_guard held(newcomers_->openedLock);
  if (newcomers_->opened.size() < Newcomers::kMostOpenedBetweenLooks) newcomers_->opened.push_back(address);
}

std::size_t ListeningSocket::mostWaiting() const { return newcomers_->most; }

int ListeningSocket::wakeDescriptor() const { return newcomers_->wake.number(); }

void ListeningSocket::noteFull(bool isFull) { newcomers_->isTakerFull = isFull; }

bool ListeningSocket::mayHaveNewcomers() const {
  // In this order: one that was on its way when the taker's wait ended is kept once it no longer is.
  return newcomers_->isMoving || newcomers_->keptCount > 0;
}

std::chrono::milliseconds Connection::sinceLastCame() const {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(socket_.number(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return {};
  return std::chrono::milliseconds(info.tcpi_last_data_recv);
}

int ListeningSocket::watched() const {
  return newcomers_->keptCount == 0 && newcomers_->isResting() ? -1 : newcomers_->wake.number();
}

void raiseDescriptorLimit() {
  rlimit descriptors{};
  if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == descriptors.rlim_max) return;
  descriptors.rlim_cur = descriptors.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &descriptors) != 0) {
    cclog("server: cannot raise the limit of open files: {}", std::strerror(errno));
  }
}

std::size_t openFilesAllowed() {
  rlimit descriptors{};
  if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<std::size_t>::max();
  }
  return descriptors.rlim_cur;
}

}  // namespace stockade::server
