// The game's listener where the system runs out of descriptors.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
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

}  // namespace
}  // namespace stockade::server
