// From the start of the program to the village: servers, accounts, waits and lost connections.
#include <gmock/gmock.h>
#include <libsecret/secret.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "platform/storage/credentials.h"
#include "platform/storage/files.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "screens/login/loading_scene.h"
#include "session/account/account.h"
#include "session/account/relogin.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Up to the first-login scene of the second run, with "tester" remembered.
void rememberTester(Journey& game) {
  game.login();
  game.restartClient();
  game.waitFor(text("enter_game"));
  game.server().takeRequests();
}

// From the first-login scene, a quick account asked for on the registration screen.
void askQuickAccount(Journey& game) {
  game.tap(text("enter_game"));
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  game.tap(text("autoRegister"));
}

// Once the server has taken the account, into the village with it.
void enterRegistered(Journey& game) {
  game.waitFor(text("ui_userreg_ccLabelPrompt_regSuccess"));
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitForVillage();
}

// With the account remembered from before, into the village without typing; its password is then in no log line and
// in no file of the game's home.
void enterRemembered(Journey& game) {
  game.tap(text("enter_game"));
  game.waitForVillage();
  EXPECT_EQ(global::g_mainPlayer.playerId_, game.serverPlayer().id);
  EXPECT_THAT(game.log.text(), Not(HasSubstr(Journey::kPassword)));
  for (const auto& file : std::filesystem::recursive_directory_iterator(game.home()))
    EXPECT_THAT(readWholeFile(file.path()).value_or(""), Not(HasSubstr(Journey::kPassword))) << file.path();
}

int loginsSent(Journey& game) { return static_cast<int>(std::ranges::count(game.server().takeRequests(), C2S_LOGIN)); }

void listServers(Journey& game, std::string list) {
  for (std::size_t at; (at = list.find('@')) != std::string::npos;)
    list.replace(at, 1, fmt::format("127.0.0.1:{}", game.server().port()));
  game.server().answerHttp("/servers", 200, list);
  game.restartClient();
}

// The labels of every entry that the client keeps in the keyring.
std::vector<std::string> keyringLabels() {
  const SecretSchema schema{"stockade.Account", SECRET_SCHEMA_NONE, {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  std::vector<std::string> labels;
  GError* error = nullptr;
  GList* items = secret_password_search_sync(&schema, SECRET_SEARCH_ALL, nullptr, &error, nullptr);
  for (GList* item = items; item; item = item->next) {
    gchar* label = secret_retrievable_get_label(SECRET_RETRIEVABLE(item->data));
    labels.emplace_back(label ? label : "");
    g_free(label);
  }
  g_list_free_full(items, g_object_unref);
  if (error) g_error_free(error);
  return labels;
}

template <typename Kind>
Kind& onlyInSight() {
  for (const Sighting& sighting : lookAround()) {
    for (Node* node = sighting.node; node; node = node->parent()) {
      if (auto* found = dynamic_cast<Kind*>(node)) return *found;
    }
  }
  fail("nothing of that kind is in sight");
}

TEST(Login, ARegisteredAccountEntersWithoutTypingAndItsPasswordIsInNoFile) {
  Journey game;
  rememberTester(game);
  enterRemembered(game);
}

// Runs only on a session bus that offers an unlocked keyring: in_keyring_session makes one.
TEST(Login, TheDesktopKeyringKeepsThePasswordAcrossRuns) {
  const std::string probe = testing::TempDir() + "keyring-probe";
  makeKeyringStore(probe)->setPassword("probe");
  ASSERT_EQ(makeKeyringStore(probe)->password(), "probe") << "the keyring of the test's session does not answer";
  makeKeyringStore(probe)->setPassword("");

  Journey game({.keyring = true});
  rememberTester(game);
  EXPECT_THAT(keyringLabels(), testing::Contains("global.g_mainPlayer.userPwd_"));
  enterRemembered(game);
  credentials().setPassword("");
}

// A player who has played, on the login form with its name and no password, as where no keyring keeps it.
void onTheFormWithoutAPassword(Journey& game) {
  game.login();
  credentials().setPassword("");
  game.restartClient();
  game.tap(text("enter_game"));
  game.waitFor("tester");
}

TEST(Login, WithoutAKeyringThePasswordIsAskedFor) {
  Journey game;
  onTheFormWithoutAPassword(game);
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitFor(text("ui_userlogin_ccLabelPrompt_inputPassword"));
  game.fill(2, Journey::kPassword);
  game.press(Key::Enter);
  game.waitForVillage();
}

TEST(Login, RegistrationChecksItsBoxesAndRemembersThePairThatWasSent) {
  Journey game;
  game.tap(text("enter_game"));
  EXPECT_FALSE(game.shows(text("ui_userreg_ccLabelPrompt_regSuccess")));
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  for (const auto& [name, password, tip] :
       {std::tuple{"short", "secret12", "ui_userreg_ccLabelPrompt_regInfoIncomplete"},
        {"木栅", "secret12", "acc_only_contain_letters_numbers"},
        {"tester", "abc_123", "pwd_only_contain_letters_numbers"}}) {
    game.fill(1, name);
    game.fill(2, password);
    game.tap(text("ui_userlogin_ccLabelRegisterStr"));
    game.waitFor(text(tip));
  }
  EXPECT_THAT(game.server().takeRequests(), testing::IsEmpty());

  // Shown or hidden, an empty password box asks for the password alone.
  game.fill(2, "");
  EXPECT_TRUE(game.shows(text("ui_userreg_ccEditPlaceHolderPassword")));
  game.tap(text("showPwd"));
  EXPECT_TRUE(game.shows(text("ui_userlogin_ccLabelPasswordStr")));
  EXPECT_FALSE(game.shows(text("ui_userreg_ccEditPlaceHolderPassword")));
  game.tap(text("showPwd"));
  game.fill(2, "secret12");
  game.tap(text("showPwd"));
  EXPECT_TRUE(game.shows("secret12"));
  game.server().stall();
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  game.fill(2, "edited99");
  game.server().resume();
  game.waitFor(text("ui_userreg_ccLabelPrompt_regSuccess"));
  EXPECT_EQ(credentials().password(), "secret12");
  // The form is the login's now: long after the tip has floated away, it still says why.
  game.play(10);
  EXPECT_TRUE(game.shows(text("ui_userreg_ccLabelPrompt_regSuccess")));
  game.inspect();
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitForVillage();
}

// Each refusal says why, and leaves the screen and its boxes for another try.
TEST(Login, ARefusedRegistrationStaysForAnotherTry) {
  Journey game;
  game.tap(text("enter_game"));
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  game.fill(1, "settler");
  game.fill(2, "secret12");
  game.server().refuse(C2S_REGISTER);
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  game.waitFor(text("ui_userreg_ccLabelPrompt_regFail"));
  EXPECT_EQ(game.server().takeRefusals().size(), 1);
  for (const auto& [result, tip] : {std::pair{FLAG_ACC_IS_EXISTED, "ui_userreg_ccLabelPrompt_accountExist"},
                                    {FLAG_ACC_UDID_IS_BIND, "ui_userreg_ccLabelPrompt_udidBinded"},
                                    {FLAG_ACC_CREATE_FAIL, "ui_userreg_ccLabelPrompt_regFail"}}) {
    game.play(4);  // Until the last tip has floated away.
    ASSERT_FALSE(game.shows(text(tip)));
    game.server().push(RegisterReply{result});
    game.waitFor(text(tip));
    EXPECT_EQ(sceneName(), "ui_user_reg_t");
    EXPECT_TRUE(game.shows("settler"));
  }
  game.server().push(RegisterReply{9});
  game.play(1);
  EXPECT_EQ(sceneName(), "ui_user_reg_t");
  EXPECT_FALSE(game.shows(text("ui_userreg_ccLabelPrompt_regSuccess")));
}

TEST(Login, AQuickAccountIsFilledInAndLogsIn) {
  Journey game;
  askQuickAccount(game);
  enterRegistered(game);
}

// The made-up password would be gone with the run, and a quick account has no question to reset it with.
TEST(Login, WithoutAKeyringAQuickAccountShowsItsPasswordAndGoesOnOnlyOnceItIsNoted) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  Journey game({.keyring = true});
  askQuickAccount(game);
  const player_t& player = global::g_mainPlayer;
  game.waitFor(text("quick_account_unkept", player.userName_, player.userPwd_));
  EXPECT_FALSE(game.shows(text("ui_userreg_ccLabelPrompt_regSuccess")));
  game.tap(text("quick_account_unkept_question"));
  game.waitFor(text("ui_accinfo_ccLabelTitleStr"));

  // The name is remembered and the password is not, so the login screen asks for it.
  game.restartClient();
  game.tap(text("enter_game"));
  game.waitFor(global::g_mainPlayer.userName_);
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  game.tap(text("autoRegister"));
  game.tap(text("quick_account_unkept_noted"));
  enterRegistered(game);
}

// Names that the server made up or that carry a channel's prefix are no chief's names; the regional edition spaces its
// names as it writes them.
TEST(Login, QuickAndChannelAccountsTakeAMadeUpChiefsName) {
  {
    Journey game({.preset = Preset::kLate});
    askQuickAccount(game);
    game.tap(text("ui_userlogin_ccLabelEnterStr"));
    game.waitForVillage();
    const std::string chief = game.serverPlayer().profile.name;
    EXPECT_FALSE(chief.empty());
    EXPECT_NE(chief, global::g_mainPlayer.userName_);
    EXPECT_EQ(chief.find(' '), std::string::npos);
  }
  Journey game({.preset = Preset::kLate, .regional = true});
  game.login("vietlate01");
  const std::string chief = game.serverPlayer().profile.name;
  EXPECT_EQ(chief.find("vietlate01"), std::string::npos) << chief;
  EXPECT_NE(chief.find(' '), std::string::npos) << chief;
  EXPECT_TRUE(game.shows(chief));
}

TEST(Login, ARefusedRememberedAccountLeadsToTheLoginScreenWithoutAWayBack) {
  Journey game;
  rememberTester(game);
  game.server().refuse(C2S_LOGIN);
  game.tap(text("enter_game"));
  game.waitFor(text("ui_userlogin_ccLabelPrompt_userPwdError"));
  game.tap(text("ui_firstlogin_ccLabelAccountStr"));
  game.tap(text("ui_userlogin_ccLabelRegisterStr"));
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  EXPECT_EQ(sceneName(), "ui_user_login_t");
  EXPECT_FALSE(game.shows("home_icon_2/close.png"));
  game.server().takeRefusals();
}

TEST(Servers, ThePanelListsInOrderRemembersTheChoiceAndDragsOnlyAboveThreeRows) {
  Journey game;
  listServers(game, "9,Ash,@,0,1;4,Birch,@,0,7;2,Cedar,@,0,4");
  game.tap("Ash");
  EXPECT_FALSE(game.shows(text("enter_game")));
  EXPECT_GT(lookFor("Birch")->area.y, lookFor("Cedar")->area.y);
  EXPECT_TRUE(game.shows("err:7"));
  EXPECT_FALSE(onlyInSight<TableView>().dragEnabled());
  game.tap("Cedar");

  listServers(game, "9,Ash,@,0,1;4,Birch,@,0,7;3,Dogwood,@,0,3;2,Cedar,@,0,4");
  game.tap("Cedar");
  EXPECT_TRUE(onlyInSight<TableView>().dragEnabled());
  game.tap("home_icon_2/close.png");
  game.login();
  EXPECT_EQ(Version2::getVersionInstance().get_last_server(), 2);
}

TEST(Servers, TheBarGrowsWithALongNameUntilTheAccountButton) {
  Journey game;
  const std::string longer = "Westmarch Highlands by the River Ford";
  const std::string longest = longer + " and the Hills of the Far North Beyond the Sea";
  for (const std::string& name : {longer, longest}) {
    listServers(game, fmt::format("1,{},@,0,1", name));
    game.waitFor(name);
    const Rect named = lookFor(name)->area;
    const Rect change = lookFor(text("switching_regional_server"))->area;
    const Rect account = lookFor(text("ui_firstlogin_ccLabelAccountStr"))->area;
    EXPECT_LT(named.right(), change.x) << name;
    EXPECT_LT(change.right(), account.x) << name;
    // The account button's left end is at 810, and the bar, whose right text ends 10 in, stops 10 short of it.
    if (name == longer) {
      EXPECT_GT(named.width, 300);
    } else {
      EXPECT_NEAR(change.right(), 790, 0.5);
    }
  }
}

TEST(Servers, MaintenanceShowsTheOpeningTimeButLetsARememberedAccountIn) {
  Journey game;
  game.login();
  listServers(game, fmt::format("1,Ash,@,{},5", VirtualClock::kDefaultStart + 86400 + 300));
  game.tap(text("ui_firstlogin_ccLabelAccountStr"));
  game.waitFor(text("server_will_open", "2026-06-02, 12h05m"));
  game.login();
}

// Whether a socket that shares its address with nobody could bind the port, as the system binds a port of its choosing.
bool bindsAlone(int port) {
  const int alone = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const bool bound = bind(alone, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(alone);
  return bound;
}

// While it is stopped, no other server on the machine may be given its port, where the client would log in instead.
TEST(Servers, AFirstRunWithoutTheServerRecoversOnceItIsUp) {
  Journey game;
  const int port = game.server().port();
  game.stopServer();
  EXPECT_FALSE(bindsAlone(port));
  game.restartClient();
  game.tap(text("enter_game"));
  game.waitFor(text("server_not_valid"));
  game.startServer();
  game.waitFor("Homestead");
  game.login();
}

TEST(Servers, ALaterRunWithoutTheServerSaysSoAndRecovers) {
  Journey game;
  game.login();
  game.stopServer();
  game.restartClient();
  game.tap(text("enter_game"));
  game.waitFor(text("ui_network_ccLabelGameConnectFail"));
  game.startServer();
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitForVillage();
}

TEST(Loading, TheVillageOpensInFrame182) {
  Journey game;
  rememberTester(game);
  const std::string spark = g_res_prefix + "effects/effect_loading.plist";
  const int sparksAsked = resmng::plistCount(spark);
  const int sparksReturned = resmng::plistReturns(spark);
  EXPECT_TRUE(game.shows("loading/loading_bg.png"));
  game.tap(text("enter_game"));
  const Ref loading = dynamic_cast<ui_load_res_t*>(&engine().scene());
  EXPECT_TRUE(game.shows("loading/loading_bg.png"));
  std::vector<long> shown;
  int frames = 1;  // The tap has run one.
  for (; !loading->finished(); ++frames) {
    const long percent = std::lround(onlyInSight<LoadingBar>().fraction() * 100);
    if (shown.empty() || shown.back() != percent) shown.push_back(percent);
    game.frames(1);
  }
  EXPECT_EQ(frames, 182);
  EXPECT_EQ(shown,
            (std::vector<long>{1, 5, 10, 14, 19, 24, 29, 34, 39, 44, 49, 54, 59, 64, 69, 74, 79, 84, 89, 94, 99, 100}));
  // The bar's spark asks for its sheet once, and gives it back as the scene goes.
  game.waitForVillage();
  EXPECT_EQ(resmng::plistCount(spark), sparksAsked + 1);
  EXPECT_EQ(resmng::plistReturns(spark), sparksReturned + 1);
}

// Every page that the map keeps and that the village's first picture shows is read before the village opens, and
// sent to the card while the window is drawn, however slowly they go: drawn every fourth frame, the window sends a page
// in four frames, far behind the bar. A window that is never drawn sends none, and the village opens once all are read.
// The frames are the test's own, and a page that the reader has not read when the bar needs it is read in its place,
// so the loop ends within its frames whatever the reader does.
TEST(Loading, TheVillageWaitsForEveryPage) {
  constexpr int kLimitFrames = 60 * 30;
  for (const int drawEvery : {4, 0}) {
    SCOPED_TRACE(drawEvery);
    Journey game({.preset = Preset::kLate});
    rememberTester(game);
    FrameCache& cache = engine().frames();
    cache.setPreloads(true);
    engine().window();
    game.tap(text("enter_game"));
    const Ref loading = dynamic_cast<ui_load_res_t*>(&engine().scene());
    int frames = 1;  // The tap has run one.
    int sent = 0;
    // As the frame that enters the village begins: the village's own pages come after.
    bool allRead = false;
    bool allSent = false;
    for (; !loading->finished() && frames < kLimitFrames; ++frames) {
      if (drawEvery > 0 && frames % drawEvery == 0) {
        sent += cache.nextToSend() ? 1 : 0;
        engine().draw();
      }
      allRead = !cache.hasPagesToRead();
      allSent = !cache.isSendingAhead();
      game.frames(1);
    }
    ASSERT_TRUE(loading->finished());
    EXPECT_GE(frames, 182);
    EXPECT_TRUE(allRead) << "a page was left unread";
    if (drawEvery > 0) {
      EXPECT_GT(sent * drawEvery, 182) << "the pages outlast the bar";
      EXPECT_TRUE(allSent) << "a page was left unsent";
    }
    game.waitForVillage();
  }
}

TEST(Loading, LateDataHoldsTheBarAndNoneEndsInARetry) {
  Journey game;
  rememberTester(game);
  game.server().stall(C2S_REQUEST_VIP_DATA);
  game.tap(text("enter_game"));
  game.play(59);
  EXPECT_DOUBLE_EQ(onlyInSight<LoadingBar>().fraction(), 0.64);
  game.waitFor(text("ui_network_ccLabelRetryStr"));

  // The flags of the abandoned login do not count for the next.
  game.server().resume();
  game.server().stall(C2S_ENTER);
  global::isVipReady = true;
  game.tap(text("ui_network_ccLabelRetryStr"));
  game.play(10);
  EXPECT_DOUBLE_EQ(onlyInSight<LoadingBar>().fraction(), 0.64);
  game.server().resume();
  game.waitForVillage();
}

TEST(Loading, TheQueueHasNoButtonAndAsksEveryFiveSeconds) {
  Journey game;
  rememberTester(game);
  game.server().queueLogins(6);
  game.tap(text("enter_game"));
  game.waitFor(text("login_queue", 7));
  EXPECT_THAT(describeScene(), HasSubstr(R"("buttons":[])"));
  game.server().queueLogins(2);
  game.play(10.5);
  EXPECT_EQ(loginsSent(game), 3);
  EXPECT_TRUE(game.shows(text("login_queue", 3)));
  game.server().openQueue();
  game.frames(2);
  EXPECT_FALSE(game.shows(text("login_queue", 3)));
  game.waitForVillage();
}

// Told to wait on the form, a login tapped again before our client's next ask is held, its place shown again, since
// the server counts a sooner ask on one connection as a wrong password; one tapped once the ask is due is sent.
TEST(Login, TheFormHoldsALoginTappedAgainWhileItWaitsInTheQueue) {
  Journey game;
  onTheFormWithoutAPassword(game);
  game.fill(2, Journey::kPassword);
  loginsSent(game);
  game.server().queueLogins(3);
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitFor(text("login_queue", 4));
  EXPECT_EQ(loginsSent(game), 1);
  for (int tap = 0; tap < 3; ++tap) {
    game.play(1);
    game.tap(text("ui_userlogin_ccLabelEnterStr"));
    game.frames(2);
    EXPECT_TRUE(game.shows(text("login_queue", 4))) << describeScene();
  }
  EXPECT_EQ(loginsSent(game), 0);
  game.play(2);
  game.server().openQueue();
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitForVillage();
  EXPECT_EQ(loginsSent(game), 1);
}

TEST(Loading, TheWaitForABattleOutlastsTheSceneAndStartsAfreshAfterEntering) {
  Journey game;
  rememberTester(game);
  const auto meetBattle = [&](std::string_view button, int secondsLeft) {
    game.server().stall(C2S_ENTER);
    if (button.empty()) ReEnterGame();
    if (!button.empty()) game.tap(text(button));
    game.frames(2);
    game.server().push(EnterReply{.result = FLAG_ENTER_IN_BATTLE});
    game.frames(1);
    const std::string left = tools::convertSecToStr(secondsLeft).substr(1);
    EXPECT_TRUE(game.shows(text("ui_userlogin_ccLabelPrompt_user_in_battle", left))) << describeScene();
  };
  meetBattle("enter_game", 180);
  game.waitFor(text("ui_network_ccLabelRetryStr"));
  game.gameTime().setWallSeconds(static_cast<double>(gameClock().now() + 10));
  game.server().resume();
  meetBattle("ui_network_ccLabelRetryStr", 110);
  game.server().resume();
  game.tap(text("ui_userlogin_ccLabelPrompt_user_in_battle_ok"));
  game.waitForVillage();
  meetBattle("", 180);
}

TEST(Loading, ALoginThatGetsThroughLeavesTheCountdownForABattleRunning) {
  Journey game;
  rememberTester(game);
  game.server().stall(C2S_ENTER);
  game.tap(text("enter_game"));
  game.frames(2);
  game.server().push(EnterReply{.result = FLAG_ENTER_IN_BATTLE});
  game.frames(1);
  game.server().push(LoginReply{.result = FLAG_LOGIN_SUCC});
  game.play(1);
  const std::string left = tools::convertSecToStr(179).substr(1);
  EXPECT_TRUE(game.shows(text("ui_userlogin_ccLabelPrompt_user_in_battle", left))) << describeScene();
}

// The end of a wait logs in again whether or not a timer ran; the server's word that the queue is over ends only a
// wait whose timer runs.
TEST(Loading, TheQueueNoticeNeedsAWaitButTheEndOfAWaitAlwaysLogsIn) {
  Journey game;
  rememberTester(game);
  game.server().stall(C2S_ENTER);
  game.tap(text("enter_game"));
  game.frames(2);
  game.server().takeRequests();
  game.server().push(QueueReadyPush{});
  game.frames(2);
  EXPECT_EQ(loginsSent(game), 0);
  Listeners<LoginListener>::current()->noticeTimeOut();
  game.frames(2);
  EXPECT_EQ(loginsSent(game), 1);
}

// The device's word of each change of its network is noted in the log; play goes on as it was.
TEST(Errors, EachChangeOfTheNetworkIsNotedAndChangesNothingInPlay) {
  Journey game;
  game.login();
  for (const NetworkStatus status : {NetworkStatus::Offline, NetworkStatus::Wifi, NetworkStatus::Wwan}) {
    bridge().setNetwork(status);
  }
  game.frames(1);
  bridge().callbacks.networkStatus(7);
  std::vector<std::string> noted;
  std::ranges::copy_if(game.log.lines, std::back_inserter(noted),
                       [](const std::string& line) { return line.find("network status") != std::string::npos; });
  EXPECT_THAT(noted, testing::ElementsAre("network status change to offline", "network status change to wifi",
                                          "network status change to wwan"));
  game.play(1);
  EXPECT_EQ(sceneName(), "ui_home_t");
  EXPECT_FALSE(game.shows(text("ui_network_ccLabelTitle")));
}

TEST(Errors, AScriptErrorIsLoggedAndLeadsToANewLogin) {
  Journey game;
  game.login();
  game.allowErrors();
  engine().scene().after(0, [] { fail("a broken timer"); });
  game.waitFor(text("ui_script_ccLabelGameException"));
  EXPECT_THAT(readWholeFile(game.home() / "client/vudezoz.log").value(), HasSubstr("a broken timer"));
  EXPECT_EQ(bridge().callsOf("umengLog").size(), 1);
  game.server().takeRequests();
  game.tap(text("ui_network_ccLabelRetryStr"));
  game.waitForVillage();
  EXPECT_EQ(loginsSent(game), 1);
}

TEST(Errors, ARestartedServerAndARestoredWindowBothLogInAgain) {
  Journey game;
  game.login();
  game.restartServer();
  game.tap(text("ui_network_ccLabelRetryStr"));
  game.waitForVillage();
  Listeners<WindowListener>::notify(&WindowListener::onRestored);
  game.frames(1);
  game.waitForVillage();
  EXPECT_EQ(loginsSent(game), 2);
}

TEST(Channels, TheRegionalEditionLogsInThroughItsChannelAndAgainWithTheSession) {
  Journey game({.regional = true});
  game.waitFor("Vào chơi");
  EXPECT_FALSE(game.shows(text("ui_firstlogin_ccLabelAccountStr")));
  game.login();
  const int playerId = game.serverPlayer().id;
  game.server().kick(FLAG_GM_KICK);
  game.tap(text("ui_network_ccLabelRetryStr"));
  game.waitForVillage();
  EXPECT_EQ(global::g_mainPlayer.playerId_, playerId);
  EXPECT_EQ(bridge().callsOf("open_login").size(), 1);
}

// Nothing plays the channel here: its sign-in form is the desktop's own, and the player fills it.
TEST(Channels, TheRegionalEditionSignsInThroughTheDesktopsFormWhichRemembersTheAccount) {
  Journey game({.regional = true});
  ASSERT_FALSE(bridge().script);
  game.tap("Vào chơi");
  game.tap("home_icon_2/close.png");
  game.play(1);
  EXPECT_EQ(sceneName(), "ui_first_login_t");
  EXPECT_FALSE(game.shows(text("channel_sign_in_button")));

  game.tap("Vào chơi");
  game.tap("Vào chơi");  // A second tap while the form is up shows no second form.
  game.fill(1, "lantern7");
  game.fill(2, "bamboo42");
  game.tap(text("channel_sign_in_button"));
  game.waitForVillage();
  const int playerId = game.serverPlayer().id;
  EXPECT_EQ(resmng::g_acc, "Vietnam00db7lantern7");

  game.restartClient();
  game.tap("Vào chơi");
  game.tap(text("channel_sign_in_button"));
  game.waitForVillage();
  EXPECT_EQ(global::g_mainPlayer.playerId_, playerId);

  game.restartClient();
  game.tap("Vào chơi");
  game.fill(2, "bamboo43");
  game.tap(text("channel_sign_in_button"));
  game.waitFor(text("ui_userlogin_ccLabelPrompt_userPwdError"));
  game.server().takeRefusals();
}

TEST(Channels, AGenericChannelIsToldTheServerAndAnUnknownOneDoesNothing) {
  {
    Journey game({.settings = {"channel=27", "android=true"}});
    game.tap(text("enter_game"));
    EXPECT_THAT(bridge().calls(), Contains(Bridge::Call{"doThirdPlatformOperate", {"0", "1__SEPARATOR__Homestead"}}));
    bridge().callbacks.thirdPlatform(THIRD_PLAFORM_LOGIN_SUCC, "ann__SEPARATOR__token");
    game.frames(1);
    game.waitForVillage();
  }
  Journey game({.settings = {"channel=11"}});
  game.tap(text("enter_game"));
  game.play(1);
  EXPECT_EQ(sceneName(), "ui_first_login_t");
  EXPECT_THAT(bridge().calls(), testing::IsEmpty());
}

}  // namespace
}  // namespace stockade
