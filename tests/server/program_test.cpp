// stockade-server as a process: how it fails to start, and what it keeps when it is killed.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "config/tables/shop.h"
#include "foundation/constants/units.h"
#include "foundation/random.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "logic/battle/report_sink.h"
#include "platform/device/digest.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/files.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/village/building_packets.h"
#include "server/local_server.h"
#include "server/player/army.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/children.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade::server {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A limit of the files that the server may open, as after `ulimit -n`: both the hard and the soft one, or the soft one
// alone.
struct FileLimit {
  int most = 0;
  bool isSoftOnly = false;
};

class ServerProcess {
 public:
  ServerProcess(const fs::path& home, int port = 0, int httpPort = 0, std::optional<FileLimit> descriptors = {}) {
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
                                   "--no-sync",
                                   "--raids-by-name"};
    int ends[2];
    require(pipe2(ends, O_CLOEXEC) == 0, "no pipe");
    output_ = Descriptor(ends[0]);
    const Descriptor writingEnd(ends[1]);
    if (descriptors) {
      // The shell sets the limit and becomes the server, which keeps its process and so ends with us all the same.
      words.insert(words.begin(), {"sh", "-c",
                                   fmt::format("ulimit {}-n {} && exec \"$0\" \"$@\"",
                                               descriptors->isSoftOnly ? "-S " : "", descriptors->most)});
    }
    id_ = startChildEndingWithUs(descriptors ? "/bin/sh" : program, words, {-1, ends[1], ends[1]});
    require(id_ > 0, "cannot start {}", program);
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
  struct Ports {
    int game = 0;
    int services = 0;
  };
  // "listening on port 7780, services at http://127.0.0.1:7781"
  Ports awaitPorts() {
    const std::string line = nextLine();
    return {std::stoi(tools::split(line, " ").at(3)),
            toInteger(std::string_view(line).substr(line.rfind(':') + 1)).value_or(0)};
  }
  int awaitPort() { return awaitPorts().game; }
  int awaitServicesPort() { return awaitPorts().services; }
  // What it has run on the processors, in seconds.
  double processorSeconds() const {
    std::ifstream stat(fmt::format("/proc/{}/stat", id_));
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Its name, in parentheses, may hold spaces; user and system time are the 12th and 13th fields after it.
    const std::vector<std::string> fields = tools::split(line.substr(line.rfind(')') + 2), " ");
    if (fields.size() < 13) return 0;
    return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  void signal(int number) { kill(id_, number); }
  pid_t id() const { return id_; }
  int exitCode() {
    int status = 0;
    waitpid(std::exchange(id_, 0), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Absent while it runs on.
  std::optional<int> exitCodeWithin(std::chrono::milliseconds time) {
    for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
      int status = 0;
      if (waitpid(id_, &status, WNOHANG) == id_) {
        id_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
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

// The time that the process's first thread, where the server starts, has run on the processors, in nanoseconds: what a
// busy machine keeps it waiting does not count.
std::uint64_t firstThreadRan(pid_t id) {
  std::ifstream stat(fmt::format("/proc/{}/schedstat", id));
  std::uint64_t nanoseconds = 0;
  stat >> nanoseconds;
  return nanoseconds;
}

// A player who comes while the server starts is refused at once, and comes again, rather than held unanswered in the
// listening queue for as long as the world, the store and the threads take: the first connection that it takes comes
// when all of its start's work is done. The server is stopped as that connection is made, and it runs little more
// before it says that it is ready.
TEST(Program, TakesNoConnectionBeforeItServes) {
  constexpr std::uint64_t kMostAfterListening = 20'000'000;  // Nanoseconds; its start's work takes 60 ms and more.
  TempFolder home;
  const int port = ListeningSocket(0).port();
  ServerProcess server(home.path(), port);
  std::uint64_t ranWhenTaken = 0;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);;) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "it never took a connection";
    if (connectToLoopback(port)) {
      server.signal(SIGSTOP);
      ranWhenTaken = firstThreadRan(server.id());
      break;
    }
  }
  server.signal(SIGCONT);
  ASSERT_EQ(server.awaitPort(), port);
  EXPECT_LT(firstThreadRan(server.id()) - ranWhenTaken, kMostAfterListening);
  EXPECT_NE(RawClient(port).enter("annlee"), 0);
}

// A test program that is killed midway leaves no server running behind it, and a server started by a thread of it
// outlives that thread. The program is played by a child of this one, which starts a server on a thread that ends,
// says which process the server is once it has listened for a while, and waits to be killed.
TEST(Program, EndsWithTheProgramThatStartedItAndOutlivesTheThreadThatDid) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const Descriptor reading(ends[0]);
  Descriptor writing(ends[1]);
  const pid_t tester = fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    TempFolder home;
    std::optional<ServerProcess> running;
    std::thread([&] { running.emplace(home.path()); }).join();
    const std::string port = running->nextLine();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    const bool isRunning = waitpid(running->id(), &status, WNOHANG) == 0;
    const std::string said = isRunning ? fmt::format("server process {}\n", running->id())
                                       : fmt::format("the server ended with its thread after \"{}\"\n", port);
    if (write(ends[1], said.data(), said.size()) != static_cast<ssize_t>(said.size()) || !isRunning) _exit(1);
    for (;;) pause();
  }
  writing = Descriptor();  // So that a tester that ends is the end of what it says.
  pid_t server = 0;
  std::string line;
  for (char byte; server == 0 && read(reading.number(), &byte, 1) == 1;) {
    if (byte != '\n') {
      line += byte;
    } else if (line.starts_with("server process ")) {
      server = std::stoi(line.substr(15));
    } else {
      ADD_FAILURE() << line;
      line.clear();
    }
  }
  ASSERT_GT(server, 0);
  kill(tester, SIGKILL);
  waitpid(tester, nullptr, 0);
  bool isGone = false;
  for (int wait = 0; !isGone && wait < 500; ++wait) {
    isGone = kill(server, 0) != 0;
    if (!isGone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(isGone);
  if (!isGone) kill(server, SIGKILL);
}

std::string serversRequest() {
  const Settings shared = loadSettings();
  return fmt::format("GET /servers?time=5&sig={} HTTP/1.1\r\nHost: here\r\n\r\n",
                     versionServiceSignature(shared.VERSION_CHECK_GAMEID, 5, shared.VERSION_CHECK_KEY));
}

// Starts a server limited to so many open files, from its start or once it listens, and gives its ports.
ServerProcess::Ports startWithFewFiles(std::optional<ServerProcess>& running, const fs::path& home, int descriptors,
                                       bool isLimitedAtStart) {
  running.emplace(home, 0, 0, isLimitedAtStart ? std::optional(FileLimit{descriptors}) : std::nullopt);
  const ServerProcess::Ports ports = running->awaitPorts();
  if (!isLimitedAtStart) {
    const rlimit limit{static_cast<rlim_t>(descriptors), static_cast<rlim_t>(descriptors)};
    EXPECT_EQ(prlimit(running->id(), RLIMIT_NOFILE, &limit, nullptr), 0);
  }
  return ports;
}

// With few descriptors to spare, a crowd of slow HTTP clients takes no more of them than the services keep for those
// that wait, and where the system runs out all the same, the oldest of those make way: the server neither spins on
// connections that it cannot take nor stops answering.
TEST(Program, RunningOutOfDescriptorsNeitherSpinsNorStopsTheServices) {
  constexpr int kDescriptors = 160;
  constexpr int kSlow = 200;
  constexpr auto kWatched = std::chrono::seconds(3);
  constexpr double kMostBusy = 0.5;  // Of the seconds watched, on the processors.
  for (const bool isLimitedAtStart : {true, false}) {
    SCOPED_TRACE(isLimitedAtStart ? "limited from its start" : "limited once it runs");
    TempFolder home;
    std::optional<ServerProcess> process;
    const int port = startWithFewFiles(process, home.path(), kDescriptors, isLimitedAtStart).services;
    ServerProcess& running = *process;
    ASSERT_GT(port, 0);
    std::vector<RawHttp> slow;
    for (int count = 0; count < kSlow; ++count) slow.emplace_back(port).write("G");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double busyBefore = running.processorSeconds();
    for (auto end = std::chrono::steady_clock::now() + kWatched; std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      for (RawHttp& client : slow) client.write("E");
    }
    EXPECT_LT(running.processorSeconds() - busyBefore, kMostBusy);

    RawHttp honest(port);
    honest.write(serversRequest());
    EXPECT_EQ(honest.status(std::chrono::seconds(2)), 200);
  }
}

// A server that is started with a soft limit of open files below its hard one, as a shell's may be, raises it.
TEST(Program, RaisesItsSoftLimitOfOpenFilesToTheHardOne) {
  constexpr int kSoftLimit = 160;
  TempFolder home;
  ServerProcess running(home.path(), 0, 0, FileLimit{kSoftLimit, true});
  running.awaitPort();
  rlimit limit{};
  ASSERT_EQ(prlimit(running.id(), RLIMIT_NOFILE, nullptr, &limit), 0);
  ASSERT_GT(limit.rlim_max, static_cast<rlim_t>(kSoftLimit));
  EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

// The start of a file that may have grown too large to be read whole.
std::string startOf(const fs::path& file) {
  std::ifstream in(file);
  std::string start(1 << 20, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  return start;
}

// A crowd at the game's port, where few descriptors are to be had, takes no more of them than the game keeps for its
// connections, the oldest of which outside the game make way: while the crowd stays, a player gets in and the
// services answer. Where the system runs out all the same, as where the limit falls while the server runs, the
// listener, which stays readable, is left alone for a moment rather than asked again at once, the server says so in
// its log without falling over for want of a descriptor, and a player gets in once the crowd has gone.
TEST(Program, RunningOutOfDescriptorsAtTheGamePortNeitherSpinsNorKeepsAPlayerOut) {
  constexpr int kDescriptors = 160;
  constexpr int kCrowd = 300;
  constexpr auto kWatched = std::chrono::seconds(2);
  constexpr double kMostBusy = 0.5;  // Of the seconds watched, on the processors.
  for (const bool isLimitedAtStart : {true, false}) {
    SCOPED_TRACE(isLimitedAtStart ? "limited from its start" : "limited once it runs");
    TempFolder home;
    std::optional<ServerProcess> process;
    const auto [port, servicesPort] = startWithFewFiles(process, home.path(), kDescriptors, isLimitedAtStart);
    ServerProcess& running = *process;
    std::vector<RawClient> crowd;
    for (int count = 0; count < kCrowd; ++count) crowd.push_back(RawClient::connecting(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // Until the server has taken all it can.
    const double busyBefore = running.processorSeconds();
    std::this_thread::sleep_for(kWatched);
    EXPECT_LT(running.processorSeconds() - busyBefore, kMostBusy);
    if (isLimitedAtStart) {
      RawHttp honest(servicesPort);
      honest.write(serversRequest());
      EXPECT_EQ(honest.status(std::chrono::seconds(2)), 200);
      EXPECT_NE(RawClient(port).enter("annlee"), 0);
    } else {
      // Said once the listener finds none left, which a checked build on a loaded machine may come to late.
      constexpr const char* kSaid = "no descriptor is left for a new connection";
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (startOf(home / "server.log").find(kSaid) == std::string::npos && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      EXPECT_THAT(startOf(home / "server.log"), HasSubstr(kSaid));
    }

    crowd.clear();
    // Within a few tries, as the server may still be ending the crowd's connections and resting from the shortage.
    int entered = 0;
    for (int tries = 0; tries < 3 && entered == 0; ++tries) entered = RawClient(port).enter("bobray");
    EXPECT_NE(entered, 0);
  }
}

// Clients that enter and never read, and chat without pause: what piles up for them is let go once, the log does not
// fill with it, and the server still ends when asked.
TEST(Program, EndsWhenAskedWhileAnswersPileUpForClientsThatDoNotRead) {
  constexpr int kDeaf = 8;
  constexpr int kChatsAtOnce = 100;
  constexpr auto kLongestFlood = std::chrono::seconds(60);
  TempFolder home;
  ServerProcess running(home.path());
  const int port = running.awaitPort();
  std::vector<RawClient> deaf;
  for (int index = 0; index < kDeaf; ++index) deaf.emplace_back(port).enter(fmt::format("deaf{:02}", index));
  const fs::path log = home / "server.log";
  const auto hasLetGo = [&] { return startOf(log).find("that all connections hold") != std::string::npos; };
  const Packet chat = encode(ChatRequest{GLOBAL_CHAT, std::string(kLongestChatLine, 'x')});
  for (const auto end = std::chrono::steady_clock::now() + kLongestFlood;
       !hasLetGo() && std::chrono::steady_clock::now() < end;) {
    for (RawClient& client : deaf) {
      bool isTaken = true;
      for (int count = 0; isTaken && count < kChatsAtOnce; ++count) isTaken = client.sendAtOnce(chat);
      if (!isTaken) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_TRUE(hasLetGo());
  running.signal(SIGTERM);
  EXPECT_EQ(running.exitCodeWithin(std::chrono::seconds(10)), 0);
  EXPECT_LT(fs::file_size(log), 1 << 20);
}

constexpr int kGoods = 22;
constexpr int kGoodsPrice = 500;
constexpr int kStock = 10'000;
constexpr int kPurse = 100'000;
// As many as the map's edge has room for walls.
constexpr int kTurns = 40;

struct Answered {
  int accounts = 0;
  int sales = 0;
  int raids = 0;
};

const ShopRow& wallOffer() {
  return *std::ranges::find(config::shop(), config::getBuildingConfigID(WALL_TYPE, 1), &ShopRow::building_id);
}

std::string accountName(int round, int turn) { return fmt::format("guest{}x{}", round, turn); }

// Each turn registers an account, builds a wall, trains a swordhand, sells goods, and loses a swordhand in a raid for
// one elixir. Building and training get no answer, so the sale's stands for them.
Answered playUntilCut(RawClient& client, int round, int barracks) {
  const Settings shared = loadSettings();
  Answered answered;
  client.enter("annlee");
  for (int turn = 0; turn < kTurns; ++turn) {
    client.send(RegisterRequest{accountName(round, turn), "secret"});
    const auto registered = client.await<RegisterReply>();
    if (!registered) break;
    // Past its own share of new accounts the connection is turned down.
    answered.accounts += registered->result == FLAG_ACC_CREATE_SUCC;

    client.send(ShoppingRequest{wallOffer().id, turn, 0});
    client.send(TrainTroopsRequest{barracks, ARMY_BARBARIAN, 1});
    client.send(SellGoodsRequest{kGoods, 1});
    if (!client.await<SellGoodsReply>()) break;
    ++answered.sales;

    client.send(TestBattleRequest{"Bob"});
    const auto sign = client.await<BattleSignPush>();
    const auto battle = client.await<TestBattleReply>();
    if (!battle) break;
    const BattleSigner signer{sign->sign, shared.BATTLE_RESULT_VERIFY_KEY, shared.BATTLE_RESULT_EXTRA_CHECK_KEY,
                              util::MD5String};
    client.send(
        signer.result({.attackerUnits = {{ARMY_BARBARIAN, 1, 1}}, .loot = {{battle->battle.village.hall.id, 0, 1}}}));
    if (!client.await<BattleResultReply>()) break;
    ++answered.raids;
  }
  return answered;
}

// Her camps are overfull, so what she trains stays in its barracks, whose id is returned.
int setUpRound(LocalServer& server) {
  server.edit("bobray", [](Player& bob) { bob.purse[COST_ELIXIR] = kStock; });
  server.edit("annlee", [](Player& ann) {
    std::erase_if(ann.buildings, [](const Building& building) { return building.is(WALL_TYPE); });
    for (Building& building : ann.buildings) building.production = Production{};
    ann.purse = {{COST_GOLD, kPurse}, {COST_ELIXIR, kPurse}};
    ann.bag = {{kGoods, kStock}};
    ann.troops = {{ARMY_BARBARIAN, kStock}};
  });
  const Player ann = server.player("annlee");
  return firstOfType(ann, BARRACKS_TYPE)->id;
}

TEST(Program, AKillKeepsEveryAnsweredRequestAndHalvesNone) {
  TempFolder home;
  std::optional<LocalServer> server(ServerOptions::quick(home.path()));
  server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  server->addAccount("annlee", "secret", Preset::kLate, "Ann");
  Random random(3);
  for (int round = 0; round < 8; ++round) {
    const int barracks = setUpRound(*server);
    server.reset();
    Answered answered;
    {
      ServerProcess process(home.path());
      RawClient client(process.awaitPort());
      const std::jthread killer([&process, delay = std::chrono::microseconds(random.between(0, 400'000))] {
        std::this_thread::sleep_for(delay);
        process.signal(SIGKILL);
      });
      answered = playUntilCut(client, round, barracks);
    }
    server.emplace(ServerOptions::quick(home.path()));
    Player ann = server->player("annlee");
    const int walls = countOfType(ann, WALL_TYPE);
    const int trained = queuedSpace(ann, buildingOf(ann, barracks));
    const int sales = kStock - countInBag(ann, kGoods);
    const int raids = kStock - ann.troops.at(ARMY_BARBARIAN);
    // A request may have been kept without its answer arriving.
    for (const int kept : {walls, trained, sales}) EXPECT_THAT(kept - answered.sales, testing::AnyOf(0, 1));
    EXPECT_THAT(raids - answered.raids, testing::AnyOf(0, 1));
    const Cost troopPrice = config::getCostTypeAndVal(unitRow(ann, ARMY_BARBARIAN).training_cost);
    gain(ann, {troopPrice.type, trained * troopPrice.amount});
    EXPECT_EQ(amountOf(ann, COST_GOLD), kPurse + sales * kGoodsPrice - walls * wallOffer().cost.gold.value());
    EXPECT_EQ(amountOf(ann, COST_ELIXIR), kPurse + raids);
    EXPECT_EQ(amountOf(server->player("bobray"), COST_ELIXIR), kStock - raids);
    if (answered.accounts > 0) {
      EXPECT_ANY_THROW(server->addAccount(accountName(round, answered.accounts - 1), "other1", Preset::kStarter, ""));
    }
  }
}

}  // namespace
}  // namespace stockade::server
