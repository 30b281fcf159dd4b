// What the guard of passwords holds of the strangers who ask while an account's check may not be done: networks that
// only ask cost no hash, so what they leave held is bounded by the book of lines and by their quarter of a minute,
// whatever the accounts and networks.
#include <gmock/gmock.h>
#include <malloc.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "server/game/attempts.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace stockade::server {
namespace {

// What the process's heap hands out now.
double heapKiB() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / 1024;
#else
  return static_cast<double>(::mallinfo2().uordblks) / 1024;
#endif
}

std::string accountOf(int index) { return fmt::format("account{:05}", index); }
// A line as the book keeps it.
StrangersLines::Key lineOf(int index) { return static_cast<StrangersLines::Key>(index) + 1; }
std::string networkOf(int index) { return fmt::format("127.{}.{}.0/24", index / 256 % 256, index % 256); }

// Thousands of accounts, each answered wrong once by a stranger and then asked for by 63 other networks while it may
// not be checked, as a crowd does that spends one hash an account. Every line was held with its account for the quarter
// of an hour that the wrong answer is kept, some 4 KiB an account; now the asks of a quarter of a minute are held
// alone, within the book's bound, and an account keeps what its wrong answer left, a few hundred bytes.
TEST(StrangersLines, NetworksThatOnlyAskLeaveLittleHeldWhateverTheAccounts) {
  constexpr int kAccounts = 3'000;
  constexpr int kAskers = 63;
  constexpr double kEvery = 0.05;  // Seconds between accounts: 300 accounts' lines within a quarter of a minute.
  PasswordGuard guard;
  guard.loggedIn("before", 0);
  const double before = heapKiB();
  double most = 0;
  double now = 0;
  for (int index = 0; index < kAccounts; ++index) {
    now = index * kEvery;
    const std::string account = accountOf(index);
    guard.checked(account, networkOf(0), true, now);
    guard.wrong(account, "", now);
    guard.begin(account);  // A stranger's check under way: the others are told to wait.
    for (int asker = 1; asker <= kAskers; ++asker) {
      ASSERT_FALSE(guard.mayCheck(account, networkOf(asker), now));
      guard.waitInLine(account, networkOf(asker), now);
    }
    guard.end(account);
    if (index % 100 == 0) most = std::max(most, heapKiB() - before);
  }
  // Past the asks' quarter of a minute and the guard's sweep, with the accounts' wrong answers still counted.
  guard.loggedIn("after", now + 61);
  const double after = heapKiB() - before;
  EXPECT_LE(guard.waitingHeld(), 0U);
  EXPECT_LE(after / kAccounts, 0.5) << "KiB an account past the asks, " << after << " KiB in all";
  // At most the book's entries beside the accounts', some 0.25 KiB each with its line.
  EXPECT_LE(most, kAccounts * 0.5 + StrangersLines::kMostInAll * 0.3) << "KiB at most";
  // The wrong answers still count: the accounts are guessed at, and their strangers wait.
  EXPECT_EQ(guard.accountsGuessed(), static_cast<std::size_t>(kAccounts));
  EXPECT_FALSE(guard.isClear(accountOf(kAccounts - 1), now + 61));
}

// The book full of lines of four: a network that asks for an account with a shorter line takes the place of the
// newest of a longest one, and one that would make its own line the longest waits outside it, as past a full line. A
// network in line stays as long as it asks within the quarter of a minute, and goes once it has not.
TEST(StrangersLines, AFullBookMakesWayForAShorterLineAndDropsThoseThatStopAsking) {
  constexpr std::size_t kLength = 4;
  constexpr int kLines = static_cast<int>(StrangersLines::kMostInAll / kLength);
  StrangersLines lines;
  StrangersLines::Network network = 0;
  for (int line = 0; line < kLines; ++line) {
    for (std::size_t each = 0; each < kLength; ++each) ASSERT_TRUE(lines.ask(lineOf(line), ++network, 0));
  }
  ASSERT_EQ(lines.held(), StrangersLines::kMostInAll);
  struct Case {
    const char* what;
    StrangersLines::Key line;
    double at;
    bool taken;
    std::size_t lengthAfter;
  };
  const Case cases[] = {
      {"a new account's first", lineOf(kLines), 1, true, 1},
      {"its second, a line of 2 beside those of 4", lineOf(kLines), 1, true, 2},
      {"its third, still shorter than the longest", lineOf(kLines), 1, true, 3},
      {"a fifth to a line of the longest", lineOf(kLines - 1), 1, false, kLength},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(lines.ask(each.line, ++network, each.at), each.taken) << each.what;
    EXPECT_EQ(lines.lengthOf(each.line), each.lengthAfter) << each.what;
    EXPECT_EQ(lines.held(), StrangersLines::kMostInAll) << each.what;
  }
  // The line that made way lost its newest, and kept those that came before.
  EXPECT_EQ(lines.lengthOf(lineOf(0)), kLength - 1);
  EXPECT_EQ(lines.of(lineOf(0)).front().network, 1U);
  // The last line's networks ask again: they stay, and the rest go once their quarter of a minute has passed.
  const StrangersLines::Key stays = lineOf(kLines - 1);
  for (const StrangersLines::Waiting& waiting : lines.of(stays)) lines.ask(stays, waiting.network, 10);
  lines.dropStale(StrangersLines::kWaitingLasts + 5);
  EXPECT_EQ(lines.held(), kLength);
  EXPECT_EQ(lines.lines(), 1U);
  lines.leave(stays, lines.of(stays).front().network);
  lines.dropStale(StrangersLines::kWaitingLasts + 11);
  EXPECT_EQ(lines.held(), 0U);
  EXPECT_EQ(lines.lines(), 0U);
}

// An account guessed at from one network, whose strangers are then asked for by that network and by another that has
// never answered it wrong, with the book free and with it held full by a crowd of lines of one over other accounts,
// which keeps either of them out of the line: both are weighed all the same, so that the network that guessed least
// is told it is first and checks first, and the guesser waits behind it for as long as it asks.
TEST(StrangersLines, AFullBookLetsNoGuesserCheckBeforeANetworkThatGuessedLess) {
  const std::string guesser = networkOf(1);
  const std::string newcomer = networkOf(2);
  for (const bool isFull : {false, true}) {
    SCOPED_TRACE(isFull ? "the book held full" : "the book free");
    PasswordGuard guard;
    double now = 0;
    const auto crowdAsks = [&] {
      if (!isFull) return;
      for (int line = 0; line < static_cast<int>(StrangersLines::kMostInAll); ++line) {
        guard.waitInLine(accountOf(line), networkOf(1000 + line), now);
      }
    };
    crowdAsks();
    ASSERT_EQ(guard.waitingHeld(), isFull ? StrangersLines::kMostInAll : 0);
    // The guesser's free wrong answers and the first wait's.
    for (int wrong = 0; wrong <= PasswordGuard::kFreeWrongAnswers; ++wrong) {
      ASSERT_TRUE(guard.mayCheck("annabel", guesser, now));
      guard.checked("annabel", guesser, true, now);
      guard.wrong("annabel", "", now);
    }
    EXPECT_GE(guard.waitInLine("annabel", guesser, now), 0);
    EXPECT_EQ(guard.waitInLine("annabel", newcomer, now), 0);
    EXPECT_EQ(guard.waitInLine("annabel", guesser, now), 1);
    // Past the wait, each asking again as our client does, and the crowd within its quarter of a minute.
    for (const double at : {1.5, 6.5, 11.5}) {
      now = at;
      crowdAsks();
      EXPECT_EQ(guard.waitInLine("annabel", newcomer, now), 0) << at;
      EXPECT_EQ(guard.waitInLine("annabel", guesser, now), 1) << at;
      EXPECT_TRUE(guard.mayCheck("annabel", newcomer, now)) << at;
      EXPECT_FALSE(guard.mayCheck("annabel", guesser, now)) << at;
    }
    // The newcomer is checked and stops asking: the guesser's turn comes once it has gone from the line.
    guard.checked("annabel", newcomer, false, now);
    now += StrangersLines::kWaitingLasts + 1;
    crowdAsks();
    EXPECT_EQ(guard.waitInLine("annabel", guesser, now), 0);
    EXPECT_TRUE(guard.mayCheck("annabel", guesser, now));
  }
}

// Neighbours on the owner's home network asking from 24 addresses in turn, one a second, each address again only once
// its place in the homes' line has gone stale, while the owner's new tablet asks from another address there every 5 s.
// The one that came last went first, so that there was always a fresh neighbour before the tablet and the tablet before
// every neighbour: nobody was checked and the tablet waited for as long as they went on. Now it waits only for those
// that were already waiting as it came, and the neighbours are checked at the homes' pace meanwhile.
TEST(StrangersLines, NeighboursComingBackFreshAtHomeGoAfterTheOwnersNewDevice) {
  constexpr int kAddresses = 24;
  constexpr double kStep = 0.5;  // Seconds.
  constexpr double kTabletComesAt = 60;
  constexpr double kClientAsksEvery = 5;
  constexpr double kLongestTried = kTabletComesAt + 3600;
  PasswordGuard guard;
  guard.readDevicesBy([](const std::string& account) {
    return std::vector<KnownDevice>{{account, "phone", 0, 0, "home"}};
  });
  // An ask from the address of the home's /24: checked wrong where it may be, else told to wait.
  int neighboursChecked = 0;
  const auto ask = [&](const std::string& address, bool isRight, double now) {
    const bool isAtHome = guard.isHomeOf("annabel", "home") && !guard.isGuessingAtHome("annabel", address, now);
    const std::string from = isAtHome ? address : "elsewhere";
    if (!guard.mayCheck("annabel", from, now, isAtHome)) {
      guard.waitInLine("annabel", from, now, isAtHome);
      return false;
    }
    guard.checked("annabel", from, !isRight, now, isAtHome);
    if (!isRight) {
      guard.wrong("annabel", "", now, isAtHome ? address : "");
      ++neighboursChecked;
    }
    return true;
  };
  std::optional<double> tabletIn;
  int neighbour = 0;
  for (double now = 0; now < kLongestTried && !tabletIn; now += kStep) {
    if (std::fmod(now, 1) == 0) ask(fmt::format("127.0.0.{}", 100 + neighbour++ % kAddresses), false, now);
    if (now >= kTabletComesAt && std::fmod(now - kTabletComesAt, kClientAsksEvery) == 0 &&
        ask("127.0.0.6", true, now)) {
      tabletIn = now - kTabletComesAt;
    }
  }
  ASSERT_TRUE(tabletIn.has_value()) << "neighbours checked " << neighboursChecked;
  // A turn at the homes' longest wait for each of those whose places had not gone stale as it came.
  EXPECT_LE(*tabletIn, (StrangersLines::kWaitingLasts + 1) * PasswordGuard::kLongestWait + kClientAsksEvery);
  EXPECT_GT(neighboursChecked, 0);
}

// A guesser keeps the account's line of 64 full, each network asking every 4.2 s and each one checked at once replaced
// by a fresh network that has never answered the account wrong, while the owner's new device asks from a network of its
// own every 5 s. Turned away by the full line, the device went after every network in it alike, and each fresh one
// came after it and went before it: it was never checked. Now it keeps its place by when it first asked and is checked
// after the turns of those that came before it, and the guesser gains no check by it.
TEST(StrangersLines, AnOwnerTurnedAwayByAFullLineGoesBeforeThoseThatCameAfterIt) {
  constexpr int kTick = 10;  // A tenth of a second each.
  constexpr int kGuesserAsksEvery = 42;
  constexpr int kClientAsksEvery = 50;
  constexpr int kDeviceComesAt = 300;
  constexpr double kLongestTried = 4000;  // Seconds.
  constexpr int kBeforeTheLongest = PasswordGuard::kFreeWrongAnswers + 5;
  PasswordGuard guard;
  std::vector<int> networks(StrangersLines::kMostWaiting);
  std::iota(networks.begin(), networks.end(), 0);
  int fresh = static_cast<int>(networks.size());
  int guesses = 0;
  std::optional<double> deviceIn;
  for (int tick = 0; tick < kLongestTried * kTick && !deviceIn; ++tick) {
    const double now = static_cast<double>(tick) / kTick;
    for (std::size_t slot = 0; slot < networks.size(); ++slot) {
      if ((tick + static_cast<int>(slot) * kGuesserAsksEvery / static_cast<int>(networks.size())) % kGuesserAsksEvery)
        continue;
      const std::string from = networkOf(networks[slot]);
      if (!guard.mayCheck("annabel", from, now)) {
        guard.waitInLine("annabel", from, now);
        continue;
      }
      guard.checked("annabel", from, true, now);
      guard.wrong("annabel", "", now);
      ++guesses;
      networks[slot] = fresh++;
      guard.waitInLine("annabel", networkOf(networks[slot]), now);
    }
    if (tick >= kDeviceComesAt && (tick - kDeviceComesAt) % kClientAsksEvery == 0) {
      const std::string device = networkOf(60000);
      if (guard.mayCheck("annabel", device, now)) {
        guard.checked("annabel", device, false, now);
        deviceIn = now - kDeviceComesAt / kTick;
      } else {
        guard.waitInLine("annabel", device, now);
      }
    }
  }
  ASSERT_TRUE(deviceIn.has_value()) << "guesses checked " << guesses;
  // A turn at the longest wait for each network in line as it came, each taken as that network next asks, and its
  // client's ask after them.
  const double turn = PasswordGuard::kLongestWait + static_cast<double>(kGuesserAsksEvery) / kTick;
  EXPECT_LE(*deviceIn, (StrangersLines::kMostWaiting + 1) * turn + static_cast<double>(kClientAsksEvery) / kTick);
  const double tried = *deviceIn + kDeviceComesAt / kTick;
  EXPECT_LE(guesses, kBeforeTheLongest + static_cast<int>(tried / PasswordGuard::kLongestWait) + 1);
}

// The book full of lines of one holds as much whatever the length of the accounts' names, up to a channel's account
// of 140 bytes: a line is held by a hash of its name.
TEST(StrangersLines, AFullBookHoldsAsMuchWhateverTheLengthOfTheAccountsNames) {
  constexpr std::size_t kShort = 12;
  constexpr std::size_t kLong = 140;
  double held[2] = {};
  for (const std::size_t length : {kShort, kLong}) {
    PasswordGuard guard;
    guard.waitInLine("before", networkOf(0), 0);
    guard.checked("before", networkOf(0), false, 0);
    const double before = heapKiB();
    for (int line = 0; line < static_cast<int>(StrangersLines::kMostInAll); ++line) {
      std::string account = accountOf(line);
      account.resize(length, 'x');
      guard.waitInLine(account, networkOf(line), 0);
    }
    ASSERT_EQ(guard.waitingHeld(), StrangersLines::kMostInAll);
    held[length == kLong ? 1 : 0] = heapKiB() - before;
  }
  EXPECT_LE(held[1], held[0] * 1.05) << "KiB with names of " << kLong << " bytes against " << kShort;
  EXPECT_LE(held[1], 2.0 * 1024) << "KiB";
}

}  // namespace
}  // namespace stockade::server
