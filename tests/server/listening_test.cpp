// The game's listener: the port that it holds, where the system runs out of descriptors, and the newcomers that its own
// thread takes while its taker is busy.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "protocol/account/login_packets.h"
#include "server/net/sockets.h"
#include "server/net/step_times.h"
#include "tests/support/server/small_server.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

// Whether a pipe could be opened when each line was logged.
struct SaidLine {
  std::string line;
  bool hadDescriptors = false;
};

// Where the system has no descriptor left for a newcomer, the listener says so with two descriptors free, as the work
// of that moment may need a pipe, and takes them back for the next time; it rests rather than being asked again at
// once, saying so once a rest at most, and takes the newcomer once a descriptor is free. The newcomer comes once the
// descriptors are short, as the listener's own thread would have taken it before.
TEST(ListeningSocket, SaysThatNoDescriptorIsLeftWithSomeToSpareAndTakesTheNewcomerOnceOneIsFree) {
  constexpr rlim_t kDescriptors = 512;
  constexpr int kRests = 3;
  ListeningSocket listening(0);
  std::vector<SaidLine> said;
  const LogSink before = setLogSink([&said](std::string_view line) {
    int ends[2];
    const bool hasPipe = pipe2(ends, O_CLOEXEC) == 0;
    if (hasPipe) {
      close(ends[0]);
      close(ends[1]);
    }
    said.push_back({std::string(line), hasPipe});
  });
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_GT(limit.rlim_cur, kDescriptors);
  const auto shortSince = std::chrono::steady_clock::now();
  {
    const rlimit few{kDescriptors, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<Descriptor> taken;
    for (int copy; (copy = ::dup(STDERR_FILENO)) >= 0;) taken.emplace_back(copy);
    ASSERT_EQ(errno, EMFILE);
    taken.pop_back();
    const Descriptor newcomer = connectToLoopback(listening.port());
    ASSERT_TRUE(newcomer);
    bool hasRested = false;
    for (int turn = 0; turn < kRests * 10; ++turn) {
      EXPECT_FALSE(listening.accept());
      hasRested = hasRested || listening.watched() == -1;
      std::this_thread::sleep_for(ListeningSocket::kRestWithoutDescriptors / 10);
    }
    EXPECT_TRUE(hasRested);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::optional<Connection> came;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !came && std::chrono::steady_clock::now() < end;) {
      if (std::optional<Connection> next = listening.accept()) {
        came.emplace(std::move(*next));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_TRUE(came);
  }
  const auto shortFor = std::chrono::steady_clock::now() - shortSince;
  setLogSink(before);
  ASSERT_GE(said.size(), 1);
  EXPECT_LE(said.size(), shortFor / ListeningSocket::kRestWithoutDescriptors + 1);
  for (const SaidLine& line : said) {
    EXPECT_EQ(line.line, "server: no descriptor is left for a new connection");
    EXPECT_TRUE(line.hadDescriptors);
  }
}

// The ends of a connection, as each side names its own: the client's own address is the server's peer.
std::uint16_t ownPortOf(int descriptor) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

std::uint16_t peerPortOf(int descriptor) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// Connects so many at once without waiting, and closes each as soon as it is made where asked; those still open, in
// the order in which they were begun, and how many were made within the time. From the one address of the tests, or,
// where `isSpread`, each from another network of 512, as no source brings so many that its handshakes are dropped.
struct Knocks {
  std::vector<Descriptor> open;
  int made = 0;
};

Knocks knock(int port, int count, bool closes, std::chrono::steady_clock::duration within, bool isSpread = false) {
  constexpr std::uint32_t kFirstSpread = 0x7F010001;  // 127.1.0.1
  std::vector<Descriptor> waiting;
  for (int index = 0; index < count; ++index) {
    const auto from = static_cast<std::uint32_t>(index % 512) << 8;
    waiting.push_back(isSpread ? connectToLoopback(port, false, kFirstSpread + from) : connectToLoopback(port, false));
  }
  Knocks knocks;
  std::vector<bool> isMade(waiting.size());
  for (const auto end = std::chrono::steady_clock::now() + within;
       knocks.made < count && std::chrono::steady_clock::now() < end;) {
    std::vector<pollfd> asked;
    std::vector<std::size_t> which;
    for (std::size_t index = 0; index < waiting.size(); ++index) {
      if (isMade[index]) continue;
      asked.push_back({.fd = waiting[index].number(), .events = POLLOUT});
      which.push_back(index);
    }
    ::poll(asked.data(), asked.size(), 10);
    for (std::size_t index = 0; index < asked.size(); ++index) {
      if ((asked[index].revents & POLLOUT) == 0) continue;
      // One that was made and then ended with a reset, as a newcomer that the listener turns away, was made too.
      int error = 0;
      socklen_t size = sizeof error;
      if ((asked[index].revents & (POLLERR | POLLHUP)) != 0 &&
          (getsockopt(asked[index].fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != ECONNRESET)) {
        continue;
      }
      isMade[which[index]] = true;
      ++knocks.made;
      if (closes) waiting[which[index]] = Descriptor();
    }
  }
  if (!closes) knocks.open = std::move(waiting);
  return knocks;
}

// A flood of connections that close as soon as they are made, many times what the system's queue holds, from many
// networks, while the
// taker takes nothing, as a loop busy with its players would: the listener's thread takes them as they come, so that
// every one is made at once, and closes those whose peers have closed, where the system would have dropped the
// handshakes of all but the first queueful. The honest newcomer that comes behind them is the first open connection
// that the taker finds, any before it being of the flood, closed. The thread closes the flood's without the lock that
// the taker's takes wait for, taking it only for those that it keeps: where it took it twice for each, the taker's
// waits for it, and the thread's wakes of the taker, cost the thread a fifth of its time beside a flood.
TEST(ListeningSocket, TakesAFloodThatClosesAtOnceAsItComesWhileItsTakerIsBusy) {
  constexpr int kFlood = 2 * SOMAXCONN;
  ListeningSocket listening(0);
  const Knocks flood = knock(listening.port(), kFlood, true, std::chrono::seconds(10), true);
  EXPECT_EQ(flood.made, kFlood);
  const Descriptor honest = connectToLoopback(listening.port());
  ASSERT_TRUE(honest);
  ASSERT_EQ(::send(honest.number(), "x", 1, 0), 1);
  std::optional<Connection> came;
  int closedBefore = 0;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       std::chrono::steady_clock::now() < end;) {
    if (std::optional<Connection> next = listening.accept()) {
      came.emplace(std::move(*next));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (peerPortOf(came->descriptor()) == ownPortOf(honest.number())) break;
    char first = 0;
    EXPECT_EQ(::recv(came->descriptor(), &first, 1, MSG_PEEK | MSG_DONTWAIT), 0);
    ++closedBefore;
    came.reset();
  }
  ASSERT_TRUE(came);
  // The thread may still be closing the last of those it took beside the taker's take of the honest one.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       listening.taken().closedAtOnce + closedBefore < static_cast<std::uint64_t>(kFlood) &&
       std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const ListeningSocket::Taken taken = listening.taken();
  // Those still open as the thread took them while it kept as many as it may and the system's queue filled were ended
  // at once, or made way for another's. No source of the flood brought so many that its handshakes were dropped.
  EXPECT_EQ(taken.closedAtOnce + taken.turnedAway + taken.madeWay + closedBefore, static_cast<std::uint64_t>(kFlood));
  EXPECT_EQ(taken.gated, 0);
  EXPECT_GT(taken.closedAtOnce, 0);
  EXPECT_EQ(taken.lockedByThread, taken.kept + taken.turnedAway);
}

// A peer that closes having sent part of a frame, or a frame that no request can be, such as an empty one, as a flood
// may to pass for a client, has left nothing to serve and is closed before the taker takes it, as one that sent nothing
// is; one that closes having sent a whole request is left for what it asked, and so is one that is still open. Before,
// an empty frame was taken for a whole request.
TEST(ListeningSocket, ClosesUntakenThoseGoneWithPartOfAFrameAndLeavesAWholeRequest) {
  ListeningSocket listening(0);
  const auto sendAndClose = [&](std::vector<std::uint8_t> bytes) {
    const Descriptor peer = connectToLoopback(listening.port());
    ASSERT_EQ(::send(peer.number(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  };
  sendAndClose({0});
  sendAndClose({0, 0, 0, 9, 0x10, 0x01, 1, 2});  // Three bytes short of its length.
  sendAndClose({0, 0, 0, 0});
  sendAndClose({0, 0, 0, 1, 0x10});
  const Descriptor asked = connectToLoopback(listening.port());
  ASSERT_EQ(::send(asked.number(), "\0\0\0\2\x10\x01", 6, 0), 6);
  ::shutdown(asked.number(), SHUT_WR);
  const Descriptor open = connectToLoopback(listening.port());
  std::vector<std::uint16_t> came;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       came.size() < 2 && std::chrono::steady_clock::now() < end;) {
    if (const std::optional<Connection> next = listening.accept()) {
      came.push_back(peerPortOf(next->descriptor()));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Either may come first: the taker may take the open one from the system while the thread looks at the other.
  EXPECT_THAT(came, testing::UnorderedElementsAre(ownPortOf(asked.number()), ownPortOf(open.number())));
  EXPECT_EQ(listening.taken().closedAtOnce, 4);
  EXPECT_FALSE(listening.accept());
}

// A newcomer whose peer has gone having said nothing is closed with a reset, which ends both sides at once; one handed
// to the taker is closed as any connection is, so that what it was sent before its end reaches its peer, and the peer
// sees the end as an end, not as a failure.
TEST(ListeningSocket, ResetsThoseGoneAtOnceAndClosesThoseItHandsOnInOrder) {
  ListeningSocket listening(0);
  const auto lastRead = [](const Descriptor& peer, std::size_t& bytes) {
    std::array<char, 4096> piece{};
    for (;;) {
      pollfd readable{.fd = peer.number(), .events = POLLIN};
      if (::poll(&readable, 1, 5000) != 1) return -2;
      const ssize_t count = ::recv(peer.number(), piece.data(), piece.size(), 0);
      if (count <= 0) return count == 0 ? 0 : errno;
      bytes += static_cast<std::size_t>(count);
    }
  };
  // Gone from its side having said nothing, still reading, as a flood's that only closes its sending side.
  const Descriptor gone = connectToLoopback(listening.port());
  ASSERT_EQ(::shutdown(gone.number(), SHUT_WR), 0);
  // Closed by the thread, or by the take where the thread took it before its end came.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(listening.accept());
  std::size_t goneRead = 0;
  EXPECT_EQ(lastRead(gone, goneRead), ECONNRESET);
  EXPECT_EQ(goneRead, 0);
  EXPECT_EQ(listening.taken().closedAtOnce, 1);

  const Descriptor asked = connectToLoopback(listening.port());
  ASSERT_EQ(::send(asked.number(), "\0\0\0\2\x10\x01", 6, 0), 6);
  std::optional<Connection> came;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       !came && std::chrono::steady_clock::now() < end;) {
    if (std::optional<Connection> next = listening.accept()) {
      came.emplace(std::move(*next));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ASSERT_TRUE(came);
  ASSERT_TRUE(came->receive(64));
  const std::vector<std::uint8_t> answer(1000, 7);
  came->send(answer);
  came->flush();
  EXPECT_FALSE(came->hasUnsent());
  came.reset();
  std::size_t askedRead = 0;
  EXPECT_EQ(lastRead(asked, askedRead), 0);
  EXPECT_EQ(askedRead, 4 + answer.size());
}

// Newcomers that stay open are kept so many at most, the rest left to the system until the taker takes some, and are
// taken in the order in which they came; those whose peers close meanwhile are let go while it is full, making room
// for those behind them. Once the taker says that it is full, one that sent a request and closed is let go too, as the
// taker would turn it away, where one with room may still have its request do something.
TEST(ListeningSocket, KeepsSoManyNewcomersAtMostInTheirOrderAndLetsGoOfThoseThatCloseWhileItIsFull) {
  ListeningSocket listening(0);
  const int most = static_cast<int>(listening.mostWaiting());
  constexpr int kBeyond = 16;
  Knocks knocks = knock(listening.port(), most + kBeyond, false, std::chrono::seconds(10));
  ASSERT_EQ(knocks.made, most + kBeyond);
  const auto waitUntil = [](const auto& isSo) {
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !isSo() && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return isSo();
  };
  ASSERT_TRUE(waitUntil([&] { return listening.taken().whileFull > 0; }));
  EXPECT_EQ(listening.taken().kept, static_cast<std::uint64_t>(most));
  EXPECT_TRUE(listening.isQueueFillingUp());
  listening.noteFull(true);
  {
    const Descriptor said = connectToLoopback(listening.port());
    ASSERT_TRUE(said);
    ASSERT_EQ(::send(said.number(), "x", 1, 0), 1);
  }
  // The first half close: the thread lets them go and takes those that the system held. Those that closed after its
  // last look are found closed by the taker.
  for (int index = 0; index < most / 2; ++index) knocks.open[index] = Descriptor();
  ASSERT_TRUE(waitUntil([&] {
    const ListeningSocket::Taken taken = listening.taken();
    return taken.kept == static_cast<std::uint64_t>(most + kBeyond) && taken.closedAtOnce > 0;
  }));
  int closed = 0;
  for (int index = most / 2; index < most + kBeyond;) {
    const std::optional<Connection> came = listening.accept();
    ASSERT_TRUE(came);
    char first = 0;
    if (::recv(came->descriptor(), &first, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
      ++closed;
      continue;
    }
    EXPECT_EQ(peerPortOf(came->descriptor()), ownPortOf(knocks.open[index++].number()));
  }
  EXPECT_GT(listening.taken().closedAtOnce, 0);
  EXPECT_EQ(listening.taken().closedAtOnce + closed, static_cast<std::uint64_t>(most / 2 + 1));
  EXPECT_FALSE(listening.accept());
}

// What the system's queue of a listening socket holds, and its bound, by its own count.
struct QueueOf {
  std::uint32_t held = 0;
  std::uint32_t most = 0;
};

QueueOf queueOf(const ListeningSocket& listening) {
  tcp_info info{};
  socklen_t size = sizeof info;
  getsockopt(listening.descriptor(), IPPROTO_TCP, TCP_INFO, &info, &size);
  return {info.tcpi_unacked, info.tcpi_sacked};
}

// The listener asks for as long a queue as the system allows, and keeps no more newcomers than that queue holds. While
// it keeps as many as it may and the system's queue holds less than half its bound, it leaves the newcomers there for
// the taker to make room; past that it takes on, so that the system's queue never fills and drops anyone's handshake,
// each a second's wait for its retry: a newcomer of a network that holds two fewer kept than the one that holds most
// is kept, the oldest of that one ended for it, and a newcomer of the network that holds most is ended at once. Before,
// the thread rested while the queue filled, and a newcomer of another network behind a flood of open connections was
// dropped by the system.
TEST(ListeningSocket, NeverLeavesTheSystemsQueueToFillAndMakesWayForANewcomerOfAnotherNetwork) {
  constexpr rlim_t kFewDescriptors = 64;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  std::optional<ListeningSocket> listening;
  {
    // Its bound of kept newcomers is reckoned by the descriptors allowed as it is made.
    const rlimit few{kFewDescriptors, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    listening.emplace(0);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  std::ifstream allowed("/proc/sys/net/core/somaxconn");
  std::uint32_t systemsMost = 0;
  if (allowed >> systemsMost) {
    EXPECT_EQ(queueOf(*listening).most, systemsMost);
  }
  const std::size_t most = listening->mostWaiting();
  ASSERT_EQ(most, kFewDescriptors / 8);
  const std::size_t queue = queueOf(*listening).most;
  ASSERT_LT(most + 2 * queue + 64, limit.rlim_cur / 2) << "too few descriptors to fill the system's queue";
  const auto waitUntil = [](const auto& isSo) {
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !isSo() && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return isSo();
  };
  std::vector<Descriptor> kept;
  for (std::size_t index = 0; index < most; ++index) kept.push_back(connectToLoopback(listening->port()));
  ASSERT_TRUE(waitUntil([&] { return listening->taken().kept == most; }));
  // Of the kept ones' network, a queue and more that stay open, then a newcomer of another network, then half a queue
  // more, so that it is taken while the system's queue is filling.
  std::vector<Descriptor> flood;
  const auto knockOpen = [&](std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) flood.push_back(connectToLoopback(listening->port(), false));
  };
  knockOpen(queue + 16);
  constexpr std::uint32_t kOtherNetwork = 0x7F000501;  // 127.0.5.1
  const Descriptor other = connectToLoopback(listening->port(), false, kOtherNetwork);
  ASSERT_TRUE(other);
  pollfd made{.fd = other.number(), .events = POLLOUT};
  EXPECT_EQ(::poll(&made, 1, 500), 1) << "the newcomer's handshake was dropped";
  knockOpen(queue / 2 + 16);
  ASSERT_TRUE(waitUntil([&] { return listening->taken().madeWay == 1; }));
  EXPECT_EQ(listening->taken().closedAtOnce, 0);
  EXPECT_GE(listening->taken().turnedAway, queue / 2);
  // The first of the flood was turned away, and the first kept made way, each with a reset.
  for (const Descriptor* ended : {&flood.front(), &kept.front()}) {
    pollfd readable{.fd = ended->number(), .events = POLLIN};
    ASSERT_EQ(::poll(&readable, 1, 1000), 1);
    char first = 0;
    EXPECT_EQ(::recv(ended->number(), &first, 1, 0), -1);
    EXPECT_EQ(errno, ECONNRESET);
  }
  // The rest of those kept come in their order, the newcomer behind them.
  for (std::size_t index = 1; index < most; ++index) {
    const std::optional<Connection> came = listening->accept();
    ASSERT_TRUE(came);
    EXPECT_EQ(peerPortOf(came->descriptor()), ownPortOf(kept[index].number()));
  }
  const std::optional<Connection> came = listening->accept();
  ASSERT_TRUE(came);
  EXPECT_EQ(peerPortOf(came->descriptor()), ownPortOf(other.number()));
}

// Where no network holds more of those kept than another, as beside a flood of one connection to each network, a
// newcomer of a network that holds none is kept all the same while the system's queue fills, the oldest kept that has
// asked for nothing making way for it; and once it has asked, it is passed over as later newcomers come, and stays
// kept in its order. Before, every newcomer was ended at once, the player's among them. What the flood's connections
// send first, where it is no login or registration, such as an empty frame or a heartbeat, is asking for nothing:
// before, a whole frame of any kind kept them from making way, and the player was ended in their place. So is a login's
// id alone, which is no login the game could read: before, it sheltered the flood as a player's login would.
TEST(ListeningSocket, MakesWayForANewcomerBesideAFloodOfOneConnectionToEachNetwork) {
  constexpr rlim_t kFewDescriptors = 64;
  struct Shape {
    const char* name;
    std::vector<std::uint8_t> floodSays;  // Each of the oldest kept, as soon as it is made.
  };
  const std::vector<Shape> shapes{
      {"nothing", {}},
      {"an empty frame", {0, 0, 0, 0}},
      {"a heartbeat", {0, 0, 0, 2, C2S_HEART >> 8, C2S_HEART & 0xFF}},
      {"a frame of no length and a login's id", {0, 0, 0, 0, C2S_LOGIN >> 8, C2S_LOGIN & 0xFF}},
      {"a login's id alone", {0, 0, 0, 2, C2S_LOGIN >> 8, C2S_LOGIN & 0xFF}},
  };
  const ListeningSocket::Opening logins{.ids = {C2S_LOGIN},
                                        .isWhole = [](std::uint16_t, std::span<const std::uint8_t> body) {
                                          return decode<LoginRequest>(body).has_value();
                                        }};
  // A whole login: its length, its packet id, then its body.
  std::vector<std::uint8_t> login;
  appendFrame(login, toPayload(encode(LoginRequest{.account = "player", .password = "secret"}), Compression::kNone));
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::optional<ListeningSocket> listening;
    {
      const rlimit few{kFewDescriptors, limit.rlim_max};
      ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
      listening.emplace(0, logins);
      ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    const std::size_t most = listening->mostWaiting();
    const std::size_t queue = queueOf(*listening).most;
    ASSERT_LT(most + 2 * queue + 64, limit.rlim_cur / 2) << "too few descriptors to fill the system's queue";
    constexpr std::uint32_t kFirstNetwork = 0x7F100001;  // 127.16.0.1, each from a /24 of its own.
    std::uint32_t next = 0;
    std::vector<Descriptor> flood;
    const auto knockOpen = [&](std::size_t count, bool isBlocking = false) {
      for (std::size_t index = 0; index < count; ++index) {
        flood.push_back(connectToLoopback(listening->port(), isBlocking, kFirstNetwork + (next++ << 8)));
      }
    };
    knockOpen(most, true);
    for (const Descriptor& each : flood) {
      if (shape.floodSays.empty()) continue;
      ASSERT_EQ(::send(each.number(), shape.floodSays.data(), shape.floodSays.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(shape.floodSays.size()));
    }
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         listening->taken().kept < most && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listening->taken().kept, most);
    knockOpen(queue + 16);
    const Descriptor player = connectToLoopback(listening->port(), false, 0x7F000501);  // 127.0.5.1
    ASSERT_TRUE(player);
    pollfd made{.fd = player.number(), .events = POLLOUT};
    ASSERT_EQ(::poll(&made, 1, 500), 1) << "the player's handshake was dropped";
    ASSERT_EQ(::send(player.number(), login.data(), login.size(), MSG_NOSIGNAL), static_cast<ssize_t>(login.size()));
    knockOpen(queue / 2 + 16);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         listening->taken().madeWay < queue / 2 && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(listening->taken().madeWay, queue / 2);
    EXPECT_EQ(listening->taken().gated, 0);
    // Not ended: a reset would make it readable.
    pollfd ended{.fd = player.number(), .events = POLLIN};
    EXPECT_EQ(::poll(&ended, 1, 200), 0) << "the player was ended";
    bool isKept = false;
    for (std::size_t index = 0; index < most && !isKept; ++index) {
      const std::optional<Connection> came = listening->accept();
      ASSERT_TRUE(came);
      isKept = peerPortOf(came->descriptor()) == ownPortOf(player.number());
    }
    EXPECT_TRUE(isKept);
  }
}

// Whether a handshake begun from the address is answered within the time, by its connection becoming writable: one
// that the system drops is not, until its client tries again a second later.
bool isAnswered(std::uint32_t from, int port, std::chrono::milliseconds within, std::vector<Descriptor>& held) {
  held.push_back(connectToLoopback(port, false, from));
  if (!held.back()) return false;
  pollfd made{.fd = held.back().number(), .events = POLLOUT};
  return ::poll(&made, 1, static_cast<int>(within.count())) == 1;
}

// A source that brings more newcomers than any player would while the system's queue fills has its handshakes dropped
// by the system for a while, before they take a place in that queue: a flood faster than the thread would otherwise
// keep the queue full, and the system would drop anyone's handshake. The source is the address where one address
// brings them, so that a player of its network still comes in, and the network where its addresses bring them
// together, so that many addresses each under the bound do not pass it; a player of that network cannot be told
// apart from it. Once the flood has gone, the source is let go within two seconds, though nothing else comes.
TEST(ListeningSocket, HasTheSystemDropTheHandshakesOfASourceThatFloodsWhileTheQueueFillsAndLetsItGoAfter) {
  constexpr rlim_t kFewDescriptors = 64;
  struct Shape {
    const char* name;
    std::vector<std::uint32_t> flood;  // Its addresses, in turn.
    std::uint32_t player;              // Of another network, or of the flood's.
    bool isPlayerGated;
  };
  const std::vector<Shape> shapes{
      {"one address", {0x7F000701}, 0x7F000702, false},
      {"many addresses of a network", {}, 0x7F000905, false},
      {"many addresses of the player's network", {}, 0x7F0008F0, true},
  };
  // Each under the bound, so many together.
  std::vector<std::uint32_t> ofNetwork;
  for (std::uint32_t host = 1; host <= 200; ++host) ofNetwork.push_back(0x7F000800 + host);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  for (Shape shape : shapes) {
    SCOPED_TRACE(shape.name);
    if (shape.flood.empty()) shape.flood = ofNetwork;
    std::optional<ListeningSocket> listening;
    {
      const rlimit few{kFewDescriptors, limit.rlim_max};
      ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
      listening.emplace(0);
      ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    const std::size_t queue = queueOf(*listening).most;
    ASSERT_LT(listening->mostWaiting() + 2 * queue + 64, limit.rlim_cur / 2) << "too few descriptors";
    // Open connections, which the thread keeps until it keeps as many as it may, and then leaves to the system's
    // queue until that is half full, the taker taking none.
    std::vector<Descriptor> flood;
    for (std::size_t index = 0; flood.size() < queue + 64 && listening->taken().gated == 0; ++index) {
      flood.push_back(connectToLoopback(listening->port(), false, shape.flood[index % shape.flood.size()]));
      if (index % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         listening->taken().gated == 0 && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(listening->taken().gated, 1) << "the flood's source was not gated";
    std::vector<Descriptor> held;
    EXPECT_FALSE(isAnswered(shape.flood.front(), listening->port(), std::chrono::milliseconds(300), held))
        << "a handshake of the flood's source was answered";
    EXPECT_EQ(isAnswered(shape.player, listening->port(), std::chrono::milliseconds(300), held), !shape.isPlayerGated);
    // The flood goes, and nothing comes: the source is let go within twice its first hold.
    flood.clear();
    held.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(isAnswered(shape.flood.front(), listening->port(), std::chrono::milliseconds(300), held))
        << "the source was still gated";
  }
}

// Whether a socket that may share its address, as every server's listener may, can bind the port.
bool mayBeBoundBesides(int port) {
  const Descriptor other(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int on = 1;
  setsockopt(other.number(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  return bind(other.number(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// A port that the system chose is the holder's alone before it listens too: a server that starts again on a port that
// it named could otherwise bind it meanwhile, and the first to listen would serve the other's players. Once closed,
// with its connections lingering, the port can be named again.
TEST(ListeningSocket, HoldsItsPortAloneBeforeItListensAndLeavesItToBeNamedAgain) {
  int port = 0;
  {
    ListeningSocket held = ListeningSocket::holding(0);
    port = held.port();
    EXPECT_FALSE(mayBeBoundBesides(port));
    held.listen();
    EXPECT_FALSE(mayBeBoundBesides(port));
    const Descriptor player = connectToLoopback(port);
    ASSERT_TRUE(player);
    // It may be on its way from the system's queue to those kept as the first take looks.
    std::optional<Connection> taken;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
      if (std::optional<Connection> next = held.accept()) {
        taken.emplace(std::move(*next));
        break;
      }
    }
    ASSERT_TRUE(taken);
    taken.reset();  // Closed by the server first, so that it lingers on the server's side.
  }
  const ListeningSocket again(port);
  EXPECT_EQ(again.port(), port);
}

class FloodedServer : public SmallServerTest {
 protected:
  static constexpr int kPlaces = 8;
  static constexpr std::uint32_t kFlood = 0x7F030000;  // 127.3.0.0/24, then 127.3.1.0/24 and on.

  void SetUp() override { start(kPlaces, 0); }
  // A connection from each of so many networks, left open having sent nothing, from the `host`-th address of each, or
  // where `networks` is 1 from so many addresses of the first.
  std::vector<RawClient> knock(std::uint32_t host, std::uint32_t networks = kPlaces) {
    std::vector<RawClient> knocks;
    for (std::uint32_t each = 0; each < kPlaces; ++each) {
      knocks.push_back(
          RawClient::connecting(server->port(), kFlood + ((each % networks) << 8) + host + each / networks));
    }
    return knocks;
  }
  // The listener's thread takes them from the system as they come; a turn finds them all once it has.
  static void letTheListenerTake() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
};

// A flood that fills the places in the turn that an honest newcomer comes in has it taken on credit, as none of the
// flood's may make way before it has had a turn. Its login comes as the flood's next wave, from other addresses of the
// same networks, takes the first wave's places, so that every connection taken before it is ending: the login still
// gets a place, from a connection that has sent nothing, however late that came, and is answered, where it was ended
// unanswered.
TEST_F(FloodedServer, ALoginTakenOnCreditGetsAPlaceWhereEveryoneTakenBeforeItHasMadeWay) {
  const std::vector<RawClient> first = knock(1);
  RawClient honest = from(kLoopbackHost);
  letTheListenerTake();
  server->poll(1);
  ASSERT_EQ(server->connections(), static_cast<std::size_t>(kPlaces + 1));  // The honest one past the places.
  const std::vector<RawClient> second = knock(2);
  honest.send(LoginRequest{"annabel", "secret"});
  letTheListenerTake();
  server->poll(1);
  EXPECT_EQ(honest.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  EXPECT_LE(server->connections(), static_cast<std::size_t>(kPlaces));
  server->takeRefusals();
}

// A flood of one network that fills the places in the turn that an honest newcomer comes in: none of the flood's may
// make way before it has had a turn, and the honest newcomer, which may take a place of a network that holds so many
// more than its own, waits on credit for one rather than being closed before it has said a word.
TEST_F(FloodedServer, ANewcomerWaitsOnCreditWhereTheNetworkThatHoldsMostCameInTheSameTurn) {
  const std::vector<RawClient> flood = knock(1, 1);
  RawClient honest = from(kLoopbackHost);
  letTheListenerTake();
  server->poll(1);
  honest.send(LoginRequest{"annabel", "secret"});
  EXPECT_EQ(honest.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  EXPECT_LE(server->connections(), static_cast<std::size_t>(kPlaces));
  server->takeRefusals();
}

}  // namespace
}  // namespace stockade::server
