// The game's listener: the port that it holds, and where the system runs out of descriptors.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "server/net/sockets.h"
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
// once, and takes the newcomer once a descriptor is free.
TEST(ListeningSocket, SaysThatNoDescriptorIsLeftWithSomeToSpareAndTakesTheNewcomerOnceOneIsFree) {
  constexpr rlim_t kDescriptors = 512;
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
  const Descriptor newcomer = connectToLoopback(listening.port());
  ASSERT_TRUE(newcomer);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_GT(limit.rlim_cur, kDescriptors);
  {
    const rlimit few{kDescriptors, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<Descriptor> taken;
    for (int copy; (copy = ::dup(newcomer.number())) >= 0;) taken.emplace_back(copy);
    ASSERT_EQ(errno, EMFILE);
    for (int shortage = 0; shortage < 2; ++shortage) {
      EXPECT_FALSE(listening.accept());
      EXPECT_EQ(listening.watched(), -1);
      EXPECT_FALSE(listening.accept());  // Resting, and not said again.
      std::this_thread::sleep_for(ListeningSocket::kRestWithoutDescriptors);
    }
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  std::optional<Connection> taken = listening.accept();
  setLogSink(before);
  EXPECT_TRUE(taken);
  ASSERT_EQ(said.size(), 2);
  for (const SaidLine& line : said) {
    EXPECT_EQ(line.line, "server: no descriptor is left for a new connection");
    EXPECT_TRUE(line.hadDescriptors);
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
    std::optional<Connection> taken = held.accept();
    ASSERT_TRUE(taken);
    taken.reset();  // Closed by the server first, so that it lingers on the server's side.
  }
  const ListeningSocket again(port);
  EXPECT_EQ(again.port(), port);
}

}  // namespace
}  // namespace stockade::server
