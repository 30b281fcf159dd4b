// The wait for the disk is the store's own thread's: the loop reads on while it waits, and what was sent after a
// commit goes out only once that commit is on the disk.
#include <gmock/gmock.h>
#include <poll.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/local_server.h"
#include "server/store/database.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

// Holds the store's thread at the end of each wait until opened, for some seconds at most, so that a test that fails
// does not hang.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    ++waits_;
    changed_.notify_all();
    changed_.wait_for(lock, 20s, [&] { return isOpen_; });
  }
  void open(bool opens = true) {
    const std::scoped_lock lock(mutex_);
    isOpen_ = opens;
    changed_.notify_all();
  }
  int waits() {
    const std::scoped_lock lock(mutex_);
    return waits_;
  }
  // Whether the thread reached the gate `count` times within `wait`.
  bool awaitWaits(int count, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait, [&] { return waits_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool isOpen_ = true;
  int waits_ = 0;
};

bool isReadable(int descriptor) {
  pollfd ready{descriptor, POLLIN, 0};
  return ::poll(&ready, 1, 5000) == 1;
}

// Each commit is on the disk once the thread has reached the number that handing it over gave, in order; handing over
// again with nothing committed since gives the same number, and a database that does not wait for the disk has
// nothing to wait for.
TEST(DiskWaits, TheStoresThreadWaitsForEachCommitInOrder) {
  TempFolder home;
  Gate gate;
  Database database(home / "server.db", true);
  database.timeSyncs([&](auto) { gate.pass(); });
  database.runScript("CREATE TABLE t (x INTEGER)");
  EXPECT_EQ(database.syncLater(), 0u) << "nothing was committed";

  gate.open(false);
  const auto commit = [&](int x) {
    database.begin();
    database.run("INSERT INTO t VALUES (?)", x);
    database.commit();
  };
  commit(1);
  const std::uint64_t first = database.syncLater();
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(database.syncLater(), first) << "nothing was committed since";
  commit(2);
  const std::uint64_t second = database.syncLater();
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(database.synced(), 0u) << "the thread is held in its first wait";
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM t")), 2) << "the caller goes on meanwhile";

  gate.open();
  ASSERT_TRUE(isReadable(database.syncedDescriptor()));
  database.drainSynced();
  database.waitForDisk();
  EXPECT_EQ(database.synced(), second);
  EXPECT_GE(gate.waits(), 1);

  Database notWaiting(home / "other.db", false);
  notWaiting.runScript("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)");
  EXPECT_EQ(notWaiting.syncLater(), notWaiting.synced());
  EXPECT_EQ(notWaiting.syncedDescriptor(), -1);
}

// While the disk is waited for, the loop's turns go on, and no answer of a request served after the commit goes out,
// on the connection that committed or on another, until that commit is on the disk; then all of them go, in order.
TEST(DiskWaits, AnswersGoOutOnceWhatCameBeforeThemIsOnTheDisk) {
  TempFolder home;
  Gate gate;
  ServerOptions options = ServerOptions::quick(home.path());
  options.waitsForDisk = true;
  options.onDiskWaited = [&] { gate.pass(); };
  LocalServer server(options);
  int turns = 0;
  const auto poll = [&] {
    server.poll(5);
    ++turns;
  };

  RawClient first(server.port(), poll);
  gate.open(false);
  first.send(RegisterRequest{"annlee", "secret"});
  first.send(LoginRequest{"annlee", "secret"});
  first.send(CreateRoleRequest{});
  first.send(GetRoleRequest{});
  RawClient second(server.port(), poll);
  const auto until = RawClient::Clock::now() + 20s;
  while (gate.waits() == 0 && RawClient::Clock::now() < until) poll();
  ASSERT_EQ(gate.waits(), 1) << "the registration's commit is waited for";
  second.send(LoginRequest{"nobody", "secret"});
  const int turnsHeld = turns;
  for (const auto end = RawClient::Clock::now() + 300ms; RawClient::Clock::now() < end;) poll();
  EXPECT_GT(turns - turnsHeld, 10) << "the loop turned while the disk was waited for";
  ASSERT_TRUE(first.readArrived());
  ASSERT_TRUE(second.readArrived());
  EXPECT_FALSE(first.nextArrived()) << "an answer went out before its commit was on the disk";
  EXPECT_FALSE(second.nextArrived()) << "an answer sent after a commit went out before that commit was on the disk";

  gate.open();
  EXPECT_EQ(first.await<RegisterReply>().value_or(RegisterReply{}).result, FLAG_ACC_CREATE_SUCC);
  const int playerId = first.await<GetRoleReply>().value_or(GetRoleReply{}).playerId;
  EXPECT_GT(playerId, 0);
  EXPECT_TRUE(second.await<LoginReply>());
  EXPECT_EQ(first.ask<EnterReply>(EnterRequest{playerId}, RawClient::Clock::now() + 20s).value_or(EnterReply{}).result,
            FLAG_ENTER_SUCC);
}

// A row of the size that a long log of a battle takes, so that the store's log passes a checkpoint's mark within a few
// hundred commits.
void commitRow(Database& database, int id) {
  constexpr std::size_t kRowBytes = 64 * 1024;
  database.begin();
  database.run("INSERT INTO rows VALUES (?, ?)", id, WireBytes(kRowBytes, static_cast<std::uint8_t>(id)));
  database.commit();
}

// The checkpoints are the store's own thread's: the commit that passes the mark goes on while that thread copies, and
// the log grows on while it is held, until it holds four times the mark, when a commit makes one itself, and the log
// is cut back to its bound.
TEST(DiskWaits, TheCheckpointsAreAThreadsOfTheirOwnAndALateOneIsMadeByACommit) {
  constexpr int kMostRows = 2'000;
  TempFolder home;
  Gate gate;
  std::atomic<int> onCommit = 0;
  std::atomic<bool> elsewhere = true;
  const auto committing = std::this_thread::get_id();
  Database database(home / "server.db", true);
  database.timeCheckpoints([&](auto, bool isOnCommit) {
    if (isOnCommit) {
      ++onCommit;
      return;
    }
    elsewhere = elsewhere && std::this_thread::get_id() != committing;
    gate.pass();
  });
  database.runScript("CREATE TABLE rows (id INTEGER PRIMARY KEY, body BLOB)");

  // The commits stop once the log holds the mark, so that the thread's first checkpoint is not raced by commits
  // that pass four times the mark while its syncs wait, as they may on a slow disk.
  const auto log = std::filesystem::path(home / "server.db").concat("-wal");
  const auto page = static_cast<std::uintmax_t>(firstInteger(database.query("PRAGMA page_size")).value_or(0));
  constexpr std::uintmax_t kLogHeaderBytes = 32;
  constexpr std::uintmax_t kFrameHeaderBytes = 24;
  const auto logHolds = [&](int pages) {
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    return !error && size >= kLogHeaderBytes + static_cast<std::uintmax_t>(pages) * (page + kFrameHeaderBytes);
  };
  gate.open(false);
  int rows = 0;
  for (; !logHolds(Database::kCheckpointPages) && rows < kMostRows; ++rows) commitRow(database, rows);
  ASSERT_TRUE(gate.awaitWaits(1, 20s)) << "no checkpoint after " << rows << " rows";
  EXPECT_EQ(gate.waits(), 1);
  EXPECT_TRUE(elsewhere) << "a checkpoint was made on the committing thread";
  EXPECT_EQ(onCommit, 0);

  // Held at the end of its first, the thread makes no more: the commits go on, and the log grows until one of them
  // makes one.
  const int held = rows;
  for (; onCommit == 0 && rows < held + kMostRows; ++rows) commitRow(database, rows);
  ASSERT_EQ(onCommit, 1) << "the log grew by " << rows - held << " rows with no checkpoint";
  EXPECT_GE(std::filesystem::file_size(log), Database::kCheckpointPagesOnCommit * page)
      << "a commit made a checkpoint before the log held four times the mark";
  commitRow(database, rows++);
  EXPECT_LE(std::filesystem::file_size(log), Database::kLogBytesKept) << "the log was not cut back";
  gate.open();
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM rows")), rows);
}

// A kill in the middle of the checkpoints, the thread copying the log into the file as the loop commits on beside it,
// keeps every commit made before it, and the file whole.
TEST(DiskWaits, AKillWhileTheLogIsCopiedKeepsEveryCommit) {
  constexpr int kCheckpointsBeforeTheKill = 3;
  const auto homeOf = [](pid_t test) {
    return std::filesystem::temp_directory_path() / fmt::format("stockade-killed-{}", test);
  };
  const std::filesystem::path home = homeOf(::getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child commits until the thread has made some checkpoints and another is under way, notes how many rows it
  // committed beside the store, where a kill keeps it as it keeps the store's, and is killed.
  EXPECT_EXIT(
      {
        const std::filesystem::path childsHome = homeOf(::getppid());
        std::atomic<int> checkpoints = 0;
        Database database(childsHome / "server.db", true);
        database.timeCheckpoints([&](auto, bool) { ++checkpoints; });
        database.runScript("CREATE TABLE rows (id INTEGER PRIMARY KEY, body BLOB)");
        int rows = 0;
        while (checkpoints < kCheckpointsBeforeTheKill) commitRow(database, rows++);
        // The next mark's commit asks for the next checkpoint, which the kill then meets at work.
        for (int more = 0; more < Database::kCheckpointPages / 17; ++more) commitRow(database, rows++);
        std::ofstream(childsHome / "rows") << rows;
        std::raise(SIGKILL);
      },
      testing::KilledBySignal(SIGKILL), "");
  GTEST_FLAG_SET(death_test_style, style);

  int committed = 0;
  std::ifstream(home / "rows") >> committed;
  ASSERT_GT(committed, 0);
  {
    Database database(home / "server.db", true);
    EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM rows")), committed);
    Rows check = database.query("PRAGMA integrity_check");
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.text(0), "ok");
  }
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace stockade::server
