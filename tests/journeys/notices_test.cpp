// The notice board: the HUD's notice button opens it on the news, and a player who was raided while away finds it on
// the defence log when he comes home, with the raid's replay a tap away.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "foundation/constants/buildings.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/notices/chat_ticker.h"
#include "screens/notices/marquee.h"
#include "screens/notices/news_pages.h"
#include "screens/notices/notice_board.h"
#include "server/player/friend_help.h"
#include "session/battle/battle_logs.h"
#include "session/chat/chat_store.h"
#include "session/friends/friend_messages.h"
#include "tests/journeys/clan_steps.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/battle_steps.h"

namespace stockade {
namespace {

using battle_steps::deployEverything;
using battle_steps::playUntilShown;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

class Notices : public testing::TestWithParam<bool> {
 protected:
  // The news tab of a desktop that names no browser says so.
  Notices() : game({.preset = Preset::kLate, .regional = GetParam(), .namesBrowser = false}) {}

  void shot(std::string_view name) { game.keepShot(name); }

  Journey game;
};

TEST_P(Notices, TheNoticeButtonOpensTheNewsAndTheFriendsMessages) {
  game.login();
  game.tap("home_icon_2/activities_gift.png");
  // With activities open the board opens on them.
  game.waitFor(text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  game.tap(text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  game.waitFor(text("webview_version_support_tips"));
  ASSERT_TRUE(ui_notice_enemy_raid_t::g_layer);
  EXPECT_EQ(ui_notice_enemy_raid_t::g_layer->selectedTab(), NoticeTab::kNews);
  shot("notices_news");
  game.tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
  game.waitFor(text("no_friend_msg_warmming"));
  shot("notices_friends");
  game.tap("home_icon_2/close.png");
  game.frames(2);
  EXPECT_FALSE(ui_notice_enemy_raid_t::g_layer);
}

TEST_P(Notices, ARaidWhileAwayOpensTheDefenceLogWithItsReplay) {
  game.login("raided01");
  const std::string raided = game.serverPlayer().profile.name;
  game.comeBack("tester");
  game.tap(text("hud_attack"));
  game.tap(text("searchRival"));
  game.waitFor(raided);
  game.waitFor(text("changeScene"));
  deployEverything(game);
  playUntilShown(game, text("ui_userlogin_ccLabelBackStr"));
  game.tap(text("ui_userlogin_ccLabelBackStr"));
  game.waitForVillage();

  game.comeBack("raided01");
  game.waitFor(text("ui_ememy_raid_t_enemyRaid"));
  ASSERT_TRUE(ui_notice_enemy_raid_t::g_layer);
  EXPECT_EQ(ui_notice_enemy_raid_t::g_layer->selectedTab(), NoticeTab::kDefenceLog);
  game.waitFor(global::battlelog.front().playerName);
  shot("notices_defence_log");

  game.tap("enemy_raid/review_button.png");
  game.waitUntil("the replay", [] { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; });
  EXPECT_EQ(global::replayDefId, global::battlelog.front().playerId);
  playUntilShown(game, text("ui_home_return_home"));
  game.tap(text("ui_home_return_home"));
  game.waitForVillage();
  EXPECT_FALSE(ui_notice_enemy_raid_t::g_layer);  // Each raid is new once.
}

// The server sends each help once; the client's store keeps them, grouped by day, over a restart.
TEST_P(Notices, TheFriendsMessagesOutlastARestartGroupedByDay) {
  game.login();
  const int now = static_cast<int>(gameClock().now());
  game.editPlayer([now](server::Player& player) {
    player.helpNotes = {
        {.helperId = 77, .helperName = "Ally", .resourceType = COST_GOLD, .amount = 250, .time = now - 60},
        {.helperId = 78,
         .helperName = "Bea",
         .helpType = server::kHelpRemovedObstacle,
         .exp = 4,
         .gems = 2,
         .time = now - 3 * 86'400}};
  });
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "as they come" : "after a restart");
    game.comeBack();
    EXPECT_TRUE(game.serverPlayer().helpNotes.empty());
    game.tap("home_icon_2/activities_gift.png");
    game.tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
    game.waitFor("Ally");
    game.waitFor("Bea");
    EXPECT_TRUE(game.shows(text("friend_msg_is_today")));
    EXPECT_TRUE(game.shows(text("friend_msg_is_longTimeAgo")));
    EXPECT_EQ(global::notReadFriendMsgCount, 0);
    if (start == 0) shot("notices_friends_messages");
    game.tap("home_icon_2/close.png");
    game.frames(2);
  }
}

// The server tells everyone on line of a new clan across the marquee, once the home has stood for eight seconds.
TEST_P(Notices, TheMarqueeTellsOfANewClan) {
  game.login();
  clan_steps::foundClan(game, "Wolfpack");
  game.waitUntil("the announcement on its way", [] {
    const ui_marquee_layer_t* marquee = ui_marquee_layer_t::instance();
    const Label* passing = marquee ? marquee->nowMarqueeLabel() : nullptr;
    return passing && passing->text().find("Wolfpack") != std::string::npos;
  });
  EXPECT_TRUE(global::marquee_msgs.empty());
  game.play(8);  // Into the middle of the strip.
  shot("notices_marquee");
}

// The world chats by itself: a resident's word comes along the ticker at the foot of the home, and a tap on it opens
// the chat.
TEST_P(Notices, TheTickerCarriesTheWorldsChatToTheChatScreen) {
  game.login();
  game.play(300);
  game.waitUntil("a word on the ticker", [] { return ui_msg_t::instance() && ui_msg_t::instance()->showsPanel(); });
  shot("notices_chat_ticker");
  const Point middle = ui_msg_t::instance()->worldBounds().center();
  game.tap(Point{middle.x + 60, kBoard.height - middle.y});  // In the shot's pixels, from the top.
  game.waitUntil("the chat", [] { return ChatStore::running() && ChatStore::running()->hasScreen(); });
  shot("notices_chat_from_ticker");
}

class LoginNews : public testing::TestWithParam<bool> {};

// Where the desktop names a browser, the news greets the player over the first-login scene and opens there only on a
// tap; a touch beside it puts it away.
TEST_P(LoginNews, TheNewsGreetsEachStartAndOpensInTheBrowserOnlyOnATap) {
  Journey greeted({.preset = Preset::kLate, .regional = GetParam(), .keepsNews = true});
  greeted.waitFor(text("news_read_in_browser"));
  ASSERT_TRUE(ui_news_t::g_layer);
  EXPECT_THAT(greeted.browsed(), IsEmpty());
  greeted.keepShot("notices_login_news");
  greeted.tap(text("news_read_in_browser"));
  greeted.frames(2);
  ASSERT_THAT(greeted.browsed(), SizeIs(1));
  EXPECT_THAT(greeted.browsed().front(), StartsWith("http"));
  greeted.tap(Point{6, 6});
  greeted.frames(2);
  EXPECT_FALSE(ui_news_t::g_layer);
  greeted.login();
}

// Where it names none, the news still greets the start, and says in the page's place that it cannot open here; a
// touch beside it puts it away, and the login goes on as ever.
TEST_P(LoginNews, WithoutABrowserTheGreetingSaysSo) {
  Journey greeted({.preset = Preset::kLate, .regional = GetParam(), .keepsNews = true, .namesBrowser = false});
  greeted.waitFor(text("webview_version_support_tips"));
  ASSERT_TRUE(ui_news_t::g_layer);
  EXPECT_FALSE(greeted.shows(text("news_read_in_browser")));
  greeted.keepShot("notices_login_without_browser");
  greeted.tap(Point{6, 6});
  greeted.frames(2);
  EXPECT_FALSE(ui_news_t::g_layer);
  greeted.login();
}

INSTANTIATE_TEST_SUITE_P(Editions, Notices, testing::Bool());
INSTANTIATE_TEST_SUITE_P(Editions, LoginNews, testing::Bool());

}  // namespace
}  // namespace stockade
