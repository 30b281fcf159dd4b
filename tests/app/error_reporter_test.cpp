#include "app/error_reporter.h"

#include <gmock/gmock.h>

#include "platform/device/bridge.h"
#include "session/player/player.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

using ::testing::HasSubstr;

std::string lastReport() { return bridge().callsOf("umengLog").back().arguments.at(0); }

// An error on the login screens comes before the record has a player, even though the record is there.
TEST(ErrorReporter, NamesNilUntilALoginGivesTheRecordAPlayer) {
  TestPlatform platform;
  const ErrorReporter reporter;
  player_t& player = global::g_mainPlayer;
  const player_t before = player;

  player.playerName_ = "";
  player.playerId_ = 0;
  sendError("no table", "onStart");
  EXPECT_THAT(lastReport(), HasSubstr("\nplayerName:nil, playerId:nil\n"));

  player.setBasicRoleInfo(9, "Ada", 1, 1);
  sendError("no table", "onGetPlayerRank");
  EXPECT_THAT(lastReport(), HasSubstr("\nplayerName:Ada, playerId:9\n"));

  player = before;
}

}  // namespace
}  // namespace stockade
