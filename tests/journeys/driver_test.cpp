// The driver and its commands, tried on the engine's gallery.
#include "tools/drive/driver.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <set>
#include <sstream>

#include "engine/controls/table_view.h"
#include "engine/graphics/image.h"
#include "foundation/text/text_tools.h"
#include "platform/settings.h"
#include "protocol/account/login_packets.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/drive/commands.h"
#include "tools/drive/gallery.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

class DriverTest : public testing::Test {
 protected:
  DriverTest() { gallery.replaceScene(make<Gallery>()); }

  void run(const std::string& script) {
    std::istringstream lines(script);
    commands.executeAll(lines);
  }

  VirtualClock clock;
  Engine gallery{{.resourceRoots = {gameRoot() / "res"}}};
  Driver driver{clock};
  std::ostringstream out;
  Commands commands{driver, out};
};

TEST_F(DriverTest, PlaysAScript) {
  const TempFolder folder;
  run(R"(# A comment.
    tap "Tap"
    wait "Tapped"
    tap "Name"
    type "木 \"栅\""
    wait "Typed 木 \"栅\""
    key enter
    drag 100 580 100 380
    tap 100 400
    wait "Tapped row 4"
    wheel 630 500 -1
    wait "On page 1"
    skip 3600
    dump
    shot )" +
      (folder / "gallery.png").string());

  EXPECT_GT(clock.steadySeconds(), 3600);
  EXPECT_THAT(out.str(), HasSubstr(R"({"scene":"Gallery")"));
  EXPECT_THAT(out.str(), HasSubstr(R"({"name":"Off","enabled":false,"rect":[892,130,104,48]})"));
  EXPECT_THAT(out.str(), testing::Not(testing::AnyOf(HasSubstr("Row 3"), HasSubstr("secret"))));
  EXPECT_EQ(readImageFile(folder / "gallery.png").value().width, 1024);
}

TEST_F(DriverTest, FailsAtTheFirstBadLineOrScriptError) {
  for (const auto& [script, message] : {std::pair{"frames 1\ntap 1 x", "line 2 (tap 1 x): x is not a number"},
                                        {"fly", "no such command"},
                                        {"wait \"Row 50\"", "waited in vain"},
                                        {"type \"a\"", "no edit box"}}) {
    EXPECT_THAT([&] { run(script); }, ThrowsMessage<ScriptError>(HasSubstr(message)));
  }
  gallery.scene().after(0.1, [] { fail("broken timer"); });
  EXPECT_THAT([&] { run("frames 10"); }, ThrowsMessage<ScriptError>(HasSubstr("broken timer")));
}

TEST_F(DriverTest, TheGallerySurvivesAMonkey) {
  driver.allowDeadEnds();
  run("monkey 1 500");
}

TEST_F(DriverTest, TheMonkeyStopsAtADeadEnd) {
  // A screen whose one button does nothing, and one that takes no touches at all.
  auto stuck = make<Scene>();
  auto button = make<Button>(Size{200, 80});
  button->add(make<Label>("Nowhere", TextStyle{.size = 20}), button->size().center());
  stuck->add(std::move(button), {512, 384});
  gallery.replaceScene(std::move(stuck));
  EXPECT_THAT([&] { run("monkey 2 1000"); }, ThrowsMessage<ScriptError>(HasSubstr("no touch leaves it")));

  gallery.replaceScene(make<Gallery>());
  gallery.input().setEnabled(false);
  EXPECT_THAT([&] { run("monkey 2 1000"); }, ThrowsMessage<ScriptError>(HasSubstr("touches are off")));
}

// A row opens what a button would, so the monkey seeks out each row as it does each button; but not the rows of a
// list that a screen in front of it keeps from every touch.
TEST_F(DriverTest, TheMonkeyTriesEachRowOfAListInReach) {
  constexpr int kRows = 6;
  std::set<int> tapped;
  auto scene = make<Scene>();
  scene->add(make<TableView>(Size{600, 480}, TableOptions{.count = kRows,
                                                          .cellSize = {600, 80},
                                                          .fill = [](Node&, int) {},
                                                          .tapped = [&](int row) { tapped.insert(row); }}),
             {212, 144});
  auto front = make<Node>(Size{200, 80});
  front->add(make<Button>(Size{200, 80}), front->size().center());
  const Node* inFront = &scene->add(std::move(front), {0, 0});
  gallery.replaceScene(std::move(scene));
  driver.allowDeadEnds();

  run("monkey 3 60");
  EXPECT_EQ(tapped.size(), kRows);

  tapped.clear();
  driver.touchesOnlyIn([&] { return inFront; });
  run("monkey 3 60");
  EXPECT_LT(tapped.size(), kRows);
}

// Asked to end, in the middle of a command or while it waits for the next, the driver ends its game and its server and
// says so as a shell does, before anyone has to kill it.
TEST(DriveProgram, EndsWhenAskedBusyOrIdle) {
  for (const auto& [commands, signal] : {std::pair{"monkey 1 1000000", SIGTERM}, {"frames 1", SIGINT}}) {
    SCOPED_TRACE(commands);
    ChildProcess drive("stockade-drive", {});
    drive.writeLine("login tester");
    drive.writeLine("echo \"logged in\"");
    drive.writeLine(commands);
    constexpr double kLogin = 120;
    EXPECT_EQ(drive.readLine(kLogin), "logged in");
    drive.signal(signal);
    EXPECT_EQ(drive.stop(), 128 + signal) << drive.errors();
  }
}

// A server killed and started again holds its ports through the gap, so that no other program asking the system for a
// port is given one of them meanwhile, and it listens on them again.
TEST(ServerProcesses, HoldTheirPortsFromAKillUntilTheyListenAgain) {
  ServerProcess server({"--password-cost", "2"});
  const int game = server.port();
  const int services = toInteger(server.servicesUrl().substr(server.servicesUrl().rfind(':') + 1)).value_or(0);
  const auto isFree = [](int port) {
    const server::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    return ::bind(socket.number(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  };
  server.kill();
  EXPECT_FALSE(isFree(game));
  EXPECT_FALSE(isFree(services));
  server.restart();
  EXPECT_EQ(server.port(), game);
  server::RawClient client(game);
  client.send(LoginRequest{"nobody", "secret"});
  EXPECT_EQ(client.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_FAIL);
}

}  // namespace
}  // namespace stockade
