// Slow work is taken in turns by whose it is, so that one who posts again and again keeps nobody else's waiting.
#include <gmock/gmock.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "server/net/turns.h"
#include "server/net/work_threads.h"

namespace stockade::server {
namespace {

using testing::ElementsAre;

TEST(TakingTurns, TakesWhoeverWasServedLongestAgoAndAmongEqualsWhatCameFirst) {
  TakingTurns<int> turns;
  for (const int job : {1, 2, 3}) turns.push("rogue", job);
  turns.push("honest", 10);
  std::vector<int> taken{turns.pop(), turns.pop()};
  turns.push("honest", 11);
  turns.push("late", 20);
  while (!turns.empty()) taken.push_back(turns.pop());
  EXPECT_THAT(taken, ElementsAre(1, 10, 20, 2, 11, 3));
}

// Those whose work is dropped before it is taken, such as the checks of connections that have ended, let go of their
// places in the turns once so many are remembered, as those whose work is done do: a crowd of them neither fills the
// memory nor slows the taking of the next job.
TEST(TakingTurns, ForgetsThoseWhoseWorkIsDroppedAsThoseWhoseWorkIsDone) {
  TakingTurns<int> turns;
  constexpr int kOwners = 3 * static_cast<int>(TakingTurns<int>::kRemembered);
  for (int owner = 0; owner < kOwners; ++owner) turns.push(std::to_string(owner), owner);
  turns.push("honest", -1);
  EXPECT_EQ(turns.eraseIf([](int job) { return job >= 0; }), static_cast<std::size_t>(kOwners));
  EXPECT_LE(turns.remembered(), TakingTurns<int>::kRemembered);
  ASSERT_EQ(turns.size(), 1U);
  EXPECT_EQ(turns.pop(), -1);
}

// With the one thread held at its first job, what a rogue's account posts meanwhile takes turns with another
// account's single job.
TEST(WorkThreads, TakeTheWorkThatWaitsInTurnsByWhoseItIs) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex mutex;
  std::vector<int> order;
  WorkThreads<int, int> threads(1, [&](int& job) {
    if (job == 0) released.wait();
    const std::scoped_lock lock(mutex);
    order.push_back(job);
    return job;
  });
  // Whether or not the thread has taken the first job yet, it is first in its turn.
  threads.post(0, 0, false, "first");
  for (const int job : {1, 2, 3}) threads.post(job, job, false, "rogue");
  threads.post(10, 10, false, "honest");
  release.set_value();
  std::vector<std::uint64_t> done;
  while (done.size() < 5) {
    for (const auto& [key, result] : threads.takeDone()) done.push_back(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_THAT(done, ElementsAre(0, 1, 10, 2, 3));
}

// Urgent work goes before the rest and takes turns by whose it is too, so that an owner who logs in again and again
// keeps another owner's login waiting for one of its checks, not for all of them; and work that nobody waits for any
// longer, such as the check of a connection that has ended, is dropped before a thread takes it.
TEST(WorkThreads, TakeUrgentWorkInTurnsTooAndDropWhatNobodyWaitsFor) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex mutex;
  std::vector<int> order;
  WorkThreads<int, int> threads(1, [&](int& job) {
    if (job == 0) released.wait();
    const std::scoped_lock lock(mutex);
    order.push_back(job);
    return job;
  });
  threads.post(0, 0, true, "storm");
  for (const int job : {1, 2, 3}) threads.post(job, job, true, "storm");
  threads.post(20, 20, false, "stranger");
  threads.post(10, 10, true, "owner");
  EXPECT_TRUE(threads.drop(2));
  EXPECT_FALSE(threads.drop(2));
  EXPECT_FALSE(threads.drop(99));
  EXPECT_EQ(threads.pending(), 5);
  release.set_value();
  std::vector<std::uint64_t> done;
  while (done.size() < 5) {
    for (const auto& [key, result] : threads.takeDone()) done.push_back(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_THAT(done, ElementsAre(0, 10, 1, 3, 20));
  EXPECT_EQ(threads.pending(), 0);
  const std::scoped_lock lock(mutex);
  EXPECT_THAT(order, ElementsAre(0, 10, 1, 3, 20));
}

}  // namespace
}  // namespace stockade::server
