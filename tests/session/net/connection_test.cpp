#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "config/text.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/village/village_packets.h"
#include "session/account/login.h"
#include "session/account/own_account.h"
#include "session/listeners/tutorial.h"
#include "session/net/connection_events.h"
#include "session/net/dispatcher.h"
#include "session/net/heartbeat.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "session/village/wishes.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using resmng::ConnectionState;
using resmng::SendOutcome;
using testing::ElementsAre;
using testing::IsEmpty;
using Event = SocketEvent::Type;

TEST(SendPath, OfflineRequestsOpenOneConnectionAndGoOutInOrderPackedOnce) {
  TestSession game;
  resmng::setGsNetAddress("host", 80);
  std::vector<Packet> requests;
  for (int i = 0; i < 10; ++i) {
    requests.push_back(i % 2 ? gamesvr::packBuildingBoost(i)
                             : encode(BattleCheckRequest{{{.type = C2S_REVIVAL, .id = i}}}));
    EXPECT_EQ(resmng::sendGsData(requests.back()), SendOutcome::kQueued);
  }
  EXPECT_THAT(game.socket().attempts, ElementsAre("host:80"));

  game.connect();
  EXPECT_EQ(game.socket().sent.at(0), toPayload(requests[0]));
  EXPECT_EQ(game.takeSent(), requests);
  EXPECT_EQ(resmng::sendGsData(requests[1]), SendOutcome::kSent);
}

TEST(SendPath, NothingIsPackedWhenTheSettingsSaySo) {
  TestSession game({"g_noSnappy=true"});
  game.connect();
  resmng::sendGsData(BattleCheckRequest{});
  EXPECT_THAT(game.socket().sent, ElementsAre(toPayload(encode(BattleCheckRequest{}), Compression::kNone)));
  game.receive(BuildingsDataReply{});
  EXPECT_TRUE(global::isDataReady);
}

TEST(SendPath, OnlyRequestsThatPassTheTutorialAndAreNoHeartbeatEndIdleness) {
  struct Tutorial : Listening<TutorialListener> {
    bool SendProtocal(PacketId id) override { return id != C2S_BUILDINGS_UPGRADE; }
  } tutorial;
  TestSession game;
  global::lastOperateTime = 50;
  EXPECT_EQ(resmng::sendGsData(gamesvr::packUpgrade(1, 1)), SendOutcome::kDropped);
  EXPECT_EQ(resmng::gsState(), ConnectionState::kIdle);
  resmng::sendGsData(gamesvr::packGsHeart());
  EXPECT_EQ(global::lastOperateTime, 50);
  resmng::sendGsData(gamesvr::packClearTomb());
  EXPECT_EQ(global::lastOperateTime, 0);
}

TEST(Connection, AFailedAttemptDropsTheQueueAndLeadsBackToTheLogin) {
  for (const auto& [channel, scene] :
       {std::pair("channel=1", "account login"), std::pair("channel=31", "first login")}) {
    TestSession game({channel});
    FakeScenes scenes;
    resmng::sendGsData(gamesvr::packClearTomb());
    game.socket().emit(Event::ConnectFailed);
    game.takeDialogs().at(0).action();
    EXPECT_THAT(scenes.steps, ElementsAre("touches", scene));

    resmng::sendGsData(gamesvr::packGetGsRole());
    game.connect();
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_ROLE));
  }
}

TEST(Connection, ALossShowsItsReasonAndRetryLogsIn) {
  using enum gamesvr::LossCause;
  const struct {
    int kick;
    gamesvr::LossCause cause;
    const char* key;
  } cases[] = {{FLAG_RELOGIN, kConnection, "ui_network_ccLabelRelogin"},
               {0, kConnection, "ui_network_ccLabelGameException"},  // The kick before it is forgotten.
               {FLAG_GM_KICK, kTimeOut, "ui_network_ccLabelGMKick"},
               {FLAG_NOT_LOGIN, kConnection, "ui_network_NotLgoin"},
               {0, kTimeOut, "ui_network_time_out"},
               {FLAG_RELOGIN, kScriptError, "ui_script_ccLabelGameException"}};
  TestSession game;
  game.logIn();
  for (const auto& [kick, cause, key] : cases) {
    FakeScenes scenes;
    if (kick != 0) game.receive(KickoutPush{kick});
    if (cause == kConnection) {
      game.socket().emit(Event::Lost);
    } else {
      gamesvr::onGsLost(cause);
    }
    EXPECT_FALSE(game.socket().open);
    const ConnectionDialog dialog = game.takeDialogs().at(0);
    EXPECT_EQ(dialog.content, text(key));

    dialog.action();
    game.connect();
    const LoginRequest login = game.takeSent<LoginRequest>().at(0);
    EXPECT_EQ(login.account + ":" + login.password, "ann:secret");
    EXPECT_THAT(scenes.steps, ElementsAre("touches", "loading"));
  }
}

// A request that the game sends meanwhile would open a connection with no login, which the server ends at once.
TEST(Connection, AfterALossOrTheIdleLimitOnlyTheLoginOfTheDialogOpensAConnection) {
  for (const bool idles : {false, true}) {
    SCOPED_TRACE(idles ? "idle" : "lost");
    TestSession game;
    game.logIn();
    if (idles) {
      gamesvr::onOffLine();
    } else {
      game.socket().emit(Event::Lost);
    }
    const ConnectionDialog dialog = game.takeDialogs().at(0);
    EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kDropped);
    EXPECT_EQ(resmng::gsState(), ConnectionState::kIdle);
    EXPECT_EQ(game.socket().attempts.size(), 1u);

    dialog.action();
    EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kQueued);
    game.connect();
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_LOGIN, C2S_BUILDINGS_CLEAN_TOMB));
  }
}

TEST(Connection, RetryAfterAnInconsistencyLogsInOnANewConnection) {
  TestSession game;
  game.logIn();
  game.receive(InconsistencyPush{});
  EXPECT_EQ(resmng::gsState(), ConnectionState::kConnected);
  game.takeDialogs().at(0).action();
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
  EXPECT_EQ(game.socket().attempts.size(), 2u);
  game.connect();
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_LOGIN));
}

// And what the game goes on sending, such as a guide's step as the player turns to another account, opens no
// connection ahead of that account's login.
TEST(Connection, ACloseThatWasAskedForIsSilentAndStopsTheHeartbeat) {
  TestSession game;
  game.logIn();
  resmng::closeGs();
  gamesvr::onGsLost();
  game.advance(GS_HEART_INTER);
  EXPECT_THAT(game.takeDialogs(), IsEmpty());
  EXPECT_EQ(resmng::gsState(), ConnectionState::kIdle);
  EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kDropped);
  EXPECT_EQ(game.socket().attempts.size(), 1u);
}

struct AccountScreen : Listening<AccountScreenListener> {};

// A server that keeps the line open and says nothing is lost too, a minute after the first request of an account
// screen that it leaves unanswered. Any word from it ends the count. The loading scene has a limit of its own, and what
// the game sends expects no answer.
TEST(Connection, AMinuteWithoutAWordAfterARequestOfAnAccountScreenIsATimeOut) {
  const auto expectLost = [](TestSession& game, bool lost) {
    const std::vector<ConnectionDialog> dialogs = game.takeDialogs();
    ASSERT_EQ(dialogs.size(), lost ? 1u : 0u);
    EXPECT_EQ(resmng::gsState(), lost ? ConnectionState::kIdle : ConnectionState::kConnected);
    if (lost) {
      EXPECT_EQ(dialogs[0].content, text("ui_network_time_out"));
    }
  };
  {
    SCOPED_TRACE("counted from the first request");
    TestSession game;
    AccountScreen screen;
    resmng::sendGsData(gamesvr::packAutoRegister());
    game.connect();
    game.advance(30);
    resmng::sendGsData(gamesvr::packAutoRegister());
    game.advance(29);
    expectLost(game, false);
    game.advance(1);
    expectLost(game, true);
  }
  {
    SCOPED_TRACE("each answered in time");
    TestSession game;
    AccountScreen screen;
    game.connect();
    for (int request = 0; request < 3; ++request) {
      resmng::sendGsData(gamesvr::packGetGsRole());
      game.advance(50);
      game.receive(GetRoleReply{});
    }
    game.advance(100);
    expectLost(game, false);
  }
  {
    SCOPED_TRACE("behind the loading scene, and in the game");
    TestSession game;
    game.connect();
    resmng::sendGsData(gamesvr::packGetGsRole());
    game.advance(100);
    game.logIn();
    AccountScreen screen;
    resmng::sendGsData(gamesvr::packClearTomb());
    game.advance(100);
    expectLost(game, false);
  }
}

// A login on its way to a new connection after a close that was asked for is no silent close.
TEST(Connection, ALoginWhoseConnectionNeverComesIsATimeOutWithItsDialog) {
  TestSession game;
  game.logIn();
  AccountScreen screen;
  resmng::closeGs();
  global::loginGs();
  game.advance(60);
  const ConnectionDialog dialog = game.takeDialogs().at(0);
  EXPECT_EQ(dialog.content, text("ui_network_time_out"));

  dialog.action();
  game.connect();
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_LOGIN));
}

TEST(Dispatch, UnknownAndMalformedPacketsAreDroppedAndTheConnectionStays) {
  TestSession game;
  CapturedLog log;
  game.logIn();
  Packet gems = encode(UpdateGemPush{.total = 5});
  game.receive(Packet{S2C_BUILDINGS_REQUEST_DATA});
  game.receive(TestBuildingPush{});
  game.receive(Packet{gems.id, {gems.body.begin(), gems.body.end() - 1}});
  game.socket().emit(Event::Data, toPayload({S2C_BUILDINGS_DATA, {9, 0xFF}}, Compression::kNone));
  EXPECT_EQ(global::g_mainPlayer.gem_, 100);
  EXPECT_FALSE(global::isDataReady);
  EXPECT_THAT(game.takeDialogs(), IsEmpty());

  gems.body.push_back(0);
  game.receive(gems);
  EXPECT_EQ(global::g_mainPlayer.gem_, 5);
}

TEST(Heartbeat, The31stIdleBeatGoesOfflineOnce) {
  TestSession game;
  game.logIn();
  game.receive(LoginReply{FLAG_LOGIN_SUCC});  // Starts no second heartbeat.
  for (int beat = 0; beat < 30; ++beat) game.advance(GS_HEART_INTER);
  EXPECT_EQ(game.takeSentIds(), std::vector(30, C2S_HEART));
  EXPECT_THAT(game.takeDialogs(), IsEmpty());

  game.advance(GS_HEART_INTER);
  gamesvr::onGsLost();
  game.advance(GS_HEART_INTER);
  const std::vector<ConnectionDialog> dialogs = game.takeDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].content, text("ui_network_offline"));

  dialogs[0].action();
  game.connect();
  game.socket().emit(Event::Lost);
  EXPECT_EQ(game.takeDialogs().size(), 1u);
}

TEST(Heartbeat, RemindsOfFreeWishesAndOfATrialThatEnds) {
  TestSession game;
  FakeHudListener hud;
  game.logIn();
  player_t& player = global::g_mainPlayer;
  player.playerLv_ = 25;
  player.VipLevel = 3;
  player.IsExperienceVip = true;
  player.ExpireTimestamp = game.clock.now() + 200;

  game.advance(170);
  EXPECT_THAT(global::infoCache, IsEmpty());
  game.advance(10);
  EXPECT_THAT(std::exchange(global::infoCache, {}), ElementsAre(PromptData{PROMPT_GAME_CONTENT, 0, 21}));
  game.takeSent();

  game.advance(30);
  game.advance(10);
  EXPECT_THAT(global::infoCache, IsEmpty());
  EXPECT_THAT(hud.calls, ElementsAre("showTrialVipWarning"));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_HEART, C2S_REQUEST_VIP_DATA, C2S_HEART));
}

}  // namespace
}  // namespace stockade
