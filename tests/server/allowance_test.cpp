// What one account may spend in a minute, such as the bytes of its battle logs: the bound holds in any window, and
// what the allowance keeps of a key stays as small however often that key spends.
#include <gmock/gmock.h>

#include <chrono>

#include "server/net/allowance.h"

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

}  // namespace
}  // namespace stockade::server
