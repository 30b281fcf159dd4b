// What one account may spend in a minute, such as the bytes of its battle logs: the bound holds in any window, and
// what the allowance keeps of a key stays as small however often that key spends, and a key is kept no longer than its
// window, however many keys came before it.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "server/net/allowance.h"
#include "server/net/last_reads.h"
#include "server/net/turns.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

constexpr Allowance::Clock::time_point kStart{1h};

// A spend is let go of once a whole window lies behind it, not before, and a key's room is its own.
TEST(Allowance, HoldsWhatAKeySpentForAWholeWindow) {
  Allowance allowance(1000, 60s);
  allowance.spend("ann", 600, kStart + 500ms);
  allowance.spend("ann", 300, kStart + 30s);
  EXPECT_EQ(allowance.room("ann", kStart + 30s), 100U);
  EXPECT_EQ(allowance.room("bob", kStart + 30s), 1000U);
  EXPECT_EQ(allowance.room("ann", kStart + 60s + 500ms), 100U);
  EXPECT_EQ(allowance.room("ann", kStart + 62s), 700U);
  EXPECT_EQ(allowance.room("ann", kStart + 92s), 1000U);

  allowance.spendAll("bob", kStart + 10s);
  EXPECT_EQ(allowance.room("bob", kStart + 69s), 0U);
  EXPECT_EQ(allowance.room("bob", kStart + 72s), 1000U);
}

// A rogue that spends a byte at a time, as fast as its requests are served, costs the allowance no more records, and
// no more to tell its room, than one that spends once a second.
TEST(Allowance, KeepsSoManyRecordsOfAKeyHoweverOftenItSpends) {
  Allowance allowance(1'000'000, 60s);
  for (int spent = 0; spent < 200'000; ++spent) {
    allowance.spend(spent % 2 == 0 ? "rogue" : "other", 1, kStart + spent * 250us);
  }
  EXPECT_LE(allowance.records(), 2U * (Allowance::kSlices + 1));
  EXPECT_EQ(allowance.room("rogue", kStart + 50s), 900'000U);
  // A window after the last spend, all of it is let go of.
  EXPECT_EQ(allowance.room("rogue", kStart + 112s), 1'000'000U);
  EXPECT_EQ(allowance.room("other", kStart + 112s), 1'000'000U);
  EXPECT_EQ(allowance.records(), 0U);
}

// An hour of new keys, a few a second, each of which spends once: what is held is the keys of the last window alone,
// whether each new key's spend or the loop's own clock lets go of the rest, and the last go a window after.
TEST(Allowance, HoldsTheKeysOfTheLastWindowAloneHoweverManyCameBefore) {
  for (const bool byTheClock : {false, true}) {
    SCOPED_TRACE(byTheClock ? "let go by the clock" : "let go by the spends");
    Allowance allowance(10, 60s);
    std::size_t most = 0;
    for (int key = 0; key < 12'000; ++key) {
      const auto now = kStart + key * 300ms;
      if (byTheClock) allowance.forgetPast(now);
      allowance.spend("account " + std::to_string(key), 1, now);
      most = std::max(most, allowance.keys());
    }
    // 61 s of keys at most, a window and the slice that the oldest spend lies in.
    EXPECT_LE(most, 61'000U / 300 + 1);
    EXPECT_EQ(allowance.room("account 11999", kStart + 3600s), 9U);
    allowance.forgetPast(kStart + 3600s + 61s);
    EXPECT_EQ(allowance.keys(), 0U);
    EXPECT_EQ(allowance.room("account 11999", kStart + 3600s + 61s), 10U);
  }
}

// A spend told with a time before its key's last, as a cost measured before another was told, is held no shorter than
// the later one, and the key as long.
TEST(Allowance, ASpendToldLateIsHeldAsLongAsTheNewest) {
  Allowance allowance(100, 60s);
  allowance.spend("ann", 10, kStart + 30s);
  allowance.spend("ann", 20, kStart + 20s);
  allowance.forgetPast(kStart + 85s);
  EXPECT_EQ(allowance.spent("ann", kStart + 85s), 30U);
  EXPECT_EQ(allowance.spent("ann", kStart + 92s), 0U);
  EXPECT_EQ(allowance.keys(), 0U);
}

// A crowd of keys, each spending once within the window, past what the records may take: the records stay within it,
// and a key made to make way for them comes back no better off, whether it spent little or all of its room; a key new
// to the allowance while such are held is taken to have spent what a few of the crowd did, as it may be one of them,
// but not what the costliest forgotten did; where spending stands for a key, the one held before the crowd keeps its
// standing, and the crowd's newest make way, standing for nothing. Once the window has passed, all of it is let go
// of.
TEST(Allowance, HoldsWithinItsBytesAndAKeyForgottenGainsNothing) {
  constexpr std::size_t kBytes = 16 * 1024;
  Allowance holdsBack(1000, 60s, Allowance::Forgotten::kAsTheMostForgotten, kBytes);
  Allowance standsFor(0, 60s, Allowance::Forgotten::kAsNothing, kBytes);
  Allowance costs(0, 60s, Allowance::Forgotten::kAsTheMostForgotten, kBytes);
  holdsBack.spendAll("spender", kStart);
  holdsBack.spend("sparing", 10, kStart + 1s);
  standsFor.spend("vouched", 5, kStart);
  std::size_t most = 0;
  for (int key = 0; key < 5'000; ++key) {
    const auto now = kStart + 2s + key * 10ms;
    for (Allowance* allowance : {&holdsBack, &standsFor, &costs}) {
      allowance->spend("crowd account with a long name " + std::to_string(key), 1, now);
      most = std::max(most, allowance->heldBytes());
    }
  }
  EXPECT_LE(most, kBytes + Allowance(0, 60s).heldBytes());
  EXPECT_LT(holdsBack.keys(), 200U);
  const auto after = kStart + 55s;
  EXPECT_EQ(holdsBack.room("spender", after), 0U);
  EXPECT_LE(holdsBack.room("sparing", after), 990U);
  // The 5,000 spent one each into 256 cells of each row: some twenty of them share a newcomer's cell.
  EXPECT_GT(holdsBack.room("newcomer", after), 900U);
  EXPECT_LT(holdsBack.room("newcomer", after), 1000U);
  // Spending again, it is counted with what it was taken to have spent.
  holdsBack.spend("spender", 1, after);
  EXPECT_EQ(holdsBack.room("spender", after), 0U);
  EXPECT_EQ(standsFor.spent("vouched", after), 5U);
  EXPECT_GT(standsFor.forgottenEarly(), 4'000U);
  EXPECT_EQ(standsFor.spent("crowd account with a long name 4999", after), 0U);
  EXPECT_EQ(standsFor.spent("newcomer", after), 0U);
  EXPECT_GE(costs.spent("newcomer", after), 1U);
  EXPECT_GE(costs.spent("crowd account with a long name 0", after), 1U);

  const auto windowOn = after + 62s;
  EXPECT_EQ(holdsBack.room("spender", windowOn), 1000U);
  EXPECT_EQ(holdsBack.room("newcomer", windowOn), 1000U);
  EXPECT_EQ(holdsBack.keys(), 0U);
  EXPECT_EQ(holdsBack.records(), 0U);
}

// A crowd of owners past what the turns' books of cost may hold, each served once: the books stay within their bytes,
// and an owner that cost much before them, made to make way, still goes after one served now and then beside them.
TEST(TakingTurns, HoldTheirBooksWithinTheirBytesAndACostlyOwnerForgottenStillGoesLast) {
  TakingTurns<int> turns;
  const auto start = TakingTurns<int>::Clock::now();
  turns.push("costly", 0);
  turns.pop(start);
  turns.charge("costly", 1'000'000, start);
  std::size_t most = 0;
  for (int owner = 0; owner < 20'000; ++owner) {
    const auto now = start + owner * 1ms;
    turns.push("crowd account with a long name " + std::to_string(owner), owner);
    turns.pop(now);
    if (owner % 100 == 0) {
      turns.push("steady", owner);
      turns.pop(now);
    }
    most = std::max(most, turns.booksBytes());
  }
  EXPECT_LE(most, TakingTurns<int>::kMostBooksBytes + 3 * Allowance(0, 60s).heldBytes());
  const auto after = start + 20s + 1ms;
  turns.push("costly", -1);
  turns.push("steady", 20'000);
  EXPECT_EQ(turns.pop(after), 20'000);
  EXPECT_EQ(turns.pop(after), -1);
}

// A veteran whose raids held, beside a crowd of owners vouched for after it within the minute, many times what the
// vouching's book holds, each for a raid of the veteran's size: the veteran's next raid still stands on its vouching,
// twice over, and goes before the crowd's first raids and before the claims of those of the crowd that the book let
// go of, which stand as never vouched for; those the book held stand once covered, behind it.
TEST(TakingTurns, AVeteransVouchingHoldsBesideACrowdVouchedForAfterIt) {
  TakingTurns<int> turns;
  turns.rankFirstWorkApart();
  const auto start = TakingTurns<int>::Clock::now();
  constexpr std::uint64_t kRaid = 1'000;
  turns.vouchFor("veteran", start, 2 * kRaid);
  constexpr int kCrowd = 5'000;
  for (int owner = 0; owner < kCrowd; ++owner) {
    turns.vouchFor("crowd " + std::to_string(owner), start + 1ms + owner * 10ms, kRaid);
  }
  const auto after = start + 55s;
  EXPECT_TRUE(turns.isVouchedFor("veteran", after));
  for (int owner = 0; owner < kCrowd; owner += 50) turns.push("crowd " + std::to_string(owner), owner, true, kRaid);
  turns.push("veteran", -1, false, kRaid);
  EXPECT_EQ(turns.pop(after), -1);
}

// A steady owner served now and then, beside a crowd of owners past the books' bytes, each charged as a refuted claim
// is, the first of them ten times as much: an owner new to the turns is taken to have cost what the few of the crowd
// that share both its cells did, most often nothing, and so goes before the steady one, as it would had the books kept
// every owner; the costliest, forgotten, still goes after it.
TEST(TakingTurns, NewcomersBesideAForgottenCrowdRankByTheirOwnCellsNotTheCostliest) {
  TakingTurns<int> turns;
  turns.holdBooksWithin(64 * 1024, 64 * 1024);
  const auto start = TakingTurns<int>::Clock::now();
  turns.push("costliest", -2);
  turns.pop(start);
  turns.charge("costliest", 600'000'000, start);
  constexpr int kCrowd = 500;
  for (int owner = 0; owner < kCrowd; ++owner) {
    const auto now = start + 1ms + owner * 20ms;
    turns.push("crowd " + std::to_string(owner), owner);
    turns.pop(now);
    turns.charge("crowd " + std::to_string(owner), 60'000'000, now);
    if (owner % 50 == 0) turns.charge("steady", 100'000, now);  // Once a second.
  }
  const auto after = start + 11s;
  turns.push("steady", kCrowd);
  constexpr int kNewcomers = 20;
  for (int newcomer = 0; newcomer < kNewcomers; ++newcomer) turns.push("newcomer " + std::to_string(newcomer), -1);
  turns.push("costliest", -2);
  int newcomersFirst = 0;
  int next = turns.pop(after);
  for (; next == -1; next = turns.pop(after)) ++newcomersFirst;
  // Each cell holds one of the crowd or none, most often none: were every newcomer taken to have cost what the
  // costliest forgotten did, none would go first.
  EXPECT_GE(newcomersFirst, kNewcomers / 2);
  EXPECT_EQ(next, kCrowd);
  int last = next;
  while (!turns.empty()) last = turns.pop(after);
  EXPECT_EQ(last, -2);
}

// The accounts read within the last minute are remembered, and only they, whatever came before them; one read again
// keeps its place.
TEST(LastReads, RememberTheAccountsOfTheLastMinuteAlone) {
  LastReads reads;
  for (int account = 0; account < 12'000; ++account) {
    reads.note("account " + std::to_string(account), kStart + account * 300ms);
    if (account % 100 == 0) reads.note("steady", kStart + account * 300ms);
  }
  const auto end = kStart + 11'999 * 300ms;
  EXPECT_LE(reads.remembered(), 60'000U / 300 + 2);
  EXPECT_EQ(reads.of("account 11999"), end);
  EXPECT_EQ(reads.of("account 0"), LastReads::Clock::time_point::min());
  EXPECT_EQ(reads.of("steady"), kStart + 11'900 * 300ms);
  reads.forgetPast(end + 60s);
  EXPECT_EQ(reads.remembered(), 0U);
  EXPECT_EQ(reads.countWithin("account 11999", end + 60s), 0U);
}

// More accounts read within the minute than are remembered: the one read longest ago makes way, and comes back after
// every one that it went behind, though still before those read since; a minute on, it is as one never read.
TEST(LastReads, RememberSoManyAndOneForgottenKeepsItsPlaceBehind) {
  LastReads reads;
  reads.note("early", kStart);
  reads.note("later", kStart + 1ms);
  for (std::size_t account = 0; account < 3 * LastReads::kMostRemembered; ++account) {
    reads.note("crowd " + std::to_string(account), kStart + 2ms + account * 5us);
  }
  EXPECT_LE(reads.remembered(), LastReads::kMostRemembered);
  const auto early = reads.of("early");
  EXPECT_GE(early, kStart + 1ms);
  EXPECT_LE(early, reads.of("crowd " + std::to_string(3 * LastReads::kMostRemembered - 1)));
  EXPECT_EQ(reads.of("later"), early);
  reads.forgetPast(kStart + 2min);
  EXPECT_EQ(reads.of("early"), LastReads::Clock::time_point::min());
}

}  // namespace
}  // namespace stockade::server
