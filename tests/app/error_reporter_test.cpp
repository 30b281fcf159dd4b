#include "app/error_reporter.h"

#include <gmock/gmock.h>

#include "session/player/player.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

ErrorReportHost::Identity identityOf() { return Listeners<ErrorReportHost>::ask({}, &ErrorReportHost::identity); }

// The player's record is there from the start, so an error on the login screens names its empty name and id 0.
TEST(ErrorReporter, NamesThePlayerRecordEvenBeforeLogin) {
  TestPlatform platform;
  const ErrorReporter reporter;
  player_t& player = global::g_mainPlayer;
  const player_t before = player;

  player.playerName_ = "";
  player.playerId_ = 0;
  auto who = identityOf();
  EXPECT_EQ(who.playerName, "");
  EXPECT_EQ(who.playerId, 0);

  player.playerName_ = "Ada";
  player.playerId_ = 9;
  who = identityOf();
  EXPECT_EQ(who.playerName, "Ada");
  EXPECT_EQ(who.playerId, 9);

  player = before;
}

}  // namespace
}  // namespace stockade
