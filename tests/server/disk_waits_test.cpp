// The wait for the disk is the store's own thread's: the loop reads on while it waits, and what was sent after a
// commit goes out only once that commit is on the disk.
#include <gmock/gmock.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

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
  first.send(RegisterRequest{"ann", "secret"});
  first.send(LoginRequest{"ann", "secret"});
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

}  // namespace
}  // namespace stockade::server
