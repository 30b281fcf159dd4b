// What the guard of passwords holds of the accounts of its quarter of an hour: so many accounts and so many wrong
// answers at the most, whatever a crowd tries, and letting go of one never hands a guesser fresh tries.
#include <gmock/gmock.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "server/game/attempts.h"

namespace stockade::server {
namespace {

std::string accountOf(int index) { return fmt::format("crowd account {:05}", index); }
std::string networkOf(int index) { return fmt::format("127.{}.{}.0/24", index / 256 % 256, index % 256); }

// A stranger's wrong answer, as the login gives it to the guard.
void answerWrong(PasswordGuard& guard, const std::string& account, const std::string& network, double now) {
  guard.checked(account, network, true, now);
  guard.wrong(account, "", now);
}

constexpr int kCrowd = 3 * static_cast<int>(PasswordGuard::kMostAccountsHeld);
// An account's entry with its paces, and each wrong answer held with the room that its vector keeps beside it.
constexpr std::size_t kMostAccountBytes = 384;
constexpr std::size_t kMostBytes =
    PasswordGuard::kMostAccountsHeld * kMostAccountBytes +
    2 * (PasswordGuard::kMostWrongHeld + PasswordGuard::kMostAccountsHeld) * sizeof(std::pair<std::uint64_t, int>);

struct Crowd {
  const char* shape;
  int accounts;
  int networks;    // That answer each wrong; none, where it is logged in to.
  bool byTheGate;  // Whether each answer is checked only where the guard lets it be, as the login does.
};

// A crowd of accounts past the book's most, each logged in to, or answered wrong by networks of a stranger's, few or
// many: the accounts and the wrong answers held stay within their most. A guesser whose pace holds it back, before
// them all, is still held back as they come, and so is the crowd's last account where it was answered wrong.
TEST(GuardBook, HoldsSoManyAccountsAndAGuesserHeldBackStaysSo) {
  for (const Crowd& crowd :
       {Crowd{"logged in to", kCrowd, 0, false}, Crowd{"answered wrong twice", kCrowd, 2, false},
        Crowd{"held back, by the gate", kCrowd, 8, true}, Crowd{"answered wrong by many networks", 400, 64, false}}) {
    SCOPED_TRACE(crowd.shape);
    PasswordGuard guard;
    for (int wrong = 0; wrong <= PasswordGuard::kFreeWrongAnswers; ++wrong) {
      answerWrong(guard, "annabel", networkOf(wrong), wrong);
    }
    const double waitsUntil = PasswordGuard::kFreeWrongAnswers + PasswordGuard::kFirstWait;
    std::size_t mostAccounts = 0;
    std::size_t mostWrong = 0;
    std::size_t mostBytes = 0;
    for (int index = 0; index < crowd.accounts; ++index) {
      const double now = PasswordGuard::kFreeWrongAnswers + index * 0.00005;
      for (int network = 0; network < crowd.networks; ++network) {
        if (!crowd.byTheGate || guard.mayCheck(accountOf(index), networkOf(network), now)) {
          answerWrong(guard, accountOf(index), networkOf(network), now);
        }
      }
      if (crowd.networks == 0) guard.loggedIn(accountOf(index), now);
      mostAccounts = std::max(mostAccounts, guard.accountsHeld());
      mostWrong = std::max(mostWrong, guard.wrongHeld());
      if (index % 256 == 0) mostBytes = std::max(mostBytes, guard.heldBytes());
    }
    EXPECT_LE(mostAccounts, PasswordGuard::kMostAccountsHeld + 1);
    EXPECT_LE(mostWrong, PasswordGuard::kMostWrongHeld + PasswordGuard::kMostAccountsHeld);
    EXPECT_LE(mostBytes, kMostBytes);
    EXPECT_FALSE(guard.isClear("annabel", waitsUntil));
    EXPECT_FALSE(guard.mayCheck("annabel", networkOf(9), waitsUntil - 0.2));
    // Its next wrong answer waits longer, as it would have.
    answerWrong(guard, "annabel", networkOf(9), waitsUntil);
    EXPECT_FALSE(guard.mayCheck("annabel", networkOf(9), waitsUntil + 1.5));
    if (crowd.networks > 0 && !crowd.byTheGate) {
      EXPECT_FALSE(guard.isClear(accountOf(crowd.accounts - 1), 60));
    }
  }
}

// A book full of accounts each of whose paces holds its strangers back: none is let go, and a stranger's check of an
// account not held waits; once their waits have run out, it goes in, the fewest answered wrong making way.
TEST(GuardBook, FullOfGuessersHeldBackANewcomerWaitsRatherThanOneIsLetGo) {
  PasswordGuard guard;
  const int crowd = static_cast<int>(PasswordGuard::kMostAccountsHeld);
  for (int index = 0; index < crowd; ++index) {
    for (int wrong = 0; wrong <= PasswordGuard::kFreeWrongAnswers; ++wrong) {
      answerWrong(guard, accountOf(index), networkOf(wrong), 1 + index * 0.0001);
    }
  }
  const double now = 1 + crowd * 0.0001;
  EXPECT_FALSE(guard.mayCheck("newcomer", networkOf(7), now));
  guard.waitInLine("newcomer", networkOf(7), now + PasswordGuard::kFirstWait / 4);
  EXPECT_FALSE(guard.mayCheck("newcomer", networkOf(7), now + PasswordGuard::kFirstWait / 2));
  EXPECT_EQ(guard.accountsGuessed(), static_cast<std::size_t>(crowd));
  for (const int index : {0, crowd / 2, crowd - 1}) EXPECT_FALSE(guard.isClear(accountOf(index), now)) << index;

  const double waited = now + PasswordGuard::kFirstWait + 1;
  guard.waitInLine("newcomer", networkOf(7), waited);
  EXPECT_TRUE(guard.mayCheck("newcomer", networkOf(7), waited));
}

}  // namespace
// Past the most held with devices, while every other account holding devices has a change still to be stored (a
// crowd's logins from devices new to their accounts, between two writes of the store), an account read from the store
// keeps the devices its asker is about to read: letting go of them, as of the least lately asked, left it none.
TEST(GuardBook, AnAccountAskedAboutKeepsItsDevicesHoweverManyWaitToBeStored) {
  PasswordGuard guard;
  guard.readDevicesBy([](const std::string& account) {
    return std::vector<KnownDevice>{{account, "phone", 0, 0, "127.9.0.0/24"}};
  });
  for (int index = 0; index < static_cast<int>(PasswordGuard::kMostAccountsHeldWithDevices); ++index) {
    guard.right(accountOf(index), "tablet", 1, "127.10.0.0/24");
  }
  for (int index = 0; index < 64; ++index) {
    const std::string account = fmt::format("stored account {:05}", index);
    EXPECT_TRUE(guard.knows(account, "phone")) << account;
    EXPECT_TRUE(guard.isHomeOf(account, "127.9.0.0/24")) << account;
  }
}

}  // namespace stockade::server
