#include <gmock/gmock.h>

#include <tuple>

#include "platform/device/message_push.h"
#include "protocol/account/login_packets.h"
#include "protocol/village/village_packets.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

auto standing() {
  return std::tuple(g_mainPlayer.gem_, g_mainPlayer.playerCurExp_, g_mainPlayer.playerCups_, g_mainPlayer.shieldTime_,
                    g_mainPlayer.clanId_, g_mainPlayer.clanName_, g_mainPlayer.isLeader_);
}

// The own village arrives after the enter reply and must not wipe what that reply said of the chief.
TEST(Role, TheOwnVillageKeepsWhatTheEnterReplySaid) {
  TestSession game;
  game.logIn();
  const RoleInfo role{.name = "Ann",
                      .level = 6,
                      .exp = 40,
                      .gems = 250,
                      .shieldTime = 900,
                      .cups = 310,
                      .clanId = 3,
                      .clanName = "Oaks",
                      .clanIcon = 2,
                      .leaderId = TestSession::kPlayerId};
  game.receive(EnterReply{.result = FLAG_ENTER_SUCC, .role = role});
  g_mainPlayer.setBagItems({{1, 1}});
  const auto before = standing();
  EXPECT_EQ(before, std::tuple(250, 40, 310, 900, 3, "Oaks", true));

  game.receive(BuildingsDataReply{});
  EXPECT_EQ(standing(), before);
  EXPECT_TRUE(g_mainPlayer.bag_.empty()) << "the village's own data is reloaded";
  EXPECT_EQ(MessagePush::getMessagePushInstance().pending().at("7shieldtime").due, game.clock.now() + 900);
}

}  // namespace
}  // namespace stockade
