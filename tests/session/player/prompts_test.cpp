/*
 * Follows the prompts that announce new content, from a level, a server push or a direct call to
 * the panel that shows them. A prompt is shown and reported to the server once; while a sub screen
 * is open or the HUD holds a level-up, it waits in global::infoCache. Closing the current sub
 * screen leads on to the held level-up or to the next waiting prompt. The fixture logs in before a
 * test starts, and its panels and HUD only record what they are asked to do.
 */
#include <gmock/gmock.h>

#include <vector>

#include "foundation/diagnostics/script_error.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/village/sub_screen.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;

// No panel ever counts as open here, so that is never the reason for a prompt to wait.
// showNextInfo only counts and takes nothing from the queue, and a prompt without an id is noted
// as 0.
struct Panels : Listening<PromptListener> {
  bool isPanelOpen() const override { return false; }
  void showPanel(const PromptData& prompt) override { shown.push_back(prompt.gamePromptId.value_or(0)); }
  void showNextInfo() override { ++askedForNext; }

  std::vector<int> shown;
  int askedForNext = 0;
};

// Becomes the current sub screen as soon as it is constructed. When another screen takes its place
// it has to leave through subLayerExit, as a real one would.
struct Screen final : SubScreen {
  Screen() { global::changeNowSubLayer(*this); }
  void closeForNextSubScreen() override { global::subLayerExit(*this); }
};

class Prompts : public testing::Test {
 protected:
  Prompts() { game.logIn(); }

  TestSession game;
  FakeHudListener hud;
  Panels panels;
};

TEST_F(Prompts, EachLevelAnnouncesWhatItOpensOnce) {
  // Levels 3 and 8 bring three prompts together, with one request for each; the second call for
  // level 8 adds none.
  g_mainPlayer.updatePlayerLv(3);
  g_mainPlayer.updatePlayerLv(8);
  g_mainPlayer.updatePlayerLv(8);
  EXPECT_THAT(panels.shown, ElementsAre(15, 16, 26));
  EXPECT_EQ(game.takeSent<AddGameTipsRequest>().size(), 3u);

  g_mainPlayer.updatePlayerLv(19);
  // What level 19 showed is dropped, so the list below holds only what came with level 25.
  panels.shown.clear();
  g_mainPlayer.updatePlayerLv(25);
  EXPECT_THAT(panels.shown, ElementsAre(22, 17, 22)) << "star holes are announced on a store that has never held one";
}

// The server's own push of experience sets the purse's gems, but not the copy that the shop keeps, and reaches the
// new level by the same path as a level gained here, with its announcements.
TEST_F(Prompts, ThePushOfExperienceSetsGemsLevelAndExperienceAndAnnouncesTheLevel) {
  g_mainPlayer.playerLv_ = 3;
  g_mainPlayer.playerCurExp_ = 40;
  global::gem_ = 90;
  // Empties the requests left from the login, so that the three counted below belong to the push.
  game.takeSent();
  game.receive(AddExpAndGemPush{.gems = 321, .exp = 77, .level = 8});
  EXPECT_EQ(g_mainPlayer.gem_, 321);
  EXPECT_EQ(global::gem_, 90);
  EXPECT_EQ(g_mainPlayer.playerLv_, 8);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, 77);
  EXPECT_THAT(panels.shown, ElementsAre(15, 16, 26));
  EXPECT_EQ(game.takeSent<AddGameTipsRequest>().size(), 3u);

  // The push carries totals: gems go down to 300 and experience becomes 120, with nothing added to
  // the old values.
  game.receive(AddExpAndGemPush{.gems = 300, .exp = 120, .level = 8});
  EXPECT_EQ(g_mainPlayer.gem_, 300);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, 120);
  EXPECT_THAT(panels.shown, ElementsAre(15, 16, 26)) << "a level is announced once";
}

TEST_F(Prompts, WhatTheServerOrTheStoreKnowsAsShownIsNotShownAgain) {
  // The server lists spell 1 as already shown, so the first call below stays silent.
  game.receive(GameTipsPush{{{PROMPT_SPELL, 1}}});
  g_mainPlayer.onGamePrompt(PROMPT_SPELL, 1);
  g_mainPlayer.onGamePrompt(PROMPT_SPELL, 5);
  EXPECT_THAT(game.takeSent(), IsEmpty());

  g_mainPlayer.onGamePrompt(PROMPT_SPELL, 2, 99);
  g_mainPlayer.onGamePrompt(PROMPT_BUILDING, 5);
  g_mainPlayer.onGamePrompt(PROMPT_BUILDING, 5);
  EXPECT_THAT(panels.shown, ElementsAre(10, 0));
  EXPECT_EQ(game.takeSent().size(), 3u);

  // While a building waits for repair, a building prompt sends nothing, even for a level not
  // announced before.
  global::g_repairBuildingData.emplace_back();
  g_mainPlayer.onGamePrompt(PROMPT_BUILDING, 6);
  EXPECT_THAT(game.takeSent(), IsEmpty());
}

TEST_F(Prompts, TheyWaitOnceEachWhileTheHomeScreenIsBusy) {
  // The open screen makes prompt 21 wait, and asking for it twice queues it once. Closing the
  // screen asks for the next prompt, but this listener leaves 21 in the queue.
  Screen screen;
  g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, 0, 21);
  g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, 0, 21);
  global::subLayerExit(screen);
  EXPECT_EQ(panels.askedForNext, 1);

  // A held level-up goes first: the new prompt sets it playing and joins the queue, which then
  // holds 21 and 23.
  hud.holdsLevelUp = true;
  g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, 0, 23);
  EXPECT_THAT(hud.calls, ElementsAre("playHeldLevelUpEffect"));
  EXPECT_THAT(panels.shown, IsEmpty());
  EXPECT_EQ(global::infoCache.size(), 2u);
  EXPECT_THAT(game.takeSent(), IsEmpty());
}

TEST_F(Prompts, OneSubScreenTakesThePlaceOfAnother) {
  Screen first;
  // Constructing the second screen has already closed the first, so a further exit of the first is
  // an error while a HUD is present.
  Screen second;
  EXPECT_EQ(global::nowSubLayer, &second);
  EXPECT_THROW(global::subLayerExit(first), ScriptError);

  // Even in another player's village, closing the last screen asks for the next prompt. The count
  // of 1 also shows that the replacement above asked for none.
  global::homeData.isOther = true;
  global::subLayerExit(second);
  EXPECT_EQ(panels.askedForNext, 1);
}

TEST_F(Prompts, TheLastSubScreenToCloseAtHomePlaysAHeldLevelUpFirst) {
  hud.holdsLevelUp = true;
  // The temporary lives to the end of the statement, so the screen still exists while it is being
  // closed.
  global::subLayerExit(*std::make_unique<Screen>());
  EXPECT_THAT(hud.calls, ElementsAre("playHeldLevelUpEffect"));
  EXPECT_EQ(panels.askedForNext, 0);
}

// Without a HUD the scene is being switched, and the screens go in whatever order their nodes do.
TEST(SubScreens, GoInAnyOrderWhileTheSceneIsSwitched) {
  TestSession game;
  game.logIn();
  Screen first;
  Screen second;
  // The first screen is no longer the current one, yet its exit is accepted and clears the pointer
  // that named the second.
  EXPECT_NO_THROW(global::subLayerExit(first));
  EXPECT_EQ(global::nowSubLayer, nullptr);
}

// Waiting prompts are the player's on one server: a reconnection keeps them, another player's login does not.
TEST_F(Prompts, TheQueueIsKeptForTheSamePlayerAndDroppedForAnother) {
  PlayerPrompts::insertInfoPanelCache({PROMPT_NEW_FUNCTION, 6, 16});
  g_mainPlayer.setBasicRoleInfo(TestSession::kPlayerId, "Ann", 1, 0);
  EXPECT_EQ(global::infoCache.size(), 1u);
  g_mainPlayer.setBasicRoleInfo(TestSession::kPlayerId + 1, "Bob", 1, 0);
  EXPECT_THAT(global::infoCache, IsEmpty());
}

}  // namespace
}  // namespace stockade
