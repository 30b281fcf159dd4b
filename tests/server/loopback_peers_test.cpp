// The process behind a game connection is found once, and then only it is looked into for each upload.
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <array>

#include "server/net/loopback_peers.h"
#include "server/net/sockets.h"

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
  EXPECT_TRUE(holdsClientEnd(*found, uploadEnds));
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

}  // namespace
}  // namespace stockade::server
