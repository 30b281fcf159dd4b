#include "server/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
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
#include <thread>
#include <unordered_map>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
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

// Whether a whole frame has come and waits to be read, by the length that opens it, which counts what follows it.
bool holdsWholeFrame(int descriptor) {
  std::array<std::uint8_t, 4> length{};
  if (::recv(descriptor, length.data(), length.size(), MSG_PEEK | MSG_DONTWAIT) < static_cast<ssize_t>(length.size())) {
    return false;
  }
  int waiting = 0;
  const std::uint64_t frame = length.size() + (std::uint64_t{length[0]} << 24 | std::uint64_t{length[1]} << 16 |
                                               std::uint64_t{length[2]} << 8 | length[3]);
  return ioctl(descriptor, FIONREAD, &waiting) == 0 && static_cast<std::uint64_t>(waiting) >= frame;
}

// Whether the system's queue of the listening socket holds as many connections made and not yet taken as it may, so
// that the handshakes of newcomers are dropped: of a listening socket the system gives the length of its queue and its
// bound where it gives a connection's unacknowledged and selectively acknowledged segments.
bool isListenQueueFull(int listening) {
  tcp_info info{};
  socklen_t size = sizeof info;
  return getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_unacked >= info.tcpi_sacked;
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
      isShortOfRoom_(other.isShortOfRoom_) {}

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
  appendFrame(unsent_, payload);
  ++traffic_.received;
  if (unsent_.size() > kMostUnsent) abandon();
  recount();
}

void Connection::flush() {
  if (unsent_.empty()) return;
  const ssize_t count = ::send(socket_.number(), unsent_.bytes().data(), unsent_.size(), MSG_NOSIGNAL);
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
        wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
        stop(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
        most(std::max<std::size_t>(openFilesAllowed() / kWaitingShareOfDescriptors, 1)),
        heldEvents(epoll_create1(EPOLL_CLOEXEC)),
        mostHeld(openFilesAllowed() / kHeldShareOfDescriptors) {}
  ~Newcomers() {
    if (!thread.joinable()) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stop.number(), &one, sizeof one);
    thread.join();
    closer.join();
  }

  void start() {
    thread = std::thread([this] { run(); });
    closer = std::thread([this] { closeHandedOver(); });
  }

  std::optional<Connection> takeFromSystem();
  bool isResting() const { return Clock::now().time_since_epoch().count() < restsUntil.load(); }
  void restAWhile() { restsUntil = (Clock::now() + kRestWithoutDescriptors).time_since_epoch().count(); }
  // Under the lock.
  void keep(Connection connection);
  void wakeTaker();
  void clearWakeup();
  std::optional<Connection> takeKept();
  // Closes the kept ones whose peers have gone leaving nothing to serve.
  void lookOver();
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
  // Of the thread that takes: one gone, counted at once and closed by the closing thread, so many at a time, unless
  // that has so many still to close, when the taker closes it itself. Closing a connection costs the system more than
  // taking it, and a flood's come as fast as one thread does both.
  void closeGone(Connection gone) {
    noteClosed();
    if (handedOverCount >= most) {
      resetOnClose(gone);
      return;
    }
    toHandOver.push_back(std::move(gone));
    if (toHandOver.size() >= kClosedTogether) handOverCloses();
  }
  void handOverCloses();
  // The closing thread's own work.
  void closeHandedOver();

  void run();
  // Takes what the system holds, until it holds no more or as many are kept as may be; its wait before began then.
  void takeAll(Clock::time_point waitBegan);

  // Of the thread alone: the newcomers that have said nothing, held back while it is busy.
  bool isBusy(Clock::time_point now);
  void hold(Connection connection, Clock::time_point now);
  Connection release(int descriptor);
  // Where as many are held as may be: makes way for a newcomer of that network, closing the longest held of the
  // network that holds most but its own where that holds as many as its own at least, so that one network's crowd
  // takes the places that others' would have; else, as of a crowd of the newcomer's own network, handing on the
  // longest held.
  void makeWayToHold(std::uint32_t network, Clock::time_point now);
  void countHeld(std::uint32_t network, int by);
  // Hands on or closes those held that have said something or whose peers have gone since.
  void serveHeld();
  // Hands on, in their order, those held so long, or one at least where asked, while the taker has room.
  void handOnHeld(Clock::time_point now, bool oneAtLeast = false);
  // Until the first held is to be handed on; -1 where none is held.
  int untilHandOn(Clock::time_point now);
  void keepLocked(Connection connection) {
    const std::lock_guard held(lock);
    ++lockedByThread;
    keep(std::move(connection));
  }

  static constexpr std::size_t kWaitingShareOfDescriptors = 8;
  static constexpr std::size_t kHeldShareOfDescriptors = 4;
  static constexpr std::size_t kClosedTogether = 64;
  static constexpr auto kBusyWindow = std::chrono::milliseconds(100);
  // How often, in newcomers taken, the thread looks whether the system's queue has filled while it took.
  static constexpr std::size_t kLookAtQueueEvery = 64;

  const int listening;
  mutable std::mutex lock;
  std::deque<Connection> kept;
  // As the taker may ask without the lock: how many are kept, and whether one is on its way from the system's queue.
  std::atomic<std::size_t> keptCount = 0;
  std::atomic<bool> isMoving = false;
  std::atomic<bool> isTakerFull = false;
  // Of the steady clock, while no newcomer is taken from the system.
  std::atomic<Clock::rep> restsUntil = Clock::time_point::min().time_since_epoch().count();
  // Kept for the moment the system has no descriptor left, and let go then until the rest is over, so that the work of
  // the shortage, such as saying so, has some to do it with: a pipe takes two, and a checked build probes memory
  // through one of its own, which it cannot make in a process with none to spare. Under a lock of its own, which a
  // take asks for only where the spare is not held.
  std::mutex spareLock;
  std::optional<std::array<Descriptor, 2>> spare;
  std::atomic<bool> hasSpare = false;
  Descriptor wake;  // Readable while any is kept.
  Descriptor stop;
  // No more than the system's queue holds, once it listens.
  std::size_t most;
  // Those held back, by descriptor, each marked so that a word of an earlier one of the same number is told apart, and
  // in the order in which they came, where those handed on or closed since are passed over.
  struct Held {
    std::optional<Connection> connection;
    Clock::time_point since;
    std::uint32_t mark = 0;
    std::uint32_t network = 0;
  };
  // Of those held, how many each network holds, by the network's /24, both ways, and each network's in their order.
  std::unordered_map<std::uint32_t, std::size_t> heldByNetwork;
  std::set<std::pair<std::size_t, std::uint32_t>> networksByHeld;
  std::unordered_map<std::uint32_t, std::deque<std::pair<int, std::uint32_t>>> heldOrderByNetwork;
  Descriptor heldEvents;
  std::size_t mostHeld;
  std::vector<Held> held;
  std::deque<std::pair<int, std::uint32_t>> heldOrder;
  std::atomic<std::size_t> heldCount = 0;  // Written by the thread alone.
  std::uint32_t lastMark = 0;
  Clock::time_point windowBegan;
  std::size_t takenInWindow = 0, takenInWindowBefore = 0;
  // When it last found itself busy, of the steady clock, as the taker may ask.
  std::atomic<Clock::rep> busyAt = Clock::time_point::min().time_since_epoch().count();
  bool seemsBusy() const {
    const Clock::rep at = busyAt.load();
    return at != Clock::time_point::min().time_since_epoch().count() &&
           Clock::now().time_since_epoch().count() - at < Clock::duration(2 * kBusyWindow).count();
  }
  // Counted as `Taken`.
  std::atomic<std::uint64_t> keptInAll = 0, closedAtOnce = 0, whileFull = 0, lockedByThread = 0, heldInAll = 0;
  std::thread thread;
  // Those gone that the taker has yet to hand over, and those handed over to the closing thread, under a lock of their
  // own, with how many, and what wakes that thread.
  std::vector<Connection> toHandOver;
  std::mutex closingLock;
  std::vector<Connection> handedOver;
  std::atomic<std::size_t> handedOverCount = 0;
  Descriptor closeWake{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
  std::thread closer;
};

std::optional<Connection> ListeningSocket::Newcomers::takeFromSystem() {
  if (isResting()) return std::nullopt;
  // Taken back before any newcomer, which could otherwise keep it from coming back for as long as the shortage lasts;
  // where it cannot be, the shortage goes on, and no newcomer is taken.
  if (!hasSpare) {
    const std::lock_guard held(spareLock);
    if (!spare) spare = takeSpare();
    if (!spare) {
      restAWhile();
      return std::nullopt;
    }
    hasSpare = true;
  }
  Descriptor peer(accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!peer) {
    if (isShortOfDescriptors()) {
      // Let go for the rest, so that the work of the shortage, such as saying so and ending the connections that
      // closed, finds descriptors to do it with, and the process does not wait with none to spare.
      const std::lock_guard held(spareLock);
      restAWhile();
      hasSpare = false;
      spare.reset();
      cclog("server: no descriptor is left for a new connection");
    }
    return std::nullopt;
  }
  return Connection(std::move(peer));
}

void ListeningSocket::Newcomers::keep(Connection connection) {
  switchOn(connection.descriptor(), IPPROTO_TCP, TCP_NODELAY);
  if (kept.empty()) wakeTaker();
  kept.push_back(std::move(connection));
  keptCount = kept.size();
  ++keptInAll;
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
  if (kept.empty()) return std::nullopt;
  Connection first = std::move(kept.front());
  kept.pop_front();
  keptCount = kept.size();
  if (kept.empty()) clearWakeup();
  return first;
}

void ListeningSocket::Newcomers::lookOver() {
  std::vector<pollfd> peers;
  peers.reserve(kept.size());
  for (const Connection& connection : kept) peers.push_back({.fd = connection.descriptor(), .events = POLLRDHUP});
  if (::poll(peers.data(), peers.size(), 0) <= 0) return;
  std::deque<Connection> open;
  for (std::size_t index = 0; index < peers.size(); ++index) {
    if ((peers[index].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0 && hasLeftNothingToServe(peers[index].fd)) {
      closeGone(std::move(kept[index]));
    } else {
      open.push_back(std::move(kept[index]));
    }
  }
  // The taker may have been woken by the first: it finds none where none is left.
  const bool wasKept = !kept.empty();
  kept.swap(open);
  keptCount = kept.size();
  if (wasKept && kept.empty()) clearWakeup();
}

bool ListeningSocket::Newcomers::isBusy(Clock::time_point now) {
  if (now - windowBegan >= kBusyWindow) {
    takenInWindowBefore = now - windowBegan < 2 * kBusyWindow ? takenInWindow : 0;
    takenInWindow = 0;
    windowBegan = now;
  }
  const bool isSo = std::max(takenInWindow, takenInWindowBefore) >= kBusyWithNewcomers;
  if (isSo) busyAt = now.time_since_epoch().count();
  return isSo;
}

void ListeningSocket::Newcomers::countHeld(std::uint32_t network, int by) {
  std::size_t& count = heldByNetwork[network];
  networksByHeld.erase({count, network});
  count += by;
  if (count > 0) {
    networksByHeld.insert({count, network});
  } else {
    heldByNetwork.erase(network);
    heldOrderByNetwork.erase(network);
  }
}

void ListeningSocket::Newcomers::makeWayToHold(std::uint32_t network, Clock::time_point now) {
  const auto own = heldByNetwork.find(network);
  const std::size_t ownCount = own == heldByNetwork.end() ? 0 : own->second;
  auto most = networksByHeld.rbegin();
  if (most != networksByHeld.rend() && most->second == network) ++most;
  if (most == networksByHeld.rend() || most->first < ownCount) return handOnHeld(now, true);
  auto& order = heldOrderByNetwork[most->second];
  while (!order.empty()) {
    const auto [descriptor, mark] = order.front();
    order.pop_front();
    if (held[descriptor].mark == mark && held[descriptor].connection) return closeGone(release(descriptor));
  }
}

void ListeningSocket::Newcomers::hold(Connection connection, Clock::time_point now) {
  const int descriptor = connection.descriptor();
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  const std::uint32_t network =
      getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &size) == 0 && peer.sin_family == AF_INET
          ? ntohl(peer.sin_addr.s_addr) & 0xFFFFFF00
          : 0;
  if (heldCount >= mostHeld) makeWayToHold(network, now);
  if (heldCount >= mostHeld) return keepLocked(std::move(connection));
  const std::uint32_t mark = ++lastMark;
  // Told once: a word of it, or its peer's going, hands it on or closes it, and the close takes it out of those
  // watched.
  epoll_event watched{.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT,
                      .data = {.u64 = static_cast<std::uint64_t>(mark) << 32 | static_cast<std::uint32_t>(descriptor)}};
  if (epoll_ctl(heldEvents.number(), EPOLL_CTL_ADD, descriptor, &watched) != 0)
    return keepLocked(std::move(connection));
  if (held.size() <= static_cast<std::size_t>(descriptor)) held.resize(descriptor + 1);
  Held& slot = held[descriptor];
  slot.connection.emplace(std::move(connection));
  slot.since = now;
  slot.mark = mark;
  slot.network = network;
  heldOrder.emplace_back(descriptor, mark);
  countHeld(network, 1);
  // Where a network's order is mostly of those gone since, it is made again of those still held.
  auto& order = heldOrderByNetwork[network];
  order.emplace_back(descriptor, mark);
  if (order.size() > 2 * heldByNetwork[network] + kClosedTogether) {
    std::erase_if(order, [&](const std::pair<int, std::uint32_t>& each) {
      return held[each.first].mark != each.second || !held[each.first].connection;
    });
  }
  ++heldCount;
  ++heldInAll;
}

Connection ListeningSocket::Newcomers::release(int descriptor) {
  // Still watched where nothing was told of it yet; told, it is passed over, as it is no longer held.
  Connection connection = std::move(*held[descriptor].connection);
  held[descriptor].connection.reset();
  --heldCount;
  countHeld(held[descriptor].network, -1);
  return connection;
}

void ListeningSocket::Newcomers::serveHeld() {
  std::array<epoll_event, 256> events;
  const int count = epoll_wait(heldEvents.number(), events.data(), events.size(), 0);
  for (int index = 0; index < count; ++index) {
    const auto descriptor = static_cast<int>(events[index].data.u64 & 0xFFFFFFFF);
    const auto mark = static_cast<std::uint32_t>(events[index].data.u64 >> 32);
    if (static_cast<std::size_t>(descriptor) >= held.size() || held[descriptor].mark != mark ||
        !held[descriptor].connection) {
      continue;
    }
    char first = 0;
    const ssize_t peeked = ::recv(descriptor, &first, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0 && mayTryLater()) {
      epoll_event again{.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT, .data = events[index].data};
      epoll_ctl(heldEvents.number(), EPOLL_CTL_MOD, descriptor, &again);
      continue;
    }
    // Gone having sent nothing, or ended by its peer: closed, which also takes it out of those watched.
    if (peeked <= 0 || (isTakerFull ? hasClosed(descriptor) : hasLeftNothingToServe(descriptor))) {
      closeGone(release(descriptor));
      continue;
    }
    isMoving = true;
    keepLocked(release(descriptor));
    isMoving = false;
  }
}

void ListeningSocket::Newcomers::handOnHeld(Clock::time_point now, bool oneAtLeast) {
  while (!heldOrder.empty() && keptCount < most) {
    const auto [descriptor, mark] = heldOrder.front();
    const Held& first = held[descriptor];
    if (first.mark == mark && first.connection) {
      if (now - first.since < kHoldSilentFor && heldCount <= mostHeld && !oneAtLeast) return;
      oneAtLeast = false;
      isMoving = true;
      keepLocked(release(descriptor));
      isMoving = false;
    }
    heldOrder.pop_front();
  }
}

int ListeningSocket::Newcomers::untilHandOn(Clock::time_point now) {
  while (!heldOrder.empty()) {
    const auto [descriptor, mark] = heldOrder.front();
    if (held[descriptor].mark == mark && held[descriptor].connection) {
      const auto rest = std::chrono::ceil<std::chrono::milliseconds>(held[descriptor].since + kHoldSilentFor - now);
      return static_cast<int>(std::max<std::chrono::milliseconds::rep>(rest.count(), 0));
    }
    heldOrder.pop_front();
  }
  return -1;
}

void ListeningSocket::Newcomers::handOverCloses() {
  if (toHandOver.empty()) return;
  bool wasEmpty = false;
  {
    const std::lock_guard held(closingLock);
    wasEmpty = handedOver.empty();
    for (Connection& gone : toHandOver) handedOver.push_back(std::move(gone));
    handedOverCount = handedOver.size();
  }
  toHandOver.clear();
  if (wasEmpty) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(closeWake.number(), &one, sizeof one);
  }
}

void ListeningSocket::Newcomers::closeHandedOver() {
  pthread_setname_np(pthread_self(), kClosingThreadName);
  std::vector<Connection> closing;
  for (;;) {
    std::array<pollfd, 2> watched{
        {{.fd = stop.number(), .events = POLLIN}, {.fd = closeWake.number(), .events = POLLIN}}};
    ::poll(watched.data(), watched.size(), -1);
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(closeWake.number(), &count, sizeof count);
    for (;;) {
      {
        const std::lock_guard held(closingLock);
        closing.swap(handedOver);
        handedOverCount = 0;
      }
      if (closing.empty()) break;
      for (const Connection& gone : closing) resetOnClose(gone);
      closing.clear();
    }
    // What was handed over before the taker stopped is closed with the rest of what it holds.
    if (watched[0].revents != 0) return;
  }
}

void ListeningSocket::Newcomers::run() {
  // Named, so that its share of the cores, and its waits for one, can be told apart from the loop's.
  pthread_setname_np(pthread_self(), kThreadName);
  for (;;) {
    serveHeld();
    handOnHeld(Clock::now());
    int rest = -1;
    bool isFull = false;
    // Only this thread adds to those kept.
    if (keptCount >= most) {
      const std::lock_guard held(lock);
      lookOver();
      isFull = kept.size() >= most;
    }
    if (isFull) {
      rest = static_cast<int>(kLookOverWaitingEvery.count());
    } else if (isResting()) {
      const auto until = Clock::time_point(Clock::duration(restsUntil.load()));
      rest = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count());
    }
    handOverCloses();
    const auto waitBegan = Clock::now();
    const bool takes = rest < 0;
    if (const int handOn = untilHandOn(waitBegan); handOn >= 0) rest = rest < 0 ? handOn : std::min(rest, handOn);
    std::array<pollfd, 3> watched{{{.fd = stop.number(), .events = POLLIN},
                                   {.fd = takes ? listening : -1, .events = POLLIN},
                                   {.fd = heldEvents.number(), .events = POLLIN}}};
    const int woken = ::poll(watched.data(), watched.size(), rest);
    if (watched[0].revents != 0) return;
    if (isFull && woken == 0) {
      ++whileFull;
      addStep(Step::kListenerFull, Clock::now() - waitBegan);
    }
    if (takes && watched[1].revents != 0) takeAll(waitBegan);
  }
}

void ListeningSocket::Newcomers::takeAll(Clock::time_point waitBegan) {
  const auto began = Clock::now();
  if (isListenQueueFull(listening)) addStep(Step::kListenQueueFullAtWake, began - waitBegan);
  for (std::size_t count = 1;; ++count) {
    if (count % kLookAtQueueEvery == 0 && isListenQueueFull(listening)) {
      addStep(Step::kListenQueueFullWhileTaking, Clock::now() - began);
    }
    // Only this thread adds to those kept.
    if (keptCount >= most) return;
    // A newcomer is in the system's queue, or kept, or on its way between the two, meanwhile marked as moving: so a
    // taker that looks once it is woken never finds none where one came.
    isMoving = true;
    std::optional<Connection> newcomer = takeFromSystem();
    if (!newcomer) {
      isMoving = false;
      return;
    }
    ++takenInWindow;
    const int descriptor = newcomer->descriptor();
    char first = 0;
    const ssize_t peeked = ::recv(descriptor, &first, 1, MSG_PEEK | MSG_DONTWAIT);
    // One that has gone is closed without the lock, which only those kept need.
    if (peeked == 0 || (peeked > 0 && (isTakerFull ? hasClosed(descriptor) : hasLeftNothingToServe(descriptor)))) {
      closeGone(std::move(*newcomer));
    } else if (const auto now = Clock::now(); peeked < 0 && mayTryLater() && isBusy(now) && !hasClosed(descriptor)) {
      hold(std::move(*newcomer), now);
    } else {
      keepLocked(std::move(*newcomer));
    }
    isMoving = false;
  }
}

ListeningSocket::ListeningSocket(int port) : ListeningSocket(port, Holding{}) { listen(); }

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

void ListeningSocket::listen() {
  if (isListening_) return;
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
    // One that the thread has not come to yet, taken without the lock, as the thread takes; not while the thread is
    // busy, as one taken here would pass its holding back of those that have said nothing.
    if (newcomers_->seemsBusy()) return std::nullopt;
    std::optional<Connection> newcomer = newcomers_->takeFromSystem();
    if (newcomer) switchOn(newcomer->descriptor(), IPPROTO_TCP, TCP_NODELAY);
    return newcomer;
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
          .heldSilent = newcomers_->heldInAll,
          .heldNow = newcomers_->heldCount};
}

std::size_t ListeningSocket::mostWaiting() const { return newcomers_->most; }

std::size_t ListeningSocket::mostHeldSilent() const { return newcomers_->mostHeld; }

int ListeningSocket::wakeDescriptor() const { return newcomers_->wake.number(); }

void ListeningSocket::noteFull(bool isFull) { newcomers_->isTakerFull = isFull; }

bool ListeningSocket::mayHaveNewcomers() const {
  // In this order: one that was on its way when the taker's wait ended is kept once it no longer is.
  if (newcomers_->isMoving || newcomers_->keptCount > 0) return true;
  // Or one that the system holds, which the taker may take itself while the thread is not busy.
  tcp_info info{};
  socklen_t size = sizeof info;
  return !newcomers_->seemsBusy() && !newcomers_->isResting() &&
         getsockopt(socket_.number(), IPPROTO_TCP, TCP_INFO, &info, &size) == 0 && info.tcpi_unacked > 0;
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
