#include "screens/notices/chat_ticker.h"

#include <cstdlib>
#include <filesystem>

#include "platform/device/bridge.h"
#include "screens/notices/ticker_text.h"
#include "session/account/profile.h"
#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/navigation/to_social.h"

namespace stockade {
namespace {

using namespace ::testing;

TEST(TickerText, OnlyAnExactCommandIsHidden) {
  for (const std::string_view hidden : {"@@vip=3", "@@gg=tm_wob", "@@ping", "@@exp4"}) {
    EXPECT_TRUE(ticker::isCommand(hidden)) << hidden;
  }
  for (const std::string_view shown : {"@@vip=6", "@@vip=3 ", " @@vip", "@@pingpong", "hello"}) {
    EXPECT_FALSE(ticker::isCommand(shown)) << shown;
  }
}

TEST(TickerText, LinesFollowTheBudgetsOfTheirCharacters) {
  struct Case {
    std::string content;
    int nameCharacters;
    bool hasVip;
    std::string first;
    std::string second;
  };
  const std::string half24(24, 'a');
  std::string full30;
  for (int i = 0; i < 30; ++i) full30 += "字";
  const auto fulls = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "字";
    return text;
  };
  const Case cases[] = {
      // Budget 7: seven and three more, then fourteen and up to ten more.
      {half24, 4, true, std::string(10, 'a'), std::string(14, 'a')},
      {full30, 4, true, fulls(7), fulls(14) + "..."},
      // Without VIP the budget is two larger.
      {"short", 4, false, "short", ""},
      // A long name leaves the first line empty.
      {"abc", 11, true, "", "abc"},
      // A backslash counts, but is not drawn.
      {"a\\b", 4, true, "ab", ""},
      // Each byte of a cut character is read as a replacement.
      {"ok\xE4\xBD", 4, true, "ok\xEF\xBF\xBD\xEF\xBF\xBD", ""},
  };
  for (const Case& each : cases) {
    const ticker::Lines lines = ticker::splitPlainText(each.content, each.nameCharacters, each.hasVip);
    EXPECT_EQ(lines.first, each.first) << each.content;
    EXPECT_EQ(lines.second, each.second) << each.content;
  }
}

TEST(TickerText, ExpressionsAreFoundByCharacterOnceAPlace) {
  const std::vector<std::string> codes{"/aa", "/a", "/bb"};
  const std::vector<ticker::Occurrence> found = ticker::findExpressions("字/aa x/bb", codes);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].character, 1);
  EXPECT_EQ(found[0].entry, 0);
  EXPECT_EQ(found[1].character, 6);
  EXPECT_EQ(found[1].entry, 2);
}

class ChatTickerScreen : public TestHomeScene {
 protected:
  ChatTickerScreen() {
    enterHome();
    global::canShowMsg = true;
    hud.node = &scene().add<Node>(kBoard);
    hudRegistration = Listeners<HomeHud>::add(hud);
  }

  void say(std::string content, int channel = GLOBAL_CHAT) {
    Listeners<ChatListener>::notify(&ChatListener::showMsgLayer, chatData{.channel = channel,
                                                                          .content = std::move(content),
                                                                          .playerId = 55,
                                                                          .playerName = "Bob",
                                                                          .playerVipLevel = 2});
    frames(1);
  }

  struct Hud : HomeHud {
    Node* hudNode() override { return node; }
    Node* node = nullptr;
  };

  Hud hud;
  Subscription hudRegistration;
  ChatTicker ticker;
  std::vector<std::optional<int>> chats;
  Route<to::Chat> chatRoute{[this](const to::Chat& to) {
    chats.push_back(to.channel);
    return nullptr;
  }};
};

TEST_F(ChatTickerScreen, AMessageStaysSevenToEightSecondsThenFades) {
  say("hello there");
  ASSERT_TRUE(ui_msg_t::instance());
  // Seven characters and three more follow the name; the rest goes below.
  EXPECT_TRUE(shows("hello ther"));
  EXPECT_TRUE(shows("e"));
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "chat_ticker.png");
  play(6.9);
  EXPECT_TRUE(ui_msg_t::instance()->showsPanel());
  play(1.2);
  play(1.1);
  EXPECT_FALSE(ui_msg_t::instance()->showsPanel());
}

TEST_F(ChatTickerScreen, StandsFurtherRightOnTheOlderPhoneSystemAndHidesBelowTheScreen) {
  const std::string system = bridge().device.system;
  for (const auto& [name, x] : {std::pair{"linux", 0.15}, {"ios7", 0.347}}) {
    bridge().device.system = name;
    global::canShowMsg = true;  // As a new HUD sets it after the last ticker's cleanup.
    say("hello");
    ASSERT_TRUE(ui_msg_t::instance()) << name;
    ui_msg_t& ticker = *ui_msg_t::instance();
    EXPECT_DOUBLE_EQ(ticker.x(), kBoard.width * x) << name;
    ticker.setMsgLayerHide(true);
    EXPECT_EQ(ticker.position(), (Point{kBoard.width * 0.15, -100})) << name;
    ticker.setMsgLayerHide(false);
    EXPECT_DOUBLE_EQ(ticker.x(), kBoard.width * x) << name;
    ticker.remove();
    frames(1);
  }
  bridge().device.system = system;
}

TEST_F(ChatTickerScreen, CommandsAreNotShownAndOnlyTheFourNewestAreKept) {
  say("@@vip=3");
  EXPECT_FALSE(ui_msg_t::instance() && ui_msg_t::instance()->showsPanel());
  for (int i = 1; i <= 6; ++i) say(formatText("line %d", i));
  EXPECT_EQ(ui_msg_t::instance()->messageNodes(), ui_msg_t::kKeptMessages);
  EXPECT_TRUE(shows("line 6"));
}

TEST_F(ChatTickerScreen, AMessageDuringTheFadeBringsThePanelBackWhole) {
  say("first");
  play(8.5);  // The fade has begun.
  say("second");
  play(0.1);
  ASSERT_TRUE(ui_msg_t::instance()->showsPanel());
  EXPECT_TRUE(shows("second"));
  Node* panel = ui_msg_t::instance()->children().front().get();
  EXPECT_EQ(panel->opacity(), 255);
}

TEST_F(ChatTickerScreen, ATapOpensTheChatOnTheMessagesChannel) {
  say("psst", PRIVATE_CHAT);
  engine().input().tap(ui_msg_t::instance()->worldBounds().center() + Point{40, 4});
  frames(2);
  EXPECT_THAT(chats, ElementsAre(std::optional<int>(PRIVATE_CHAT)));
}

TEST_F(ChatTickerScreen, NothingShowsOverAnotherVillageWithoutTheFlagOrDuringTheTutorial) {
  global::homeData.isOther = true;
  say("over a visit");
  global::homeData.isOther = false;
  global::canShowMsg = false;
  say("flag down");
  global::canShowMsg = true;
  {
    struct Running : TutorialListener {
      bool IsGuideOver() const override { return false; }
      Subscription registration = Listeners<TutorialListener>::add(*this);
    } tutorial;
    say("during the tour");
  }
  EXPECT_FALSE(ui_msg_t::instance() && ui_msg_t::instance()->showsPanel());
}

}  // namespace
}  // namespace stockade
