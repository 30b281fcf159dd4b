// The faults that tests turn on the line wrap the loop: what they hold waits with them, in the order in which it was
// read, and reaches the loop once the line goes on.
#include "server/loop/faults.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "protocol/account/login_packets.h"
#include "server/local_server.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

std::string nameOf(PacketId id) {
  switch (id) {
    case C2S_LOGIN:
      return "login";
    case C2S_GET_ROLE:
      return "role";
    case C2S_ENTER:
      return "enter";
    case C2S_HEART:
      return "heart";
    case S2C_LOGIN:
      return "login reply";
    case S2C_QUEUE_REDAY:
      return "queue ready";
    default:
      return fmt::format("{:#06x}", static_cast<int>(id));
  }
}

// A loop that only tells what reached it.
struct Told final : Line {
  void readAll() override { calls.push_back("read all"); }
  void take(ClientId client, const Packet& request) override {
    calls.push_back(fmt::format("take {} {}", client, nameOf(request.id)));
    if (onTake) onTake(client);
  }
  void answer(ClientId client, const Packet& packet) override {
    calls.push_back(fmt::format("answer {} {}", client, nameOf(packet.id)));
  }
  void sent(ClientId client) override { calls.push_back(fmt::format("sent {}", client)); }
  void cut(ClientId client) override { calls.push_back(fmt::format("cut {}", client)); }
  void takeFights() override { calls.push_back("fights"); }
  void tick() override { calls.push_back("tick"); }

  std::vector<std::string> take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  std::function<void(ClientId)> onTake;  // Called for each request taken.
};

Packet request(PacketId id) { return Packet{id, {}}; }

// Both ways: the connection of the last of so many packets is cut, and the request read as it is cut is served still.
TEST(Faults, CountEveryPacketAndCutTheConnectionOfTheLastOfSoMany) {
  Told loop;
  Faults faults(loop);
  faults.take(1, request(C2S_LOGIN));
  faults.cutAfter(2);
  faults.sent(1);
  faults.take(2, request(C2S_ENTER));
  faults.take(2, request(C2S_HEART));
  EXPECT_THAT(loop.take(), ElementsAre("take 1 login", "sent 1", "cut 2", "take 2 enter", "take 2 heart"));
  EXPECT_EQ(faults.passed(), 4);
}

// A stall holds the request that it begins with and all after it, of every connection, and nothing of the world's
// own work is done meanwhile; once it ends, the held ones are served in the order read before anything new is read.
// What was read is listed as it was read, held or not.
TEST(Faults, AStallHoldsFromItsRequestOnAndServesInTheOrderReadOnceItEnds) {
  Told loop;
  Faults faults(loop);
  faults.stall(C2S_ENTER);
  faults.take(1, request(C2S_LOGIN));
  faults.take(1, request(C2S_ENTER));
  faults.take(2, request(C2S_LOGIN));
  faults.take(1, request(C2S_HEART));
  faults.tick();
  faults.takeFights();
  faults.readAll();
  EXPECT_THAT(loop.take(), ElementsAre("take 1 login", "fights", "read all"));
  EXPECT_THAT(faults.takeRequests(), ElementsAre(C2S_LOGIN, C2S_ENTER, C2S_LOGIN, C2S_HEART));

  faults.resume();
  faults.readAll();
  faults.tick();
  EXPECT_THAT(loop.take(), ElementsAre("take 1 enter", "take 2 login", "take 1 heart", "read all", "tick"));
  EXPECT_EQ(faults.passed(), 4);
  EXPECT_THAT(faults.takeRequests(), IsEmpty());
}

// The packet that a stall comes after is served, as it was read before; so are the answers that pass it. A stall that
// comes back while the held ones are served keeps the rest, and nothing new overtakes them.
TEST(Faults, AStallAfterSoManyPacketsHoldsWhatComesAfterAndComesBackMidway) {
  Told loop;
  Faults faults(loop);
  faults.stallAfter(1);
  faults.take(1, request(C2S_LOGIN));
  faults.take(1, request(C2S_GET_ROLE));
  faults.take(1, request(C2S_ENTER));
  faults.take(2, request(C2S_LOGIN));
  EXPECT_THAT(loop.take(), ElementsAre("take 1 login"));

  faults.resume();
  faults.stallAfter(2);  // The answers to the first two that go on.
  loop.onTake = [&](Line::ClientId client) { faults.sent(client); };
  faults.readAll();
  EXPECT_THAT(loop.take(), ElementsAre("take 1 role", "sent 1", "take 1 enter", "sent 1", "read all"));
  loop.onTake = {};
  faults.take(2, request(C2S_HEART));
  faults.resume();
  faults.readAll();
  EXPECT_THAT(loop.take(), ElementsAre("take 2 login", "take 2 heart", "read all"));
}

// While logins are queued, each is answered that it waits, also one that a stall held, and nothing else is held back;
// once the queue opens, each connection that was told to wait is told once that it may log in.
TEST(Faults, QueuedLoginsAreToldToWaitAndThenThatTheyMayLogIn) {
  Told loop;
  Faults faults(loop);
  faults.queueLogins(3);
  faults.take(1, request(C2S_LOGIN));
  faults.take(1, request(C2S_LOGIN));
  faults.take(2, request(C2S_HEART));
  faults.stall(C2S_LOGIN);
  faults.take(3, request(C2S_LOGIN));
  faults.resume();
  faults.readAll();
  EXPECT_THAT(loop.take(), ElementsAre("answer 1 login reply", "answer 1 login reply", "take 2 heart",
                                       "answer 3 login reply", "read all"));

  faults.queueLogins(std::nullopt);
  faults.take(2, request(C2S_LOGIN));
  faults.queueLogins(std::nullopt);
  EXPECT_THAT(loop.take(), ElementsAre("answer 1 queue ready", "answer 3 queue ready", "take 2 login"));
}

TEST(Faults, HeldFightsStayInFlightUntilLetGo) {
  Told loop;
  Faults faults(loop);
  faults.holdFights(true);
  faults.takeFights();
  faults.tick();
  faults.holdFights(false);
  faults.takeFights();
  EXPECT_THAT(loop.take(), ElementsAre("tick", "fights"));
}

// Against the loop itself: a login and an entry held on each of two connections are served in order once the stall
// ends, and a request held on a connection that has ended meanwhile is not served at all.
TEST(Faults, HeldRequestsReachTheLoopInOrderAndNoneOfAConnectionThatLeft) {
  TempFolder home;
  LocalServer server(ServerOptions::quick(home.path()));
  const int ann = server.addAccount("ann", "secret", Preset::kStarter, "Ann");
  const int bob = server.addAccount("bob", "secret", Preset::kStarter, "Bob");
  const auto connect = [&] { return RawClient(server.port(), [&] { server.poll(); }); };
  RawClient first = connect();
  RawClient second = connect();
  std::optional<RawClient> gone = connect();

  server.stall();
  const int passedBefore = server.packetsPassed();
  first.send(LoginRequest{"ann", "secret"});
  second.send(LoginRequest{"bob", "secret"});
  first.send(EnterRequest{ann});
  second.send(EnterRequest{bob});
  gone->send(GetRoleRequest{});  // Before any login, it would be refused, and would end its connection.
  EXPECT_FALSE(first.awaitUntil<LoginReply>(RawClient::Clock::now() + 200ms));
  EXPECT_EQ(server.packetsPassed() - passedBefore, 5);
  gone.reset();
  for (int turn = 0; turn < 20; ++turn) server.poll(1);

  server.resume();
  for (RawClient* client : {&first, &second}) {
    EXPECT_EQ(client->await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
    EXPECT_EQ(client->await<EnterReply>().value_or(EnterReply{-1}).result, FLAG_ENTER_SUCC);
  }
  EXPECT_THAT(server.takeRefusals(), IsEmpty());
}

}  // namespace
}  // namespace stockade::server
