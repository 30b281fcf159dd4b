// A look whole finds every socket that a process holds, whether its descriptors lie packed at the lowest numbers, as a
// client's do, or far apart, and whatever else it holds open beside them.
#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "server/net/loopback_peers.h"
#include "server/net/sockets.h"
#include "server/net/whole_looks.h"

namespace stockade::server {
namespace {

// What a child holds besides its standard three, read-only: so many files open for reading alone and for reading and
// writing, then one socket, at the lowest number free or moved to the one given.
struct Layout {
  const char* name;
  int readOnly = 0;
  int readAndWrite = 0;
  int socketAt = -1;
  int letGoOf = 0;      // Of the read-only files, the latest let go of before the socket is made.
  bool churns = false;  // Lets go of the first read-only file once the socket is made, then opens and closes one there.
};

constexpr int kReportAt = 900;  // Where the child holds its report's pipe, which it closes before it is looked at.

// The child's socket's number in the system and the descriptors that it holds, once it is looked at.
struct Child {
  pid_t process = -1;
  unsigned long socket = 0;
  std::size_t held = 0;
};

[[noreturn]] void holdLayout(const Layout& layout, int report) {
  ::dup2(report, kReportAt);
  ::syscall(SYS_close_range, 0U, static_cast<unsigned>(kReportAt - 1), 0U);
  ::syscall(SYS_close_range, static_cast<unsigned>(kReportAt + 1), ~0U, 0U);
  for (int standard = 0; standard < 3; ++standard) ::open("/dev/null", O_RDONLY);
  for (int file = 0; file < layout.readOnly; ++file) ::open("/dev/null", O_RDONLY);
  for (int file = 0; file < layout.readAndWrite; ++file) ::open("/dev/null", O_RDWR);
  for (int file = 0; file < layout.letGoOf; ++file) ::close(3 + layout.readOnly - 1 - file);
  int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (layout.socketAt >= 0) {
    ::dup2(socket, layout.socketAt);
    ::close(socket);
    socket = layout.socketAt;
  }
  struct stat made {};
  ::fstat(socket, &made);
  const std::array<unsigned long, 2> told{
      made.st_ino, static_cast<unsigned long>(3 + layout.readOnly - layout.letGoOf + layout.readAndWrite + 1)};
  if (layout.churns) ::close(3);
  [[maybe_unused]] const ssize_t written = ::write(kReportAt, told.data(), sizeof told);
  ::close(kReportAt);
  while (layout.churns) ::close(::open("/dev/null", O_RDONLY));
  for (;;) ::pause();
}

Child childHolding(const Layout& layout) {
  std::array<int, 2> report{};
  EXPECT_EQ(::pipe(report.data()), 0);
  Child child{.process = ::fork()};
  if (child.process == 0) holdLayout(layout, report[1]);
  ::close(report[1]);
  std::array<unsigned long, 2> told{};
  EXPECT_EQ(::read(report[0], told.data(), sizeof told), static_cast<ssize_t>(sizeof told));
  char end = 0;
  EXPECT_EQ(::read(report[0], &end, 1), 0);  // The child has let go of the pipe: what it holds is what it keeps.
  ::close(report[0]);
  child.socket = told[0];
  child.held = told[1];
  return child;
}

TEST(WholeLook, FindsTheSocketsOfAProcessHoweverItsDescriptorsLie) {
  const Layout layouts[] = {
      {.name = "packed beside read-only files", .readOnly = 5},
      {.name = "beside files open for reading and writing", .readOnly = 2, .readAndWrite = 3},
      {.name = "where a file was let go of", .readOnly = 6, .letGoOf = 1},
      {.name = "past a few free numbers", .readOnly = 2, .socketAt = 12},
      {.name = "far past the others", .readOnly = 2, .socketAt = 300},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const Child child = childHolding(layout);
    const std::optional<WholeLook> look = lookWholly(child.process);
    ::kill(child.process, SIGKILL);
    ::waitpid(child.process, nullptr, 0);
    ASSERT_TRUE(look);
    EXPECT_THAT(look->sockets, ::testing::ElementsAre(child.socket));
    EXPECT_EQ(look->places.held, child.held);
  }
}

// A process that opens and lets go of a descriptor below its socket all the while, as a client reading a photo to
// upload does, keeps its count as it was while the look reads: the socket, held all the while at the highest number,
// is found in every look all the same.
TEST(WholeLook, FindsTheHighestSocketOfAProcessThatOpensAndClosesBelowIt) {
  const Child child = childHolding({.name = "churning", .readOnly = 4, .churns = true});
  int missed = 0;
  constexpr int kLooks = 10'000;
  for (int look = 0; look < kLooks; ++look) {
    const std::optional<WholeLook> seen = lookWholly(child.process);
    if (!seen || seen->sockets.size() != 1 || !seen->sockets.contains(child.socket)) ++missed;
  }
  ::kill(child.process, SIGKILL);
  ::waitpid(child.process, nullptr, 0);
  EXPECT_EQ(missed, 0) << "of " << kLooks << " looks";
}

// A process that makes one connection after another, each at the lowest number free, finds each at the places that
// its last look whole and the connections taken since leave, however high up the file that it opened last lies: the
// number that takes a free place's room is the next free one, not one past that file.
TEST(WholeLook, EachConnectionThatAProcessMakesInTurnLiesAtItsPlaces) {
  const Descriptor opened(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const Descriptor highUp(::fcntl(opened.number(), F_DUPFD_CLOEXEC, 700));
  ASSERT_TRUE(highUp);
  const std::optional<WholeLook> look = lookWholly(::getpid());
  ASSERT_TRUE(look);
  DescriptorPlaces places = look->places;
  std::vector<Descriptor> made;
  for (std::size_t connection = 0; connection < 2 * DescriptorPlaces::kMost; ++connection) {
    const int number = made.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)).number();
    ASSERT_THAT(places.all(), ::testing::Contains(number)) << "the connection made " << connection + 1 << "th";
    places = placesTaken(places, number);
    EXPECT_THAT(places.all(), ::testing::Contains(highUp.number()));
  }
  EXPECT_EQ(places.held, look->places.held + made.size());
}

// A client opens a few files before it connects, as it does to read the photo that it uploads: more of them than the
// free places of its last look whole puts the connection past those places, where it is found all the same, and a
// socket that another process holds is not.
TEST(WholeLook, AConnectionMadeAfterMoreFilesThanTheFreePlacesIsFoundJustPastThem) {
  const auto socketOf = [](const Descriptor& held) {
    struct stat made {};
    ::fstat(held.number(), &made);
    return static_cast<unsigned long>(made.st_ino);
  };
  const Descriptor game(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const std::optional<WholeLook> look = lookWholly(::getpid());
  ASSERT_TRUE(look);
  ASSERT_LE(look->places.held + DescriptorPlaces::kMostFree + 3, kMostHeldByAClient);
  const ClientProcess client{
      .process = ::getpid(), .socket = socketOf(game), .descriptor = game.number(), .places = look->places};
  std::vector<Descriptor> files;
  for (std::size_t file = 0; file < DescriptorPlaces::kMostFree + 2; ++file) {
    files.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  const Descriptor upload(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_THAT(look->places.all(), ::testing::Not(::testing::Contains(upload.number())));
  EXPECT_EQ(lookAtPlaces(client, socketOf(upload)), AtPlaces::kHeld);
  const Child other = childHolding({.name = "another", .readOnly = 2});
  EXPECT_EQ(lookAtPlaces(client, other.socket), AtPlaces::kElsewhere);
  ::kill(other.process, SIGKILL);
  ::waitpid(other.process, nullptr, 0);
}

// The folders that looks keep open for the next are read afresh at each: a process looked into again after others,
// which has let go of a socket and made another at its number meanwhile, is seen as it is now, and one that has ended
// holds nothing.
TEST(WholeLook, AProcessLookedIntoAgainAfterOthersIsSeenAsItIsNow) {
  const auto socketOf = [](const Descriptor& held) {
    struct stat made {};
    ::fstat(held.number(), &made);
    return static_cast<unsigned long>(made.st_ino);
  };
  Descriptor first(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const unsigned long firstSocket = socketOf(first);
  const std::optional<WholeLook> before = lookWholly(::getpid());
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->sockets.contains(firstSocket));
  std::vector<Child> others;
  for (int other = 0; other < 3; ++other) {
    others.push_back(childHolding({.name = "another", .readOnly = 2}));
    EXPECT_THAT(lookWholly(others.back().process).value_or(WholeLook{}).sockets,
                ::testing::ElementsAre(others.back().socket));
  }
  const int number = first.number();
  first = Descriptor();
  const Descriptor second(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  EXPECT_EQ(second.number(), number);
  const std::optional<WholeLook> after = lookWholly(::getpid());
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->sockets.contains(socketOf(second)));
  EXPECT_FALSE(after->sockets.contains(firstSocket));
  for (const Child& other : others) {
    ::kill(other.process, SIGKILL);
    ::waitpid(other.process, nullptr, 0);
  }
  EXPECT_TRUE(lookWholly(others.front().process).value_or(WholeLook{}).sockets.empty());
}

}  // namespace
}  // namespace stockade::server
