#include "screens/notices/chat_ticker.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "config/pictures.h"
#include "foundation/platform_facts.h"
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

  void say(std::string content, int channel = GLOBAL_CHAT, int vip = 2) {
    Listeners<ChatListener>::notify(&ChatListener::showMsgLayer, chatData{.channel = channel,
                                                                          .content = std::move(content),
                                                                          .playerId = 55,
                                                                          .playerName = "Bob",
                                                                          .playerVipLevel = vip});
    frames(1);
  }

  // In the ticker's own points, from its lower left corner.
  Rect inTicker(std::string_view shown) const {
    const Node* node = find(shown);
    if (!node) return {};
    const Rect bounds = node->worldBounds();
    const Rect ticker = ui_msg_t::instance()->worldBounds();
    return {bounds.x - ticker.x, bounds.y - ticker.y, bounds.width, bounds.height};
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

// Of the ticker's 419 by 74: the bracket and every wrapped line at 0.2 of the width, the text after the name's reckoned
// width from 0.41 of it at the least, the lines half the height apart, the first at a third of it above a message's
// foot.
TEST_F(ChatTickerScreen, ItsLinesStandAtTheirSharesOfTheTicker) {
  constexpr double W = ui_msg_t::kSize.width;
  constexpr double H = ui_msg_t::kSize.height;
  say("hello there");
  const Rect bracket = inTicker("[");
  const Rect name = inTicker("Bob:");
  const Rect first = inTicker("hello ther");
  const Rect second = inTicker("e");
  EXPECT_NEAR(bracket.x, 0.2 * W, 0.5);
  EXPECT_NEAR(second.x, 0.2 * W, 0.5);
  EXPECT_GE(name.x, 0.41 * W - 0.5);
  EXPECT_NEAR(first.x - name.x, std::max(40.0, name.width), 0.5) << "four half-width characters";
  EXPECT_NEAR(second.center().y, H / 3, 0.5);
  EXPECT_NEAR(first.center().y, H / 3 + H / 2, 0.5);
  const Rect badge = inTicker(global::getVipIcon(2));
  EXPECT_NEAR(std::max(badge.width, badge.height), 40, 0.5);

  // Without VIP the name and the line move 30 to the left.
  say("hi", GLOBAL_CHAT, 0);
  EXPECT_NEAR(inTicker("Bob:").x, name.x - 30, 0.5);
  EXPECT_NEAR(inTicker("hi").x, first.x - 30, 0.5);
}

// With an expression each character stands alone; the second line ends in "..." once the pen is within 20 of the limit
// at 50 short of the ticker's width.
TEST_F(ChatTickerScreen, ALongLineWithAnExpressionEndsShortOfTheLimit) {
  constexpr double kLimit = ui_msg_t::kSize.width - 50;
  say(textList("ui_chat_expression").front() + std::string(60, 'm'));
  // The picture takes its 24 points, and the next character follows it.
  const Node* face = find("expression/01.png");
  ASSERT_TRUE(face);
  EXPECT_NEAR(face->worldBounds().width, 24, 0.5);
  double next = std::numeric_limits<double>::infinity();
  for (const Ref<Node>& item : face->parent()->children()) {
    if (item->y() == face->y() && item->x() > face->x()) next = std::min(next, item->x());
  }
  EXPECT_NEAR(next - face->x(), 24, 0.5);
  const Rect ellipsis = inTicker("...");
  ASSERT_GT(ellipsis.width, 0);
  EXPECT_GT(ellipsis.x, kLimit - 20);
  EXPECT_LT(ellipsis.x, kLimit);
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
    shot(std::filesystem::path(folder) / "chat_ticker_faces.png");
    // And both editions' lines, with and without VIP.
    for (const int channel : {1, 7}) {
      const ScopedPlatformFacts edition{{.channel = channel}};
      ui_msg_t::instance()->remove();
      frames(1);
      global::canShowMsg = true;
      say("hello there, chief", CLAN_CHAT, 0);
      say(textList("ui_chat_expression").front() + " well met " + textList("ui_chat_expression")[1]);
      shot(std::filesystem::path(folder) / formatText("chat_ticker_%d.png", channel));
    }
  }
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

// A fade stopped midway would leave the next message on a half-faded panel for all of its seconds.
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

// A running tutorial holds no message back: only the flag and another player's village do.
TEST_F(ChatTickerScreen, NothingShowsOverAnotherVillageOrWithoutTheFlag) {
  global::homeData.isOther = true;
  say("over a visit");
  global::homeData.isOther = false;
  global::canShowMsg = false;
  say("flag down");
  EXPECT_FALSE(ui_msg_t::instance() && ui_msg_t::instance()->showsPanel());
  global::canShowMsg = true;
  struct Running : TutorialListener {
    bool IsGuideOver() const override { return false; }
    Subscription registration = Listeners<TutorialListener>::add(*this);
  } tutorial;
  say("during the tour");
  EXPECT_TRUE(ui_msg_t::instance() && ui_msg_t::instance()->showsPanel());
}

}  // namespace
}  // namespace stockade
