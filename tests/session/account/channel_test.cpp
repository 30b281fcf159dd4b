#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/text.h"
#include "platform/device/bridge.h"
#include "protocol/account/account_packets.h"
#include "session/account/account.h"
#include "session/account/channel_login.h"
#include "session/account/login.h"
#include "session/account/relogin.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

std::string channel(int number) { return fmt::format("channel={}", number); }

// Lets the connection open, and gives the one login that goes out as "account|password|session".
std::string sentLogin(TestSession& game) {
  // The connection has to open first, because the login is read from what was sent after that. Two
  // logins give "none" just as zero do, so a match also proves that exactly one went out.
  game.connect();
  const std::vector<LoginRequest> logins = game.takeSent<LoginRequest>();
  return logins.size() == 1 ? logins[0].account + "|" + logins[0].password + "|" + logins[0].session : "none";
}

TEST(ChannelLogin, TheUserNameGetsItsChannelsPrefixOnce) {
  // The first element spells out std::pair because the list's type is deduced from it; the braced
  // ones then convert to that type. Channel 5 covers a name that goes out without a prefix.
  for (const auto& [number, login] : {std::pair(2, "Vemk9100db7abc||S"), {8, "Vietnam00db7abc||S"}, {5, "abc||S"}}) {
    TestSession game({channel(number)});
    CapturedLog log;
    FakeScenes scenes;
    login_game_platform(true, "abc", "S");
    EXPECT_THAT(scenes.steps, ElementsAre("channel loading"));
    login_game_platform_later();
    EXPECT_EQ(sentLogin(game), login);
    // Logging in again must start from the bare name: a prefix added to an already prefixed one
    // would give "Vemk9100db7Vemk9100db7abc" on channel 2.
    ReEnterGame();
    EXPECT_EQ(sentLogin(game), login);
  }
}

TEST(ChannelLogin, AFailureForgetsTheSessionAndStays) {
  TestSession game({channel(2)});
  CapturedLog log;
  // This success comes before FakeScenes exists, so its loading step isn't recorded and the list
  // below shows the failure's effect alone.
  login_game_platform(true, "abc", "S");
  FakeScenes scenes;
  login_game_platform(false, "", "");
  login_game_platform_later();
  EXPECT_THAT(scenes.steps, IsEmpty());
  // The joined string is empty only if both the name and the session were cleared.
  EXPECT_EQ(resmng::g_morvo_username + resmng::g_morvo_session, "");
  EXPECT_EQ(sentLogin(game), "none");
}

TEST(ChannelLogin, EachAndroidSdkHasItsOwnWayToNameUserAndSession) {
  // The inner lambda copies the argument, since it runs long after this call has returned.
  const auto generic = [](const char* argument) { return [=] { bridge().callbacks.thirdPlatform(0, argument); }; };
  // Holds the channel, the SDK's answer and the expected login, whose middle part stays empty
  // because no password is sent. Channel 23 uses the second and third fields, 28 has no session,
  // and 32 has no user id and so gets a fixed name. On channel 12 the session is the code inside
  // the JSON, or the second argument if the JSON is cut off.
  const std::vector<std::tuple<int, std::function<void()>, std::string>> cases{
      {23, generic("name__SEPARATOR__id__SEPARATOR__TOKEN"), "id||TOKEN"},
      {27, generic("id__SEPARATOR__TOKEN"), "id||TOKEN"},
      {28, generic("id"), "id||"},
      {32, generic("TOKEN"), "lenovoAcc||TOKEN"},
      {12, [] { bridge().callbacks.qihoo(0, "other", "", R"({"data": {"code": "TOKEN"}})"); }, "Qihoo360||TOKEN"},
      {12, [] { bridge().callbacks.qihoo(0, "TOKEN", "", "{\"data\": ["); }, "Qihoo360||TOKEN"},
      {15, [] { bridge().callbacks.baidu91(0, "TOKEN", "id", ""); }, "Vemk9100db7id||TOKEN"},
      {17, [] { bridge().callbacks.wan37(0, "TOKEN", "id", "name"); }, "id||TOKEN"}};
  for (const auto& [number, answer, login] : cases) {
    TestSession game({channel(number), "android=true"});
    CapturedLog log;
    initAndroidPlatformSDK();
    answer();
    login_game_platform_later();
    EXPECT_EQ(sentLogin(game), login);
    // The session token is a credential and must not reach the log, whichever callback brought it.
    EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("TOKEN")));
  }
}

TEST(ChannelLogin, AQihooCodeOfAnyKindIsTheSessionWithoutItsQuotes) {
  // A code that isn't a string is taken as its JSON text with all quotes removed, nested ones too.
  // Where no code can be reached, because the key is missing, the shape is wrong or the text
  // doesn't parse, the callback's second argument "FIRST" is used.
  const std::vector<std::pair<const char*, const char*>> answers{{R"({"data": {"code": "abc"}})", "abc"},
                                                                 {R"({"data": {"code": 12345}})", "12345"},
                                                                 {R"({"data": {"code": true}})", "true"},
                                                                 {R"({"data": {"code": null}})", "null"},
                                                                 {R"({"data": {"code": {"a": "b"}}})", "{a:b}"},
                                                                 {R"({"data": {"code": ["x", 1]}})", "[x,1]"},
                                                                 {R"({"data": {"other": "abc"}})", "FIRST"},
                                                                 {R"({"data": "code"})", "FIRST"},
                                                                 {R"(["data"])", "FIRST"},
                                                                 {"not json", "FIRST"}};
  for (const auto& [answer, session] : answers) {
    TestSession game({channel(12), "android=true"});
    CapturedLog log;
    initAndroidPlatformSDK();
    bridge().callbacks.qihoo(0, "FIRST", "", answer);
    login_game_platform_later();
    EXPECT_EQ(sentLogin(game), std::string("Qihoo360||") + session) << answer;
  }
}

TEST(ChannelLogin, ANewLoginDuringAGameClosesSilentlyAndFollowsHalfASecondLater) {
  TestSession game({channel(27), "android=true"});
  CapturedLog log;
  FakeScenes scenes;
  initAndroidPlatformSDK();
  game.connect();
  // Here the login arrives while the connection is open, so the old connection has to close before
  // the new login starts.
  bridge().callbacks.thirdPlatform(5, "id__SEPARATOR__S");
  game.advance(0.4);
  EXPECT_FALSE(game.socket().open);
  EXPECT_THAT(scenes.steps, IsEmpty());
  game.advance(0.1);
  // The first 0.4 + 0.1 seconds reach the delay; the further second shows that the loading step
  // comes once and isn't repeated.
  game.advance(1);
  EXPECT_THAT(scenes.steps, ElementsAre("channel loading"));
}

TEST(ChannelLogin, ALogoutOfTheSdkLeadsBackToTheFirstLogin) {
  const auto generic = [](int message) { return [=] { bridge().callbacks.thirdPlatform(message, "id"); }; };
  // The flag tells whether the answer leaves the game. Channel 15 reports a logout through the
  // text "logout" with the same code 0 as a login, so the code alone can't tell them apart. On
  // channel 17, code 2 is a logout while 1000 just brings a time stamp for the log.
  const std::vector<std::tuple<int, std::function<void()>, bool>> cases{
      {23, generic(4), true},
      {27, generic(4), true},
      {32, generic(4), true},
      {28, generic(4), true},
      {23, generic(1), false},
      {15, [] { bridge().callbacks.baidu91(0, "logout", "", ""); }, true},
      {17, [] { bridge().callbacks.wan37(2, "", "", ""); }, true},
      {17, [] { bridge().callbacks.wan37(1000, "1700", "", ""); }, false}};
  for (const auto& [number, answer, leaves] : cases) {
    TestSession game({channel(number), "android=true"});
    CapturedLog log;
    FakeScenes scenes;
    initAndroidPlatformSDK();
    game.connect();
    answer();
    // That channel's SDK first closes its own screens.
    if (number == 28) {
      // The connection closes at once but the scene follows half a second later, so the clock must
      // move before the common check below.
      EXPECT_FALSE(game.socket().open);
      EXPECT_THAT(scenes.steps, IsEmpty());
      game.advance(0.5);
    }
    EXPECT_EQ(scenes.steps, leaves ? std::vector<std::string>{"first login"} : std::vector<std::string>{}) << number;
    if (number == 17 && !leaves) {
      EXPECT_THAT(log.lines, testing::Contains("channel time stamp 1700"));
    }
  }
}

TEST(ChannelLogin, TheAntiAddictionStatusIsAskedForAndShown) {
  TestSession game({channel(12), "android=true"});
  initAndroidPlatformSDK();
  game.connect();
  game.receive(QihooUserInfoPush{"id", "account", "token"});
  EXPECT_EQ(bridge().callsOf("doQihooSdkAntiAddictionQuery").size(), 1u);
  // The status is read as a number with its fraction: 2.5 must not be cut to 2 and pass for an
  // adult.
  for (const char* status : {"2", "7", "2.5"}) bridge().callbacks.qihoo(1, status, "", "");
  EXPECT_THAT(game.takeTips(),
              ElementsAre("防沉迷查询结果:已成年", "防沉迷查询结果 未知:7", "防沉迷查询结果 未知:2.5"));
  EXPECT_EQ(global::qihooAntiAddictionStatus, 2.5);
  // Text that isn't a number shows no tip, and it also clears the 2.5 kept from the answer before.
  bridge().callbacks.qihoo(1, "none", "", "");
  EXPECT_THAT(game.takeTips(), IsEmpty());
  EXPECT_FALSE(global::qihooAntiAddictionStatus);
}

TEST(ChannelLogin, TheSameAccountElsewhereClosesTheSettingsScreenAndSaysSo) {
  struct Settings final : SameAccountListener {
    void onSameAccountRelogin() override { ++closed; }
    int closed = 0;
  };
  TestSession game({channel(12), "android=true"});
  initAndroidPlatformSDK();
  // With no listener registered, the tip must still appear.
  bridge().callbacks.sameAccountRelogin();
  EXPECT_THAT(game.takeTips(), ElementsAre(text("forbbidden_login")));

  Settings open;
  // Declared after the listener it refers to, so it is destroyed before it.
  const Subscription listening = Listeners<SameAccountListener>::add(open);
  bridge().callbacks.sameAccountRelogin();
  EXPECT_EQ(open.closed, 1);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("forbbidden_login")));
}

TEST(Relogin, ChannelsWithoutAReusableSessionOpenTheirOwnLogin) {
  for (const auto& [number, call] : {std::pair(26, Bridge::Call{"open_login", {"2"}}),
                                     {16, {"open_login"}},
                                     {23, {"doThirdPlatformOperate", {"0", "-1__SEPARATOR__"}}}}) {
    TestSession game({channel(number)});
    ReEnterGame();
    // Matches the whole list of calls, so a second call or a different argument fails too.
    EXPECT_THAT(bridge().calls(), ElementsAre(call));
  }
}

TEST(Relogin, TheForegroundReusesASessionForTwelveHours) {
  TestSession game({channel(13)});
  game.logIn();
  FakeScenes scenes;
  // Twelve hours are 43,200 seconds. At 43,199 the session is still reused; one second later it
  // has expired, which also shows that the reuse in between doesn't start the period anew.
  game.clock.advance(43'199);
  EnterForeground();
  game.clock.advance(1);
  EnterForeground();
  EXPECT_THAT(scenes.steps, ElementsAre("loading", "first login"));
}

// The own account needs both its name and a player id; the log names the account, never its password.
TEST(Relogin, TheForegroundLogsTheOwnAccountInAgainAndNotesItsName) {
  // No channel is configured, so the login carries a name and password and its session part is
  // empty.
  TestSession game;
  game.logIn();
  FakeScenes scenes;
  CapturedLog log;
  EnterForeground();
  EXPECT_THAT(scenes.steps, ElementsAre("loading"));
  EXPECT_EQ(sentLogin(game), "ann|secret|");
  EXPECT_THAT(log.lines, Contains(HasSubstr("as ann")));
  EXPECT_THAT(log.lines, Each(Not(HasSubstr("secret"))));

  global::g_mainPlayer.userName_.clear();
  EnterForeground();
  // The steps accumulate, so the single "loading" is still the earlier one: without a name,
  // returning to the foreground adds no step and sends no login.
  EXPECT_THAT(scenes.steps, ElementsAre("loading"));
  EXPECT_THAT(game.takeSent<LoginRequest>(), IsEmpty());
}

TEST(Relogin, ALogoutLeadsToTheFirstLoginOnTheChannelsThatReportOne) {
  for (const auto& [number, leaves] : {std::pair(2, true), {5, true}, {4, false}}) {
    TestSession game({channel(number)});
    FakeScenes scenes;
    // Sets a name first, so that channel 4 can show it is kept and the others that it is cleared.
    synAccInfo("abc");
    LogoutGame();
    EXPECT_EQ(scenes.steps.size(), leaves ? 1u : 0u);
    EXPECT_EQ(resmng::g_morvo_username.empty(), leaves);
    // Depends on the channel and not on leaving: 2 and 5 both go to the first login, but only 5
    // turns the news off.
    EXPECT_EQ(global::isShowNews, number != 5);
  }
}

}  // namespace
}  // namespace stockade
