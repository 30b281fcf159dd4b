// The process behind a game connection is found once, and then only it is looked into for each upload.
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "server/net/loopback_peers.h"
#include "server/net/sockets.h"
#include "server/net/walked_processes.h"
#include "server/net/whole_looks.h"

namespace stockade::server {
namespace {

// A connection from this process to a listener of its own, with both ends open.
struct Connected {
  Connected() {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listening.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listening.number(), 1), 0);
    EXPECT_EQ(::getsockname(listening.number(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    EXPECT_EQ(::connect(client.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    accepted = Descriptor(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
  }
  LoopbackEnds ends() const { return endsOf(accepted.number()); }

  Descriptor listening{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  Descriptor client{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  Descriptor accepted;
};

TEST(LoopbackPeers, TheClientsProcessIsFoundOnceAndKnowsItsOtherConnections) {
  Connected game, upload, other;
  const LoopbackEnds uploadEnds = upload.ends();
  const std::optional<ClientProcess> found = clientProcessOf(game.ends());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->process, ::getpid());
  // The system's tables, which are read where its diagnostics cannot be asked, name the same socket.
  EXPECT_EQ(clientSocketInTables(game.ends()), found->socket);
  // The connections that it held already are among the sockets that the look found.
  EXPECT_TRUE(found->sockets.contains(clientSocketOf(uploadEnds).value_or(0)));
  EXPECT_TRUE(found->sockets.contains(found->socket));
  // A likely process is looked into alone, and only where it holds nothing is every process walked.
  const std::uint64_t walks = processWalks();
  const std::array<pid_t, 2> likely{::getppid(), ::getpid()};
  EXPECT_EQ(clientProcessOf(upload.ends(), likely).value_or(ClientProcess{}).process, ::getpid());
  EXPECT_EQ(processWalks(), walks);
  EXPECT_EQ(clientProcessOf(upload.ends(), std::span(likely).first(1)).value_or(ClientProcess{}).process, ::getpid());
  EXPECT_EQ(processWalks(), walks + 1);

  upload.client = Descriptor();
  EXPECT_FALSE(holdsClientEnd(*found, uploadEnds));
  // Once the game connection's end has gone, its process is not the owner's any more, whatever else it holds.
  const LoopbackEnds otherEnds = other.ends();
  game.client = Descriptor();
  EXPECT_FALSE(holdsClientEnd(*found, otherEnds));
  EXPECT_FALSE(clientProcessOf(game.ends()));
  EXPECT_FALSE(clientProcessOf({}));
}

// Ended however the test ends, as they hold its output open.
struct Children {
  ~Children() {
    for (const pid_t child : all) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  }
  std::vector<pid_t> all;
};

// The entries that wait together are looked for together: each is found in its own process, and every process is
// walked once for all of them, not once for each, so that a crowd of entries costs one walk however many it is.
TEST(LoopbackPeers, EntriesThatWaitTogetherAreFoundInOneWalk) {
  constexpr int kHolders = 3;
  std::deque<Connected> games;
  Children held;
  std::vector<pid_t>& holders = held.all;
  std::vector<LoopbackEnds> ends;
  for (int each = 0; each < kHolders; ++each) {
    Connected& game = games.emplace_back();
    ends.push_back(game.ends());
    const pid_t holder = ::fork();
    if (holder == 0) {
      ::pause();
      _exit(0);
    }
    holders.push_back(holder);
    game.client = Descriptor();  // Held by that process alone.
  }
  ends.push_back({});  // An entry whose connection has gone.
  const std::uint64_t walks = processWalks();
  const std::vector<ClientSearch> searches = clientProcessesAmongClients(ends);
  EXPECT_EQ(processWalks(), walks + 1);
  ASSERT_EQ(searches.size(), ends.size());
  for (int holder = 0; holder < kHolders; ++holder) {
    ASSERT_TRUE(searches[holder].found) << holder;
    EXPECT_EQ(searches[holder].found->process, holders[holder]);
    EXPECT_EQ(searches[holder].found->socket, searches[holder].socket);
  }
  EXPECT_FALSE(searches.back().socket);
  EXPECT_FALSE(searches.back().found);
}

// A child that holds `held` descriptors at most, the ones named among them, and waits; where it is given a port on
// its pipe, it first connects to it and keeps that connection too.
pid_t heldByAChild(int held, std::initializer_list<int> kept = {}, int pipe = -1) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  for (int number = 3; number < 1024; ++number) {
    if (number != pipe && std::find(kept.begin(), kept.end(), number) == kept.end()) ::close(number);
  }
  const int nothing = ::open("/dev/null", O_RDONLY);
  for (int last = nothing; last >= 0 && last < held - 1;) last = ::dup(nothing);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (pipe >= 0 && ::read(pipe, &address.sin_port, sizeof address.sin_port) == sizeof address.sin_port) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  ::pause();
  _exit(0);
}

// A walk of every process reads afresh only the processes that have run since the last walk read them: a crowd of idle
// processes of a client's size costs a walk what telling how much each ran costs, and a client among them that wakes
// and connects is found all the same, with a process made since.
TEST(LoopbackPeers, AWalkReadsAgainOnlyTheProcessesThatRanSince) {
  constexpr int kIdle = 100;
  constexpr int kHeldByEach = 60;
  Children held;
  std::vector<pid_t>& children = held.all;
  for (int each = 0; each < kIdle; ++each) children.push_back(heldByAChild(kHeldByEach));
  // An entry that no process of a client's size holds, so that each walk goes through every process.
  Connected beyondClients;
  children.push_back(heldByAChild(2 * kMostHeldByAClient, {beyondClients.client.number()}));
  beyondClients.client = Descriptor();
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  const pid_t waking = heldByAChild(kHeldByEach / 2, {}, wake[0]);
  children.push_back(waking);
  ::usleep(100'000);

  // The first walk reads them all, in as many walks as it takes.
  const std::array first{beyondClients.ends()};
  for (ClientSearch search = clientProcessesAmongClients(first).front(); search.isLeftForLater;
       search = clientProcessesAmongClients(first).front()) {
    EXPECT_FALSE(search.found);
  }
  ::usleep(100'000);  // What the walk read of them has stood.
  Connected later;
  children.push_back(heldByAChild(kHeldByEach, {later.client.number()}));
  later.client = Descriptor();
  const in_port_t port = [&] {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(later.listening.number(), reinterpret_cast<sockaddr*>(&address), &length);
    return address.sin_port;
  }();
  ASSERT_EQ(::listen(later.listening.number(), 2), 0);
  ASSERT_EQ(::write(wake[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  const Descriptor woken(::accept4(later.listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
  ASSERT_TRUE(woken);

  const std::uint64_t walks = processWalks();
  // Of its own children alone, as other programs on the machine may run between walks.
  const std::uint64_t read = descriptorsWalkedIn(children);
  const std::array ends{endsOf(woken.number()), later.ends(), beyondClients.ends()};
  const std::vector<ClientSearch> searches = clientProcessesAmongClients(ends);
  EXPECT_EQ(processWalks(), walks + 1);
  // The idle ones alone would be read at kIdle * kHeldByEach.
  EXPECT_LT(descriptorsWalkedIn(children) - read, kIdle * kHeldByEach / 4);
  ASSERT_TRUE(searches[0].found);
  EXPECT_EQ(searches[0].found->process, waking);
  ASSERT_TRUE(searches[1].found);
  EXPECT_EQ(searches[1].found->process, children.back());
  EXPECT_FALSE(searches[2].found);
  EXPECT_THAT(searches[2].larger, ::testing::Contains(children[kIdle]));
  ::close(wake[0]);
  ::close(wake[1]);
}

// A process that ran since a walk read it is read afresh before its reading is trusted again, even where the walk that
// saw it run found its entries elsewhere first and had no need to read it: a later walk that finds it idle since then
// must not take the reading of before its run, which lacks the connection that it made.
TEST(LoopbackPeers, AReadingIsNotTrustedAcrossARunThatAWalkSawButDidNotRead) {
  Children children;
  // No process of a client's size holds it, so that the first walk reads every process.
  Connected beyondClients;
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  // Made before the other, so that a walk comes to it first.
  const pid_t waking = heldByAChild(10, {}, wake[0]);
  children.all.push_back(waking);
  Connected twice;
  Descriptor second(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(::listen(twice.listening.number(), 2), 0);
  const sockaddr_in listened = [&] {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(twice.listening.number(), reinterpret_cast<sockaddr*>(&address), &length);
    return address;
  }();
  ASSERT_EQ(::connect(second.number(), reinterpret_cast<const sockaddr*>(&listened), sizeof listened), 0);
  const Descriptor secondAccepted(::accept4(twice.listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
  const pid_t holding = heldByAChild(10, {twice.client.number(), second.number()});
  children.all.push_back(holding);
  children.all.push_back(heldByAChild(2 * kMostHeldByAClient, {beyondClients.client.number()}));
  ASSERT_LT(waking, holding);
  twice.client = Descriptor();
  second = Descriptor();
  beyondClients.client = Descriptor();
  ::usleep(100'000);
  const std::array first{beyondClients.ends()};
  for (ClientSearch search = clientProcessesAmongClients(first).front(); search.isLeftForLater;
       search = clientProcessesAmongClients(first).front()) {
  }
  ::usleep(100'000);  // What the walk read has stood.

  // It wakes and connects; the next walk sees that it ran, but finds its entry in the other first.
  ASSERT_EQ(::write(wake[1], &listened.sin_port, sizeof listened.sin_port),
            static_cast<ssize_t>(sizeof listened.sin_port));
  const Descriptor woken(::accept4(twice.listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
  ASSERT_TRUE(woken);
  ::usleep(100'000);
  const std::array other{endsOf(secondAccepted.number())};
  const ClientSearch found = clientProcessesAmongClients(other).front();
  ASSERT_TRUE(found.found);
  EXPECT_EQ(found.found->process, holding);
  ::usleep(100'000);  // It has stood idle since.

  const std::array wokenEntry{endsOf(woken.number())};
  const ClientSearch search = clientProcessesAmongClients(wokenEntry).front();
  ASSERT_TRUE(search.found);
  EXPECT_EQ(search.found->process, waking);
  ::close(wake[0]);
  ::close(wake[1]);
}

// How many walks it takes to find the entry's process, each a walk of every process as no likely one is given.
int walksToFind(const LoopbackEnds& ends) {
  const std::array entry{ends};
  for (int walks = 1; walks <= 16; ++walks) {
    const ClientSearch search = clientProcessesAmongClients(entry).front();
    if (search.found || !search.isLeftForLater) return search.found ? walks : -1;
  }
  return -1;
}

// A port to connect to, for a child that waits for one on its pipe.
in_port_t portOf(const Descriptor& listening) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(listening.number(), reinterpret_cast<sockaddr*>(&address), &length);
  return address.sin_port;
}

// Tells a child that waits on its pipe (`wake`, the pipe's end to write) a port of its own to connect to, and takes
// the connection that it makes; none where any step failed.
Descriptor connectionOfWokenChild(int wake) {
  const Descriptor listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (::bind(listening.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening.number(), 1) != 0) {
    return Descriptor();
  }
  const in_port_t port = portOf(listening);
  if (::write(wake, &port, sizeof port) != static_cast<ssize_t>(sizeof port)) return Descriptor();
  return Descriptor(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
}

// Every process of the machine read, as no process of a client's size holds the entry of `beyond`, whose client end
// a larger child holds.
void walkEveryProcess(Children& children) {
  Connected beyond;
  children.all.push_back(heldByAChild(2 * kMostHeldByAClient, {beyond.client.number()}));
  beyond.client = Descriptor();
  ::usleep(50'000);
  ASSERT_EQ(walksToFind(beyond.ends()), -1);
}

// An owner's client begun long before its entry, beside a stream of idle processes of a client's size begun since,
// more than one walk reads afresh: its process is found in the first walk, even where the time at which its
// connection was taken is not told. Read the newest first, the stream would keep it waiting for as many walks as the
// stream takes to read.
TEST(LoopbackPeers, AClientBegunLongBeforeItsEntryIsFoundInTheFirstWalk) {
  constexpr int kStream = 300;
  constexpr int kHeldByEach = 60;
  Children children;
  walkEveryProcess(children);
  Connected owners;
  children.all.push_back(heldByAChild(20, {owners.client.number()}));
  owners.client = Descriptor();
  for (int each = 0; each < kStream; ++each) children.all.push_back(heldByAChild(kHeldByEach));
  ::usleep(100'000);
  LoopbackEnds ends = owners.ends();
  ends.takenAt = {};
  EXPECT_EQ(walksToFind(ends), 1);
}

// A child that holds `held` descriptors and wakes every 10 ms; where it is given a port on its pipe, it connects to it
// and keeps that connection, waking as before.
pid_t wakingChild(int held, int pipe = -1) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  for (int number = 3; number < 1024; ++number) {
    if (number != pipe) ::close(number);
  }
  if (pipe >= 0) ::fcntl(pipe, F_SETFL, O_NONBLOCK);
  const int nothing = ::open("/dev/null", O_RDONLY);
  for (int last = nothing; last >= 0 && last < held - 1;) last = ::dup(nothing);
  for (;;) {
    ::usleep(10'000);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (pipe >= 0 && ::read(pipe, &address.sin_port, sizeof address.sin_port) == sizeof address.sin_port) {
      const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
      ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
  }
}

// The processes that could have made an entry's connection are read first: not those that have stood still since
// before it was taken, nor those begun after, so that its client, which ran to make it, is found in the first walk
// beside more of them than a walk reads afresh, with others that ran, older than it, before it in that walk.
TEST(LoopbackPeers, AWalkReadsFirstTheProcessesThatCouldHaveMadeTheConnection) {
  constexpr int kEach = 100;
  constexpr int kHeldByEach = 60;
  Children children;
  walkEveryProcess(children);
  for (int each = 0; each < kEach; ++each) children.all.push_back(wakingChild(kHeldByEach));
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  children.all.push_back(heldByAChild(20, {}, wake[0]));
  for (int each = 0; each < kEach; ++each) children.all.push_back(heldByAChild(kHeldByEach));
  // A walk that sees how much each has run, and reads the newest alone, where its own entry lies.
  Connected newest;
  children.all.push_back(heldByAChild(20, {newest.client.number()}));
  newest.client = Descriptor();
  ::usleep(50'000);
  LoopbackEnds newestEnds = newest.ends();
  newestEnds.takenAt = {};
  ASSERT_EQ(walksToFind(newestEnds), 1);
  ::usleep(50'000);  // What it saw of the others has stood.

  const Descriptor owners = connectionOfWokenChild(wake[1]);
  ASSERT_TRUE(owners);
  const LoopbackEnds ends = endsOf(owners.number());
  ::usleep(30'000);  // Some of the system's ticks.
  for (int each = 0; each < kEach; ++each) children.all.push_back(heldByAChild(kHeldByEach));
  ::usleep(100'000);
  EXPECT_EQ(walksToFind(ends), 1);
  ::close(wake[0]);
  ::close(wake[1]);
}

// A client that keeps running, as ours does, beside a crowd that wakes as often, more than a walk reads afresh, all
// read before it: read last just before it connects, its process is found in the first walk, looked into first where
// the connection that it made since lies rather than behind every waker's reads. In turns of the longest unread alone,
// it would wait for as many walks as the crowd takes to read.
TEST(LoopbackPeers, AClientThatWakesBesideAWakingCrowdIsFoundInTheFirstWalk) {
  constexpr int kWakers = 300;
  constexpr int kHeldByEach = 60;
  Children children;
  Connected beyond;
  children.all.push_back(heldByAChild(2 * kMostHeldByAClient, {beyond.client.number()}));
  beyond.client = Descriptor();
  for (int each = 0; each < kWakers; ++each) children.all.push_back(wakingChild(kHeldByEach));
  const std::vector<pid_t> wakers = children.all;
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  const pid_t owner = wakingChild(20, wake[0]);
  children.all.push_back(owner);
  ::usleep(50'000);
  // Walks for an entry that none finds, until every waker has been read and the owner's client last of all.
  const std::array none{beyond.ends()};
  const auto walkOnce = [&] { ASSERT_FALSE(clientProcessesAmongClients(none).front().found); };
  const auto isEveryWakerRead = [&] {
    return std::ranges::all_of(wakers, [](pid_t waker) { return descriptorsWalkedIn(std::array{waker}) > 0; });
  };
  for (int walk = 0; walk < 32 && !isEveryWakerRead(); ++walk) walkOnce();
  ASSERT_TRUE(isEveryWakerRead());
  bool isOwnerReadLast = false;
  for (int walk = 0; walk < 32 && !isOwnerReadLast; ++walk) {
    const std::uint64_t before = descriptorsWalkedIn(std::array{owner});
    walkOnce();
    isOwnerReadLast = descriptorsWalkedIn(std::array{owner}) > before;
  }
  ASSERT_TRUE(isOwnerReadLast);

  const Descriptor owners = connectionOfWokenChild(wake[1]);
  ASSERT_TRUE(owners);
  ::usleep(30'000);
  EXPECT_EQ(walksToFind(endsOf(owners.number())), 1);
  ::close(wake[0]);
  ::close(wake[1]);
}

// Of the processes never read, one that walks saw run after the entry's connection was taken goes before an older
// crowd never read that keeps waking and a newer one, begun before the connection and first seen after, that stands
// still, as a client begun a while before its entry runs when it connects. By when they began alone, newest and oldest
// in turn, it would stand behind the smaller of the two crowds twice over.
TEST(LoopbackPeers, OfTheProcessesNeverReadOneThatRanSinceTheConnectionWasTakenGoesFirst) {
  constexpr int kEach = 40;
  Children children;
  for (int each = 0; each < kEach; ++each) children.all.push_back(wakingChild(8));
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  const pid_t client = heldByAChild(8, {}, wake[0]);
  children.all.push_back(client);
  ::usleep(50'000);
  WalkedProcesses walked;
  const WalkedProcesses::IsWanted isNone = [](unsigned long) { return false; };
  for (const pid_t child : children.all) ASSERT_FALSE(walked.standingOf(child, 1, isNone).isStill);
  for (int each = 0; each < kEach; ++each) children.all.push_back(heldByAChild(8));
  ::usleep(50'000);  // Some of the system's ticks.

  const Descriptor connection = connectionOfWokenChild(wake[1]);
  ASSERT_TRUE(connection);
  const LoopbackEnds ends = endsOf(connection.number());
  ::usleep(50'000);
  for (const pid_t child : children.all) ASSERT_FALSE(walked.standingOf(child, 2, isNone).isStill);
  const std::vector<pid_t> order = walked.inTurns(children.all, {ends.takenAt, ends.takenAt});
  const auto at = std::ranges::find(order, client);
  ASSERT_NE(at, order.end());
  EXPECT_LT(at - order.begin(), 2);
  ::close(wake[0]);
  ::close(wake[1]);
}

// A child that holds `held` descriptors and waits for a port on its pipe; given one, it opens a few more files, so that
// its connection lies at none of the numbers where a walk that read it before looks first, connects, and forks a child
// of its own, born holding that connection, which lives as long as it does.
pid_t forkingChild(int held, int pipe) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  for (int number = 3; number < 1024; ++number) {
    if (number != pipe) ::close(number);
  }
  const int nothing = ::open("/dev/null", O_RDONLY);
  for (int last = nothing; last >= 0 && last < held - 1;) last = ::dup(nothing);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (::read(pipe, &address.sin_port, sizeof address.sin_port) == sizeof address.sin_port) {
    for (int file = 0; file < 3; ++file) ::dup(nothing);
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (::fork() == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      for (;;) ::pause();
    }
  }
  for (;;) ::pause();
}

// A connection that a child is born holding, as one forked after its parent made it is, is found in the parent that
// made it, from which the connection's uploads come, though the child, never read and the newest, is read first. Taken
// for the child's, every upload of the parent would be refused at once.
TEST(LoopbackPeers, AConnectionThatAChildIsBornHoldingIsFoundInTheParentThatMadeIt) {
  Children children;
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  const pid_t client = forkingChild(20, wake[0]);
  children.all.push_back(client);
  ::usleep(50'000);
  walkEveryProcess(children);  // The client too, before it connects.

  const Descriptor connection = connectionOfWokenChild(wake[1]);
  ASSERT_TRUE(connection);
  ::usleep(50'000);  // Its child is forked and has run.
  LoopbackEnds ends = endsOf(connection.number());
  ends.takenAt = {};  // So that no walk passes the child by for when it began.
  const std::array entry{ends};
  std::optional<ClientProcess> found;
  for (int walk = 0; walk < 16 && !found; ++walk) {
    const ClientSearch search = clientProcessesAmongClients(entry).front();
    found = search.found;
    if (!search.isLeftForLater) break;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(found->process, client);
  ::close(wake[0]);
  ::close(wake[1]);
}

// A client of more than a client's most that keeps running, beside a crowd that wakes as often, more than a walk reads
// afresh: every walk, finished or not, tells it among the larger processes, for the look that reads those whole, as a
// crowd can keep every walk from finishing. Read afresh in turns with the crowd, it was told only by the walks that
// came to it.
TEST(LoopbackPeers, ALargerClientIsToldByEveryWalkThatACrowdKeepsFromFinishing) {
  constexpr int kWakers = 200;
  constexpr int kHeldByEach = 60;
  Children children;
  for (int each = 0; each < kWakers; ++each) children.all.push_back(wakingChild(kHeldByEach));
  std::array<int, 2> wake{};
  ASSERT_EQ(::pipe(wake.data()), 0);
  const pid_t client = wakingChild(2 * kMostHeldByAClient, wake[0]);
  children.all.push_back(client);
  ::usleep(50'000);
  const Descriptor connection = connectionOfWokenChild(wake[1]);
  ASSERT_TRUE(connection);
  LoopbackEnds ends = endsOf(connection.number());
  ends.takenAt = {};
  const std::array entry{ends};
  // The first walks may not come to the client at all, the more so on a loaded machine; from the first that tells it,
  // every walk left unfinished tells it again.
  int leftForLater = 0, told = 0, walks = 0;
  for (; walks < 32 && leftForLater < 8; ++walks) {
    const ClientSearch search = clientProcessesAmongClients(entry).front();
    ASSERT_FALSE(search.found);
    if (!search.isLeftForLater) continue;
    const bool tells = std::ranges::find(search.larger, client) != search.larger.end();
    if (told == 0 && !tells) continue;
    ++leftForLater;
    told += tells ? 1 : 0;
  }
  ASSERT_GT(told, 0) << "no walk of " << walks << " told the client among the larger processes";
  ASSERT_GE(leftForLater, 4) << "the crowd did not keep the walks from finishing";
  EXPECT_EQ(told, leftForLater);
  ::close(wake[0]);
  ::close(wake[1]);
}

// A process read while it held few descriptors, that holds more than a client since and has made a connection past
// the numbers where a walk looks first, is read in its turn among those that ran since; beside a crowd that was read
// before it and keeps waking, more than a walk reads afresh, the first walk leaves it unread, and the look walks again
// until it is found.
TEST(LoopbackPeers, AGrownClientIsFoundBesideACrowdReadBeforeIt) {
  constexpr int kWakers = 300;
  constexpr int kHeldByEach = 60;
  Children children;
  for (int each = 0; each < kWakers; ++each) children.all.push_back(wakingChild(kHeldByEach));
  ::usleep(50'000);
  walkEveryProcess(children);
  std::vector<Descriptor> grown;
  while (grown.size() < 2 * kMostHeldByAClient) grown.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  Connected game;
  const std::optional<ClientProcess> found = clientProcessOf(game.ends());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->process, ::getpid());
}

// A client can hold as many descriptors as it likes; an upload's check reads a few of its owner's process however many
// that holds, and finds there the owner's own connections, made since or in the place of one that has gone.
TEST(LoopbackPeers, AnUploadIsLookedForAtAFewPlacesHoweverManyDescriptorsItsOwnerHolds) {
  constexpr rlim_t kCrowd = 2000;
  rlimit descriptors{};
  ::getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = std::max(descriptors.rlim_cur, std::min(descriptors.rlim_max, kCrowd + 200));
  ::setrlimit(RLIMIT_NOFILE, &descriptors);
  std::vector<Descriptor> crowd;
  for (rlim_t index = 0; index + 200 < descriptors.rlim_cur && index < kCrowd; ++index) {
    crowd.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  }
  ASSERT_GE(crowd.size(), 1000u);
  Connected game;
  const std::optional<ClientProcess> owner = clientProcessOf(game.ends());
  ASSERT_TRUE(owner);
  constexpr std::uint64_t kMostRead =
      1 + DescriptorPlaces::kMostFree + DescriptorPlaces::kMostSockets + DescriptorPlaces::kMostLatest;
  const auto checked = [&](const LoopbackEnds& upload) {
    const std::uint64_t before = descriptorsChecked();
    const bool held = holdsClientEnd(*owner, upload);
    EXPECT_LE(descriptorsChecked() - before, kMostRead);
    return held;
  };

  // Each held by another process alone, as its own connection.
  for (int upload = 0; upload < 10; ++upload) {
    Connected foreign;
    const LoopbackEnds ends = foreign.ends();
    const pid_t holder = ::fork();
    if (holder == 0) {
      ::pause();
      _exit(0);
    }
    foreign.client = Descriptor();
    EXPECT_FALSE(checked(ends)) << upload;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
  }

  Connected own;
  EXPECT_TRUE(checked(own.ends()));
  crowd.front() = Descriptor();  // An earlier connection goes, and the next takes its place.
  Connected again;
  EXPECT_TRUE(checked(again.ends()));
}

// The first half of an entry's look reads no process of more than a client holds whole, so that a rogue's processes
// of thousands of descriptors cost a client's entry little: one found before is read at its places, where a connection
// that it made since lies, and the rest are told to the second half, which reads them whole.
TEST(LoopbackPeers, TheLookAmongClientsReadsNoProcessOfMoreThanAClientHoldsWhole) {
  std::vector<Descriptor> crowd;
  while (crowd.size() < 4 * kMostHeldByAClient) crowd.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  Connected game;
  const ClientSearch unknown = clientProcessAmongClients(game.ends());
  EXPECT_FALSE(unknown.found);
  EXPECT_THAT(unknown.larger, ::testing::Contains(::getpid()));
  ASSERT_TRUE(unknown.socket);
  const std::optional<ClientProcess> whole = clientProcessAmongLarger(*unknown.socket, unknown.larger);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->process, ::getpid());
  EXPECT_TRUE(whole->isReadWhole);

  Connected since;
  std::array likely{LikelyClient{::getpid(), whole->places}};
  const ClientSearch atPlaces = clientProcessAmongClients(since.ends(), likely);
  ASSERT_TRUE(atPlaces.found);
  EXPECT_EQ(atPlaces.found->process, ::getpid());
  EXPECT_FALSE(atPlaces.found->isReadWhole);
  EXPECT_THAT(atPlaces.found->places.all(), ::testing::Not(::testing::Contains(atPlaces.found->descriptor)));
  // The places that it leaves hold the next connection too.
  likely.front().places = atPlaces.found->places;
  Connected next;
  EXPECT_TRUE(clientProcessAmongClients(next.ends(), likely).found);
  // Past its places it is left to the second half, the likely one first.
  std::vector<Descriptor> past;
  while (past.size() < DescriptorPlaces::kMost) past.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  Connected later;
  const ClientSearch pastPlaces = clientProcessAmongClients(later.ends(), likely);
  EXPECT_FALSE(pastPlaces.found);
  ASSERT_FALSE(pastPlaces.larger.empty());
  EXPECT_EQ(pastPlaces.larger.front(), ::getpid());
}

}  // namespace
}  // namespace stockade::server
