// The frames and the hashes' memory under one bound: the frames make room for a hash, and hashes wait in turn.
#include <gmock/gmock.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/net/freed_memory.h"
#include "server/net/held_for_others.h"
#include "server/net/refight_workers.h"
#include "server/net/step_times.h"
#include "server/store/secrets.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMiB = 1024 * 1024;

// Waits, a little at a time, for what another thread does.
bool eventually(const std::function<bool()>& done) {
  for (int tries = 0; tries < 2000 && !done(); ++tries) std::this_thread::sleep_for(1ms);
  return done();
}

TEST(HeldForOthers, TheFramesMakeRoomForAHashThatWaitsForIt) {
  HeldForOthers held(80 * kMiB, 64 * kMiB);
  EXPECT_EQ(held.framesBound(), 64 * kMiB);
  held.noteFrames(60 * kMiB);
  held.take(16 * kMiB);  // Fits beside the frames.
  EXPECT_EQ(held.framesBound(), 64 * kMiB);

  std::atomic<bool> isTaken = false;
  std::jthread hash([&] {
    held.take(32 * kMiB);
    isTaken = true;
  });
  // It waits, and the frames may hold only what the hashes leave.
  ASSERT_TRUE(eventually([&] { return held.framesBound() == 32 * kMiB; }));
  EXPECT_FALSE(isTaken);
  held.noteFrames(33 * kMiB);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(isTaken);
  held.noteFrames(32 * kMiB);
  ASSERT_TRUE(eventually([&] { return isTaken.load(); }));
  EXPECT_EQ(held.scratch(), 48 * kMiB);
  EXPECT_EQ(stepTimes().held.scratch, 48 * kMiB);
  EXPECT_EQ(stepTimes().held.frames, 32 * kMiB);

  held.giveBack(16 * kMiB);
  held.giveBack(32 * kMiB);
  EXPECT_EQ(held.scratch(), 0);
  EXPECT_EQ(held.framesBound(), 64 * kMiB);
}

TEST(HeldForOthers, HashesTakeRoomInTheOrderInWhichTheyAsk) {
  HeldForOthers held(10 * kMiB, 8 * kMiB);
  held.take(6 * kMiB);
  std::vector<int> order;
  std::mutex orderMutex;
  std::vector<std::jthread> hashes;
  for (int hash = 0; hash < 3; ++hash) {
    hashes.emplace_back([&, hash] {
      held.take(6 * kMiB);
      const std::scoped_lock lock(orderMutex);
      order.push_back(hash);
    });
    // The next asks once this one waits.
    ASSERT_TRUE(eventually([&] { return held.inLine() == static_cast<std::size_t>(hash + 1); }));
  }
  // They wait for one another, not for the frames, which keep what the hashes leave them.
  EXPECT_EQ(held.framesBound(), 4 * kMiB);
  for (int hash = 0; hash < 3; ++hash) {
    held.giveBack(6 * kMiB);
    ASSERT_TRUE(eventually([&] {
      const std::scoped_lock lock(orderMutex);
      return order.size() == static_cast<std::size_t>(hash + 1);
    }));
  }
  EXPECT_THAT(order, testing::ElementsAre(0, 1, 2));
  held.giveBack(6 * kMiB);

  // One larger than the hashes' share counts as that share, and waits until it is the only hash at work; the frames
  // keep a quarter of their bound. The loop's going lets in whatever waits.
  held.take(20 * kMiB);
  EXPECT_EQ(held.scratch(), 8 * kMiB);
  EXPECT_EQ(held.framesBound(), 2 * kMiB);
  held.giveBack(20 * kMiB);
  held.take(1 * kMiB);
  std::atomic<bool> isTaken = false;
  std::jthread huge([&] {
    held.take(20 * kMiB);
    isTaken = true;
  });
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(isTaken);
  held.end();
  EXPECT_TRUE(eventually([&] { return isTaken.load(); }));
}

// The loop cannot wait for the frames to make room, as it makes it: its own hash has them let go first, then waits
// only for the hashes at work, and none in line takes the room meanwhile.
TEST(HeldForOthers, TheLoopsOwnHashHasTheFramesLetGoAndWaitsOnlyForHashesAtWork) {
  HeldForOthers held(80 * kMiB, 64 * kMiB);
  held.noteFrames(60 * kMiB);
  held.take(16 * kMiB);
  EXPECT_EQ(held.takeOnLoop(32 * kMiB, 60 * kMiB, true), 28 * kMiB);
  EXPECT_EQ(held.scratch(), 16 * kMiB);
  EXPECT_EQ(held.takeOnLoop(32 * kMiB, 32 * kMiB, true), 0);
  EXPECT_EQ(held.scratch(), 48 * kMiB);
  EXPECT_EQ(stepTimes().held.frames + stepTimes().held.scratch, 80 * kMiB);
  held.giveBack(32 * kMiB);
  held.giveBack(16 * kMiB);

  // Frames that hold nothing more to let go of leave it waiting until the hash at work is done.
  held.noteFrames(0);
  held.take(60 * kMiB);
  std::atomic<bool> isLoopsTaken = false;
  std::atomic<bool> isOthersTaken = false;
  std::jthread loop([&] {
    EXPECT_EQ(held.takeOnLoop(32 * kMiB, 0, true), 0);
    isLoopsTaken = true;
  });
  std::this_thread::sleep_for(10ms);
  std::jthread other([&] {
    held.take(40 * kMiB);
    isOthersTaken = true;
  });
  std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(isLoopsTaken);
  held.giveBack(60 * kMiB);
  ASSERT_TRUE(eventually([&] { return isLoopsTaken.load(); }));
  EXPECT_EQ(held.scratch(), 32 * kMiB);
  EXPECT_FALSE(isOthersTaken);  // 40 MiB beside the loop's 32 would pass the bound.
  held.giveBack(32 * kMiB);
  EXPECT_TRUE(eventually([&] { return isOthersTaken.load(); }));
  held.giveBack(40 * kMiB);

  // Frames that cannot let go leave it room once it is the only hash.
  EXPECT_EQ(held.takeOnLoop(32 * kMiB, 70 * kMiB, false), 0);
  EXPECT_EQ(held.scratch(), 32 * kMiB);
  held.giveBack(32 * kMiB);
}

// At the server's own bounds one hash at its own cost leaves the frames the whole of their bound; a second makes them
// give way down to no less than the quarter that they keep, a third waits, and a cheap check goes beside them while
// it waits, or every login would wait behind each account being made.
TEST(HeldForOthers, OneHashAtTheServersCostLeavesTheFramesTheirBoundAndCheapChecksGoBesideOneThatWaits) {
  HeldForOthers held(LocalServer::kMostHeldForOthers, LocalServer::kMostHeldByAll);
  const std::size_t costly = scratchOfCost(ServerOptions{}.passwordCost);
  held.take(costly);
  EXPECT_EQ(held.framesBound(), LocalServer::kMostHeldByAll);
  std::atomic<int> taken = 0;
  std::vector<std::jthread> more;
  for (int hash = 0; hash < 2; ++hash) {
    more.emplace_back([&] {
      held.take(costly);
      ++taken;
    });
  }
  const bool secondTook = eventually([&] { return taken == 1; });
  std::this_thread::sleep_for(10ms);
  std::atomic<bool> isCheapTaken = false;
  std::jthread cheap([&] {
    held.take(scratchOfCost(2));
    isCheapTaken = true;
  });
  const bool cheapTook = eventually([&] { return isCheapTaken.load(); });
  const int costlyTaken = taken;
  const std::size_t framesBeside = held.framesBound();
  held.end();  // Lets go whatever waits, so that the test ends either way.
  EXPECT_TRUE(secondTook);
  EXPECT_TRUE(cheapTook);
  EXPECT_EQ(costlyTaken, 1);  // The third waits for one of the two.
  EXPECT_LT(framesBeside, LocalServer::kMostHeldByAll);
  EXPECT_GE(framesBeside, LocalServer::kMostHeldByAll / 4);
}

// A hash holds the memory of its cost while it works, and gives it back.
class CountedScratch final : public HashScratch {
 public:
  void take(std::size_t bytes) override {
    ++taken;
    now += bytes;
    most = std::max(most, now);
  }
  void giveBack(std::size_t bytes) override { now -= bytes; }

  int taken = 0;
  std::size_t now = 0;
  std::size_t most = 0;
};

// A check of as many entries as a log holds, each with a path, as the longest log holds once read.
BattleCheckRequest longestReadCheck() {
  BattleCheckRequest check;
  check.actions.push_back({.type = C2S_SEND_ARMY, .id = 1, .x = 0.5, .y = 0.5, .armyType = 1});
  while (check.actions.size() + 1 < 65'535) {
    check.actions.push_back({.type = C2S_UPDATE_TARGET, .id = 1, .targetID = 2, .path = {6, Point{0.5, 0.5}}});
  }
  check.actions.push_back({.type = C2S_BATTLE_END});
  return check;
}

// A fight takes room for the log that it reads and fights, no less than what the longest log holds once read, and
// gives it back when it is done, as a hash does for its table.
TEST(HeldForOthers, AFightTakesRoomForTheLongestLogAndGivesItBack) {
  const BattleCheckRequest check = longestReadCheck();
  std::size_t read = check.actions.capacity() * sizeof(replayAction);
  for (const replayAction& action : check.actions) read += action.path.capacity() * sizeof(Point);
  RefightWork work;
  work.carried = toPayload(encode(check));
  const std::size_t room = heldWhileFought(work);
  EXPECT_GE(room, read);
  EXPECT_LT(room, 2 * read);

  CountedScratch taken;
  {
    RefightWorkers fights(1, {}, &taken);
    fights.post(1, std::move(work), "claimer");
    std::size_t done = 0;
    EXPECT_TRUE(eventually([&] { return (done += fights.takeDone().size()) > 0; }));
  }
  EXPECT_EQ(taken.taken, 1);
  EXPECT_EQ(taken.most, room);
  EXPECT_EQ(taken.now, 0);
}

// A fight is counted as fought only where its log was read: one whose frame does not unpack comes back unread.
TEST(HeldForOthers, AFightWhoseLogDoesNotReadIsNoFight) {
  BattleCheckRequest check;
  check.actions.push_back({.type = C2S_SEND_ARMY, .id = 1, .x = 0.5, .y = 0.5, .armyType = 1});
  check.actions.push_back({.type = C2S_BATTLE_END});
  RefightWork read;
  read.carried = toPayload(encode(check));
  RefightWork unread;
  unread.carried = read.carried;
  unread.carried.resize(unread.carried.size() / 2);
  const auto fought = [] { return stepTimes().of(Step::kFought).count.load(); };
  const std::uint64_t before = fought();
  RefightWorkers fights(1);
  fights.post(1, std::move(unread), "cut");
  fights.post(2, std::move(read), "whole");
  std::vector<std::pair<std::uint64_t, Refought>> done;
  ASSERT_TRUE(eventually([&] {
    std::ranges::move(fights.takeDone(), std::back_inserter(done));
    return done.size() == 2;
  }));
  for (const auto& [key, result] : done) EXPECT_EQ(result.isUnreadable, key == 1) << key;
  EXPECT_EQ(fought() - before, 1U);
}

// What a process holds after its fights is told by its resident memory, which the sanitizers' allocator, keeping what
// is freed, does not give back: those builds leave the fights' hand-back to the release build's tests.
#if !defined(__SANITIZE_ADDRESS__)

// The memory that the system holds for this process, as it counts it.
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What the process holds as each fight gives its room back.
class ResidentAtRoom final : public HashScratch {
 public:
  void take(std::size_t) override {}
  void giveBack(std::size_t) override { atGiveBack.push_back(residentBytes()); }

  std::vector<std::size_t> atGiveBack;
};

// The fights of the longest logs, on two threads, one after another, in a process whose allocator serves it as it
// serves the server: each has let go of the log that it read, and the free pages of it gone back to the system,
// before it gives its room back, so that what the allocator keeps of the fights counts under the bound with the rest
// of their room. The first fights make what lives on, the battle's tables and the stack and caches of the thread that
// fought them; what the process then holds, its free pages given back, is what each later fight leaves it at its end,
// a thread whose first fight comes later adding its own stack and caches within what is kept beside.
// The fights run in a process that starts afresh for them, as the server does. A child forked from the tests' own
// process would carry the heap that the tests before it left, in which the check itself lies among their free pieces
// and the fights' pieces fall where those leave room: the heap then grew by some 4 MiB at a later fight now and then,
// and the process held that much more at its end, whatever the fights let go of.
TEST(HeldForOthers, AFightHandsBackWhatItReadBeforeItGivesBackItsRoom) {
  const auto handedBack = [] {
    shapeTheAllocator();
    const BattleCheckRequest check = longestReadCheck();
    const WireBytes carried = toPayload(encode(check));
    constexpr int kFirst = 4;
    constexpr int kFights = 8;
    constexpr std::size_t kKeptBeside = 2 * kMiB;  // Pages part used, and the threads' own caches.
    ResidentAtRoom room;
    std::size_t before = 0;
    {
      RefightWorkers fights(2, {}, &room);
      const auto fight = [&](int from, int count) {
        for (int each = from; each < from + count; ++each) {
          RefightWork work;
          work.carried = carried;
          fights.post(each, std::move(work), fmt::format("claimer{}", each % 3));
        }
        std::size_t done = 0;
        return eventually([&] { return (done += fights.takeDone().size()) >= static_cast<std::size_t>(count); });
      };
      // Two at a time: the second waits while the first is fought, as the fights of accounts that nobody has vouched
      // for hold one thread at most.
      for (int first = 0; first < kFirst; first += 2) {
        if (!fight(first, 2)) return std::string("unfought");
      }
      giveFreePagesBack();
      before = residentBytes();
      for (int later = kFirst; later < kFirst + kFights; ++later) {
        if (!fight(later, 1)) return std::string("unfought");
      }
    }
    if (room.atGiveBack.size() != kFirst + kFights) return std::string("not every fight gave its room back");
    std::string kept;
    for (int fight = kFirst; fight < kFirst + kFights; ++fight) {
      const std::size_t atEnd = room.atGiveBack[fight];
      if (atEnd > before + kKeptBeside) {
        kept += fmt::format("fight {} gave its room back holding {:.1f} MiB more than the process held before\n", fight,
                            static_cast<double>(atEnd - before) / kMiB);
      }
    }
    return kept;
  };
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string kept = handedBack();
        std::fputs(kept.c_str(), stderr);
        std::_Exit(kept.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

#endif

TEST(HeldForOthers, EachHashTakesTheScratchOfItsCost) {
  CountedScratch scratch;
  const std::string hash = hashSecret("secret", 10, &scratch);
  EXPECT_TRUE(matchesHash("secret", hash, &scratch));
  EXPECT_FALSE(matchesHash("other", hash, &scratch));
  EXPECT_EQ(scratch.taken, 3);
  EXPECT_EQ(scratch.most, scratchOfCost(10));
  EXPECT_EQ(scratch.now, 0);
  // scrypt's table of N blocks of 1 KiB at the server's cost.
  EXPECT_GT(scratchOfCost(15), 32 * kMiB);
  EXPECT_LT(scratchOfCost(15), 32 * kMiB + 8 * 1024);
  // The hash is as strong as ever: the stored form does not change.
  EXPECT_TRUE(matchesHash("secret", hashSecret("secret", 10)));
}

// What was not worked out ahead, as when what a request checks changed meanwhile, takes its memory as well.
TEST(HeldForOthers, HashesNotWorkedOutAheadTakeTheScratchToo) {
  CountedScratch scratch;
  const std::string stored = hashSecret("secret", 4);
  PreparedSecrets prepared;
  prepared.checks[{"secret", stored}] = true;
  Secrets secrets(4, prepared, &scratch);
  EXPECT_TRUE(secrets.matches("secret", stored));
  EXPECT_EQ(scratch.taken, 0);
  EXPECT_TRUE(secrets.matches("secret", hashSecret("secret", 4)));  // Changed since.
  EXPECT_TRUE(matchesHash("again", secrets.hash("again")));
  EXPECT_EQ(secrets.fresh(kFreshDigits).first.size(), kFreshDigits);
  EXPECT_EQ(scratch.taken, 3);
  EXPECT_EQ(scratch.most, scratchOfCost(4));
  EXPECT_EQ(scratch.now, 0);
}

// New accounts at the server's own cost, each hash holding its scratch, beside one another: each is made.
TEST(HeldForOthers, NewAccountsAtTheServersCostAreMadeBesideEachOther) {
  TempFolder home;
  ServerOptions options = ServerOptions::quick(home.path());
  options.passwordCost = 15;
  LocalServer server(options);
  // The process's table, which earlier servers of this process counted in.
  noteHeld(0, 0);
  stepTimes().held.most = 0;
  std::vector<RawClient> clients;
  for (int client = 0; client < 6; ++client) {
    clients.emplace_back(server.port(), [&] { server.poll(); });
    clients.back().send(RegisterRequest{fmt::format("made{:02}", client), "secret"});
  }
  for (RawClient& client : clients) {
    EXPECT_EQ(client.await<RegisterReply>().value_or(RegisterReply{-1}).result, FLAG_ACC_CREATE_SUCC);
  }
  EXPECT_LE(stepTimes().held.most, LocalServer::kMostHeldForOthers);
  EXPECT_GE(stepTimes().held.most, scratchOfCost(15));
}

// A request that waits for its hashes is held whole, trailing bytes and all, and counts among what the connections
// hold until it is answered: a crowd's logins and registrations padded to the longest frame that they may open would
// else hold the server's memory outside every bound while a hash at the server's cost keeps them waiting.
TEST(HeldForOthers, ARequestWaitingForItsHashCountsAmongWhatTheConnectionsHold) {
  constexpr std::size_t kPadded = 120 * 1024;
  TempFolder home;
  ServerOptions options = ServerOptions::quick(home.path());
  options.passwordCost = 15;
  LocalServer server(options);
  server.addAccount("owner", "secret", Preset::kStarter, "Owner");
  struct Case {
    Packet request;
    PacketId answer;
  };
  const Case cases[] = {{encode(LoginRequest{.account = "owner", .password = "secret"}), S2C_LOGIN},
                        {encode(RegisterRequest{"newcomer", "secret"}), S2C_REGISTER}};
  for (Case padded : cases) {
    SCOPED_TRACE(fmt::format("request {:#06x}", static_cast<int>(padded.request.id)));
    padded.request.body.resize(kPadded, 'x');
    RawClient client(server.port(), [&] { server.poll(); });
    client.send(padded.request);
    for (int turn = 0; turn < 2000 && server.secretsPending() == 0; ++turn) server.poll(1);
    ASSERT_EQ(server.secretsPending(), 1);
    EXPECT_GE(server.bytesHeld(), kPadded);
    const std::optional<Packet> answer = client.await(padded.answer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body.at(0), 0);  // Its success, once its hash held.
    EXPECT_LT(server.bytesHeld(), kPadded);
  }
}

// A hash that the loop works out itself, as for a request whose hashes were not worked out ahead, holds its room of
// the same bound while it works.
TEST(HeldForOthers, AHashOnTheLoopTakesItsRoomOfTheServersBound) {
  TempFolder home;
  ServerOptions options = ServerOptions::quick(home.path());
  options.passwordCost = 15;
  LocalServer server(options);
  noteHeld(0, 0);
  stepTimes().held.most = 0;
  std::string hash;
  server.editWorld([&](Exchange& exchange) { hash = exchange.secrets().hash("secret"); });
  EXPECT_TRUE(matchesHash("secret", hash));
  EXPECT_GE(stepTimes().held.most, scratchOfCost(15));
  EXPECT_EQ(stepTimes().held.scratch, 0);
}

// The most held between two readings counts all the same, as the start's does, which comes before the loop reads
// anything: where the allocator tells of every block (the sanitizers'), by the most allocated that it raises at each;
// elsewhere by the system's own high-water mark of what the process held, which the release build's peak is read from.
std::size_t residentHighWaterBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

TEST(HeldForOthers, APeakBetweenReadingsOfTheMemoryCounts) {
  const bool isEveryBlockTold = countEveryAllocation();
  noteAllocated();
  const std::uint64_t before = stepTimes().held.allocated;
  stepTimes().held.mostAllocated = before;
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  const std::size_t residentBefore = resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  {
    std::vector<std::uint8_t> brief(64 * kMiB);  // Zeroed, so every page of it is held.
    ASSERT_EQ(brief.size(), 64 * kMiB);
  }
  noteAllocated();
  if (isEveryBlockTold) {
    EXPECT_LT(stepTimes().held.allocated, before + 8 * kMiB);
    EXPECT_GE(stepTimes().held.mostAllocated, before + 64 * kMiB);
  } else {
    EXPECT_GE(residentHighWaterBytes(), residentBefore + 60 * kMiB);
  }
}

}  // namespace
}  // namespace stockade::server
