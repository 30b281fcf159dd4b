/*
 * Checks, on a virtual clock, that a ping's send time comes back as a round trip.
 */
#include <gmock/gmock.h>

#include <string>

#include "foundation/time/clock.h"
#include "session/chat/chat_ping.h"

namespace stockade {
namespace {

TEST(ChatPing, MeasuresTheWayThereAndBack) {
  VirtualClock clock;
  clock.advance(2);
  EXPECT_EQ(PackPing("@@ping"), "@@ping=2000");
  EXPECT_FALSE(PackPing("@@ping "));

  // 2.2504 s now less the 2000 ms sent leaves 0.2504 s.
  clock.advance(0.2504);
  std::string answer = "@#@pong=2000";
  std::string other = "@#@pong=soon";
  UnPackPing(answer);
  UnPackPing(other);
  EXPECT_EQ(answer, "0.2504s");
  EXPECT_EQ(other, "@#@pong=soon");
}

}  // namespace
}  // namespace stockade
