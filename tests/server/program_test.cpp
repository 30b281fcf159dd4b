// stockade-server as a process: how it fails to start, and what it keeps when it is killed.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "foundation/constants/units.h"
#include "foundation/random.h"
#include "foundation/text_tools.h"
#include "logic/battle/report_sink.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "platform/storage/files.h"
#include "protocol/account/login_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/battle/battle_log_packets.h"
#include "server/local_server.h"
#include "server/player/purse.h"
#include "tests/server/raw_client.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class ServerProcess {
 public:
  ServerProcess(const fs::path& home, int port = 0, int httpPort = 0) {
    const std::string program = fs::read_symlink("/proc/self/exe").replace_filename("stockade-server");
    std::vector<std::string> words{program,
                                   "--home",
                                   home,
                                   "--port",
                                   std::to_string(port),
                                   "--http-port",
                                   std::to_string(httpPort),
                                   "--password-cost",
                                   "2",
                                   "--no-sync"};
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    int ends[2];
    require(pipe2(ends, O_CLOEXEC) == 0, "no pipe");
    output_ = Descriptor(ends[0]);
    const Descriptor writingEnd(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&actions, ends[1], stream);
    const int error = posix_spawn(&id_, program.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    require(error == 0, "cannot start {}", program);
  }
  ServerProcess(const ServerProcess&) = delete;
  ~ServerProcess() {
    if (id_ == 0) return;
    signal(SIGKILL);
    exitCode();
  }

  // Empty at the end of its output.
  std::string nextLine() {
    std::string line;
    for (char byte; read(output_.number(), &byte, 1) == 1 && byte != '\n';) line += byte;
    return line;
  }
  int awaitPort() { return std::stoi(tools::split(nextLine(), " ").at(3)); }
  void signal(int number) { kill(id_, number); }
  int exitCode() {
    int status = 0;
    waitpid(std::exchange(id_, 0), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t id_ = 0;
  Descriptor output_;
};

TEST(Program, SaysInOneLineWhyItCannotStartAndEndsWhenAsked) {
  TempFolder home, other;
  const ListeningSocket taken(0);
  ServerProcess running(home.path());
  running.awaitPort();
  ASSERT_TRUE(writeWholeFile(other / "file", "in the way"));

  const auto expectFailure = [](ServerProcess&& process, const std::string& reason) {
    EXPECT_THAT(process.nextLine(), HasSubstr(reason));
    EXPECT_EQ(process.nextLine(), "");
    EXPECT_EQ(process.exitCode(), 1);
  };
  expectFailure({other.path(), taken.port()}, fmt::format("cannot listen on port {}", taken.port()));
  expectFailure({other.path(), 0, taken.port()}, fmt::format("cannot listen on port {}", taken.port()));
  expectFailure({other / "file/home"}, "cannot make the folder");
  expectFailure({"/proc/self"}, "cannot open");
  expectFailure({home.path()}, "another server is using it");

  running.signal(SIGTERM);
  EXPECT_EQ(running.exitCode(), 0);
}

constexpr int kGoods = 22;
constexpr int kStock = 30'000;

struct Answered {
  int sales = 0;
  int raids = 0;
};

// Sells goods and wins a raid for one swordhand and one gold piece, over and over, until the connection ends.
void playUntilCut(RawClient& client, Answered& answered) {
  const Settings shared = loadSettings();
  client.enter("ann");
  while (true) {
    client.send(SellGoodsRequest{kGoods, 1});
    if (!client.await<SellGoodsReply>()) return;
    ++answered.sales;

    client.send(TestBattleRequest{"Bob"});
    const auto sign = client.await<BattleSignPush>();
    const auto battle = client.await<TestBattleReply>();
    if (!battle) return;
    const BattleSigner signer{sign->sign, shared.BATTLE_RESULT_VERIFY_KEY, shared.BATTLE_RESULT_EXTRA_CHECK_KEY,
                              util::MD5String};
    client.send(
        signer.result({.attackerUnits = {{ARMY_BARBARIAN, 1, 1}}, .loot = {{battle->battle.village.hall.id, 0, 1}}}));
    if (!client.await<BattleResultReply>()) return;
    ++answered.raids;
  }
}

TEST(Program, AKillKeepsEveryAnsweredRequestAndHalvesNone) {
  TempFolder home;
  {
    LocalServer server(ServerOptions::quick(home.path()));
    server.addAccount("bob", "secret", Preset::kStarter, "Bob");
    server.edit("bob", [](Player& bob) { bob.purse[COST_ELIXIR] = 15'000; });
    server.addAccount("ann", "secret", Preset::kLate, "Ann");
    server.edit("ann", [](Player& ann) {
      std::erase_if(ann.buildings, [](const Building& building) { return building.row().type == BUILDING_TYPE_WALL; });
      ann.purse = {};
      ann.bag = {{kGoods, kStock}};
      ann.troops = {{ARMY_BARBARIAN, kStock}};
    });
  }
  Random random(3);
  Answered answered;
  for (int round = 0; round < 8; ++round) {
    {
      ServerProcess process(home.path());
      RawClient client(process.awaitPort());
      const std::jthread killer([&process, delay = std::chrono::microseconds(random.between(0, 400'000))] {
        std::this_thread::sleep_for(delay);
        process.signal(SIGKILL);
      });
      playUntilCut(client, answered);
    }
    LocalServer server(ServerOptions::quick(home.path()));
    const Player ann = server.player("ann");
    const Answered kept{kStock - countInBag(ann, kGoods), kStock - ann.troops.at(ARMY_BARBARIAN)};
    // One request may have been kept without its answer arriving.
    EXPECT_THAT(kept.sales - answered.sales, testing::AnyOf(0, 1));
    EXPECT_THAT(kept.raids - answered.raids, testing::AnyOf(0, 1));
    EXPECT_EQ(amountOf(ann, COST_GOLD), kept.sales * 500);
    EXPECT_EQ(amountOf(ann, COST_ELIXIR), kept.raids);
    EXPECT_EQ(amountOf(server.player("bob"), COST_ELIXIR), 15'000 - kept.raids);
    answered = kept;
  }
}

}  // namespace
}  // namespace stockade::server
