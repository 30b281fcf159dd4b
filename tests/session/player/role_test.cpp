#include <gmock/gmock.h>

#include <tuple>
#include <utility>
#include <vector>

#include "platform/device/message_push.h"
#include "protocol/account/login_packets.h"
#include "protocol/village/village_packets.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;

struct Panels : Listening<PromptListener> {
  bool isPanelOpen() const override { return false; }
  void showPanel(const PromptData& prompt) override { shown.push_back(prompt.gamePromptId.value_or(0)); }
  void showNextInfo() override {}

  std::vector<int> shown;
};

// Notes the level each time it is told, with the level the record holds by then.
struct LevelWatcher : Listening<LevelListener> {
  void onPlayerLevel(int level) override { told.emplace_back(level, g_mainPlayer.playerLv_); }

  std::vector<std::pair<int, int>> told;
};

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

// A visit's figures go in as they stand: no milestone of the level is announced and no level watcher is told.
TEST(Role, TheFiguresOfAVisitGoInWithoutPromptsOrWatchers) {
  TestSession game;
  game.logIn();
  FakeHudListener hud;
  Panels panels;
  LevelWatcher watcher;
  const int id = g_mainPlayer.playerId_;

  g_mainPlayer.setRoleForVisit("Bo", 8, 700);
  EXPECT_EQ(std::tuple(g_mainPlayer.playerId_, g_mainPlayer.playerName_, g_mainPlayer.getPlayerLevel(),
                       g_mainPlayer.playerCups_),
            std::tuple(id, "Bo", 8, 700));
  EXPECT_THAT(panels.shown, IsEmpty());
  EXPECT_THAT(watcher.told, IsEmpty());
}

// Every watcher of the level hears the server's level once the record holds it, milestones and all.
TEST(Role, EveryLevelWatcherHearsTheLevelOfTheReplyOnceItIsHeld) {
  TestSession game;
  game.logIn();
  FakeHudListener hud;
  Panels panels;
  LevelWatcher first;
  LevelWatcher second;

  game.receive(EnterReply{.result = FLAG_ENTER_SUCC, .role = {.name = "Ann", .level = 8}});
  EXPECT_THAT(first.told, ElementsAre(std::pair(8, 8)));
  EXPECT_THAT(second.told, ElementsAre(std::pair(8, 8)));
  EXPECT_THAT(panels.shown, testing::Not(IsEmpty()));
}

}  // namespace
}  // namespace stockade
