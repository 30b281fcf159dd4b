// The server counts the hashes that its threads did by what their requests do, so that a measure can weigh each kind
// of answer against the work that it needs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/net/step_times.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

class HashCounts : public ServedGame {
 protected:
  RawClient stranger() {
    return RawClient(server->port(), [this] { server->poll(); });
  }
  static std::uint64_t countOf(Step step) { return stepTimes().of(step).count; }
  static auto soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(10); }
};

TEST_F(HashCounts, OnlyMatchedLoginsAndMadeAccountsCountAsTheirKind) {
  const std::uint64_t matched = countOf(Step::kLoginMatched);
  const std::uint64_t made = countOf(Step::kRegistrationHashed);
  const std::uint64_t resets = countOf(Step::kResetMatched);

  RawClient maker = stranger();
  const auto registered = maker.ask<RegisterReply>(RegisterRequest{"counted01", "secret12"}, soon());
  ASSERT_TRUE(registered);
  ASSERT_EQ(registered->result, FLAG_ACC_CREATE_SUCC);
  EXPECT_EQ(countOf(Step::kRegistrationHashed) - made, 1U);
  // A name that exists is answered as it is, with nothing hashed.
  RawClient again = stranger();
  ASSERT_TRUE(again.ask<RegisterReply>(RegisterRequest{"counted01", "secret12"}, soon()));
  EXPECT_EQ(countOf(Step::kRegistrationHashed) - made, 1U);

  // A wrong password is checked and matches nothing; the right one is a login let in.
  RawClient guesser = stranger();
  const auto wrong = guesser.ask<LoginReply>(LoginRequest{"counted01", "wrong123"}, soon());
  ASSERT_TRUE(wrong);
  EXPECT_NE(wrong->result, FLAG_LOGIN_SUCC);
  EXPECT_EQ(countOf(Step::kLoginMatched) - matched, 0U);
  RawClient owner = stranger();
  const auto right = owner.ask<LoginReply>(LoginRequest{"counted01", "secret12"}, soon());
  ASSERT_TRUE(right);
  EXPECT_EQ(right->result, FLAG_LOGIN_SUCC);
  EXPECT_EQ(countOf(Step::kLoginMatched) - matched, 1U);
  EXPECT_EQ(countOf(Step::kResetMatched) - resets, 0U);
  EXPECT_EQ(server->takeRefusals().size(), 2U);  // The name that exists and the wrong password.
}

}  // namespace
}  // namespace stockade::server
