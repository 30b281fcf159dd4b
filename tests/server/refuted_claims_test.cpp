// The book of refuted claims: an account is taken as refuted only where a claim of its own was, however many others
// a crowd has refuted, and the book keeps within its bytes by forgetting the crowd's own oldest refutations.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "server/net/allowance.h"
#include "server/net/refuted_claims.h"
#include "server/net/turns.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;
using Clock = RefutedClaims::Clock;

constexpr Clock::time_point kStart{1h};
constexpr std::size_t kBookBytes = 256 * 1024;
constexpr int kHonest = 1'000;

RefutedClaims::Network networkOf(int number) {
  RefutedClaims::Network network{};
  network[10] = network[11] = 0xff;
  network[12] = 127;
  network[13] = static_cast<std::uint8_t>(number >> 8);
  network[14] = static_cast<std::uint8_t>(number);
  return network;
}
std::string honestName(int honest) { return "honest " + std::to_string(honest); }

struct Crowd {
  int accounts;
  int refutationsEach;  // One a second.
  int networks;
};

// However many accounts a crowd has refuted, of one network or spread over many, and however often, no honest account
// is taken for one of them; the crowd's own latest stay refuted, and the book keeps within its bytes.
TEST(RefutedClaims, NoOtherAccountIsTakenAsRefutedHoweverManyAreRefuted) {
  for (const Crowd crowd : {Crowd{100, 60, 1}, Crowd{400, 60, 400}, Crowd{2'000, 1, 1}, Crowd{20'000, 1, 2'000}}) {
    SCOPED_TRACE(::testing::Message() << crowd.accounts << " accounts of " << crowd.networks << " networks");
    RefutedClaims book(kBookBytes);
    Clock::time_point now = kStart;
    for (int round = 0; round < crowd.refutationsEach; ++round) {
      for (int rogue = 0; rogue < crowd.accounts; ++rogue) {
        now = kStart + round * 1s + rogue * (1s / crowd.accounts);
        book.find("rogue " + std::to_string(rogue), networkOf(rogue % crowd.networks), now);
        ASSERT_LE(book.heldBytes(), kBookBytes);
      }
    }
    int takenAsRefuted = 0;
    for (int honest = 0; honest < kHonest; ++honest) takenAsRefuted += book.isRefuted(honestName(honest), now) ? 1 : 0;
    EXPECT_EQ(takenAsRefuted, 0);
    EXPECT_TRUE(book.isRefuted("rogue " + std::to_string(crowd.accounts - 1), now));
    EXPECT_GE(book.accounts(), std::min<std::size_t>(crowd.accounts, 1'000));
  }
}

// A refutation holds for a minute from the newest, and no longer; one refuted again is held from its newest.
TEST(RefutedClaims, HoldsARefutationForTheMinuteFromTheNewest) {
  RefutedClaims book(kBookBytes);
  book.find("ann", networkOf(1), kStart);
  book.find("bob", networkOf(1), kStart + 10s);
  book.find("ann", networkOf(2), kStart + 30s);
  EXPECT_TRUE(book.isRefuted("bob", kStart + 69s));
  EXPECT_FALSE(book.isRefuted("bob", kStart + 70s));
  EXPECT_TRUE(book.isRefuted("ann", kStart + 89s));
  EXPECT_FALSE(book.isRefuted("ann", kStart + 90s));
  EXPECT_EQ(book.accounts(), 0U);
  EXPECT_EQ(book.networks(), 0U);
  EXPECT_EQ(book.heldBytes(), sizeof(RefutedClaims));
}

// A crowd of one network that refutes more accounts than the book holds forgets its own oldest first: another
// network's rogue, refuted before the flood, stays held for its minute, and so does the crowd's newest.
TEST(RefutedClaims, ACrowdPastTheBookForgetsItsOwnOldestFirst) {
  RefutedClaims book(16 * 1024);
  book.find("neighbour", networkOf(7), kStart);
  for (int rogue = 0; rogue < 1'000; ++rogue) {
    book.find("rogue " + std::to_string(rogue), networkOf(1), kStart + 1s + rogue * 10ms);
  }
  const auto after = kStart + 20s;
  EXPECT_TRUE(book.isRefuted("neighbour", after));
  EXPECT_TRUE(book.isRefuted("rogue 999", after));
  EXPECT_FALSE(book.isRefuted("rogue 0", after));
  EXPECT_GT(book.forgottenEarly(), 0U);
  EXPECT_EQ(book.accounts() + book.forgottenEarly(), 1'001U);
  EXPECT_LE(book.heldBytes(), 16 * 1024U);
}

// The fights' turns, with the books that the fight threads give them, beside a crowd refuted past their size: every
// veteran whose raids held is still in good standing and takes the thread kept for it, before the fresh accounts'
// first claims. A rogue that had raids upheld and whose refutation the book let go of early is no veteran: what
// vouched for it went with its refutation.
TEST(RefutedClaims, VeteransKeepTheirStandingBesideACrowdRefutedPastTheBook) {
  TakingTurns<int> turns;
  turns.rankFirstWorkApart();
  turns.holdBooksWithin(128 * 1024, 64 * 1024);
  const auto start = TakingTurns<int>::Clock::now();
  for (int raid = 0; raid < 2; ++raid) turns.vouchFor("vouched rogue", start, 100);
  turns.findFalse("vouched rogue", start, networkOf(1));
  constexpr int kRogues = 2'000;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    turns.findFalse("rogue " + std::to_string(rogue), start + rogue * 10us, networkOf(1 + rogue % 200));
  }
  EXPECT_GT(turns.foundFalseForgottenEarly(), 0U);
  constexpr int kVeterans = 200;
  for (int veteran = 0; veteran < kVeterans; ++veteran) {
    const std::string name = honestName(veteran);
    for (int raid = 0; raid < 2; ++raid) turns.vouchFor(name, start, 100);
    turns.push(name, veteran, false, 100);
  }
  for (int fresh = 0; fresh < 20; ++fresh) turns.push("fresh " + std::to_string(fresh), -1, true, 100);
  turns.push("vouched rogue", -2, false, 100);
  int veterans = 0;
  int freshOnes = 0;
  while (turns.hasGoodStanding(start)) {
    const int job = turns.take(start, true).job;
    ASSERT_NE(job, -2) << "the rogue's claim took the thread kept for good standing";
    (job >= 0 ? veterans : freshOnes) += 1;
  }
  EXPECT_EQ(veterans, kVeterans);
  EXPECT_EQ(freshOnes, 20);
  EXPECT_EQ(turns.size(), 1U);
  EXPECT_LE(turns.booksBytes(), TakingTurns<int>::kMostBooksBytes);
}

// Where a crowd forgotten into the cells of an allowance has spent it all, a key new to it may have no room, as the
// allowance takes it to have spent what its cells hold; what it spent itself is still nothing, which is what tells
// whether it is a rogue that spent its own allowance.
TEST(RefutedClaims, AKeyRefusedByItsCellsHasSpentNothingOfItsOwn) {
  Allowance allowance(1'000, 60s);
  for (int rogue = 0; rogue < 20'000; ++rogue) allowance.spendAll("rogue " + std::to_string(rogue), kStart);
  int refusedByCells = 0;
  for (int honest = 0; honest < kHonest; ++honest) {
    refusedByCells += allowance.room(honestName(honest), kStart + 1s) == 0 ? 1 : 0;
    EXPECT_EQ(allowance.roomOfItsOwn(honestName(honest), kStart + 1s), 1'000U);
  }
  EXPECT_GT(refusedByCells, kHonest / 2);
  allowance.spend("ann", 600, kStart + 2s);
  allowance.spend("ann", 300, kStart + 3s);
  EXPECT_EQ(allowance.roomOfItsOwn("ann", kStart + 3s), 100U);
  EXPECT_EQ(allowance.roomOfItsOwn("rogue 19999", kStart + 3s), 0U);
}

}  // namespace
}  // namespace stockade::server
