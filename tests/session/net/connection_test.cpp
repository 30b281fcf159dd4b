/*
 * Drives the session's connection to the game server through a scripted socket. A request passes
 * through resmng::sendGsData, which sends, queues or drops it; game.connect() completes a pending
 * attempt and lets the queue out, and game.receive() or a socket event plays the server's part.
 * The tests then take what was sent and which dialogs were shown, and often run a dialog's action
 * to follow the way back to a login. The block on requests after a loss lasts until a login is
 * sent, so the order of calls within a test matters. Time moves on through game.advance(), which
 * drives the heartbeat and the limit on silence.
 */
#include <gmock/gmock.h>

#include <array>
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
    // Even turns encode a record and odd ones use a pack function, so both ways of making a packet
    // are queued in one mixed order.
    requests.push_back(i % 2 ? gamesvr::packBuildingBoost(i)
                             : encode(BattleCheckRequest{{{.type = C2S_REVIVAL, .id = i}}}));
    EXPECT_EQ(resmng::sendGsData(requests.back()), SendOutcome::kQueued);
  }
  // The first request opens the connection; the nine after it join the queue and start no attempt
  // of their own.
  EXPECT_THAT(game.socket().attempts, ElementsAre("host:80"));

  game.connect();
  // The bytes must equal one packing of the plain packet. Packing both on queueing and on sending
  // would differ here, though the order might still be right.
  EXPECT_EQ(game.socket().sent.at(0), toPayload(requests[0]));
  EXPECT_EQ(game.takeSent(), requests);
  // With the queue out and the line open, a request goes straight to the socket.
  EXPECT_EQ(resmng::sendGsData(requests[1]), SendOutcome::kSent);
}

TEST(SendPath, NothingIsPackedWhenTheSettingsSaySo) {
  TestSession game({"g_noSnappy=true"});
  game.connect();
  resmng::sendGsData(BattleCheckRequest{});
  EXPECT_THAT(game.socket().sent, ElementsAre(toPayload(encode(BattleCheckRequest{}), Compression::kNone)));
  // Receiving has to keep working under the same setting, so a reply is run through to its handler
  // as well.
  game.receive(BuildingsDataReply{});
  EXPECT_TRUE(global::isDataReady);
}

TEST(SendPath, OnlyRequestsThatPassTheTutorialAndAreNoHeartbeatEndIdleness) {
  struct Tutorial : Listening<TutorialListener> {
    // Returning false vetoes a request. The upgrade is the one refused here; the heartbeat and the
    // tomb request pass.
    bool SendProtocal(PacketId id) override { return id != C2S_BUILDINGS_UPGRADE; }
  } tutorial;
  TestSession game;
  // Any value but zero would do: a request that ends idleness sets this back to 0, so 50 shows
  // that nothing has touched it.
  global::lastOperateTime = 50;
  EXPECT_EQ(resmng::sendGsData(gamesvr::packUpgrade(1, 1)), SendOutcome::kDropped);
  // The veto comes before the connection is opened, so a refused request leaves the state idle.
  EXPECT_EQ(resmng::gsState(), ConnectionState::kIdle);
  resmng::sendGsData(gamesvr::packGsHeart());
  // Covers both earlier calls: neither the vetoed upgrade nor the heartbeat counts as something
  // the player did.
  EXPECT_EQ(global::lastOperateTime, 50);
  resmng::sendGsData(gamesvr::packClearTomb());
  EXPECT_EQ(global::lastOperateTime, 0);
}

TEST(Connection, AFailedAttemptDropsTheQueueAndLeadsBackToTheLogin) {
  // The channel decides which login scene the dialog leads to, so the same failure is played on
  // two channels.
  for (const auto& [channel, scene] :
       {std::pair("channel=1", "account login"), std::pair("channel=31", "first login")}) {
    TestSession game({channel});
    FakeScenes scenes;
    // Queued for the attempt that is about to fail. It must not turn up among the packets of the
    // next connection.
    resmng::sendGsData(gamesvr::packClearTomb());
    game.socket().emit(Event::ConnectFailed);
    game.takeDialogs().at(0).action();
    EXPECT_THAT(scenes.steps, ElementsAre("touches", scene));

    // A failed attempt does not block later requests as a loss does: this one opens a new
    // connection and goes out alone, without the tomb request from before.
    resmng::sendGsData(gamesvr::packGetGsRole());
    game.connect();
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_ROLE));
  }
}

// A script error outranks a kick, and a kick outranks both a lost line and a time-out. So
// FLAG_GM_KICK with kTimeOut shows the kick's text, while FLAG_RELOGIN with kScriptError shows the
// script's.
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
  // One session serves all the cases in order. The second relies on the first one's kick having
  // been used up, and each round ends connected and with its login sent, so that the next has a
  // line to lose.
  TestSession game;
  game.logIn();
  for (const auto& [kick, cause, key] : cases) {
    FakeScenes scenes;
    if (kick != 0) game.receive(KickoutPush{kick});
    if (cause == kConnection) {
      game.socket().emit(Event::Lost);
    } else {
      // No socket event stands for these causes, so the loss is reported directly. The session
      // then has to close the socket itself, which the check below confirms.
      gamesvr::onGsLost(cause);
    }
    EXPECT_FALSE(game.socket().open);
    const ConnectionDialog dialog = game.takeDialogs().at(0);
    EXPECT_EQ(dialog.content, text(key));

    // The action queues the login and opens the connection; the login goes out once connect()
    // completes it. It carries the account and password of the session that was lost.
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
      // Going offline for idleness and losing the line are different entries, but both must leave
      // the same block on requests behind.
      gamesvr::onOffLine();
    } else {
      game.socket().emit(Event::Lost);
    }
    const ConnectionDialog dialog = game.takeDialogs().at(0);
    EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kDropped);
    EXPECT_EQ(resmng::gsState(), ConnectionState::kIdle);
    // The one attempt is that of the first login. A second would mean that the dropped request had
    // opened a connection.
    EXPECT_EQ(game.socket().attempts.size(), 1u);

    // The login enters the queue first and lifts the block. The same request that was dropped a
    // moment ago is now queued behind it and goes out second.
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
  // The push alone does not end the connection; it stays up while the dialog waits for the player.
  EXPECT_EQ(resmng::gsState(), ConnectionState::kConnected);
  game.takeDialogs().at(0).action();
  // The login must not go out on the old connection, which is still open when the action runs. It
  // waits for the second attempt to complete.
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
  // A loss reported after the close must not bring up a dialog, since the close was intended.
  gamesvr::onGsLost();
  // One full interval passes, in which a heartbeat still running would try to send.
  game.advance(GS_HEART_INTER);
  EXPECT_THAT(game.takeDialogs(), IsEmpty());
  EXPECT_EQ(resmng::gsState(), ConnectionState::kIdle);
  EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kDropped);
  EXPECT_EQ(game.socket().attempts.size(), 1u);

  // A lost password's request opens a connection with no login, on which the game's requests still wait for one.
  resmng::sendGsData(gamesvr::packGetPwd("tester", "q", "a"));
  game.connect();
  // The line is open now, yet the request is dropped: what lifts the block is a login, not a
  // connection.
  EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kDropped);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_PWD));
  // Sending the login is enough. The next request goes out at once behind it, without waiting for
  // the server's answer.
  resmng::sendGsData(gamesvr::packLoginGsData("tester", "secret", ""));
  EXPECT_EQ(resmng::sendGsData(gamesvr::packClearTomb()), SendOutcome::kSent);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_LOGIN, C2S_BUILDINGS_CLEAN_TOMB));
}

// It overrides nothing. That one is alive is what tells the session that an account screen is up,
// so its scope in each block decides whether silence is counted.
struct AccountScreen : Listening<AccountScreenListener> {};

// A server that keeps the line open and says nothing is lost too, a minute after the first request of an account
// screen that it leaves unanswered. Any word from it ends the count. The loading scene has a limit of its own, and what
// the game sends expects no answer.
TEST(Connection, AMinuteWithoutAWordAfterARequestOfAnAccountScreenIsATimeOut) {
  // Taking the dialogs empties the list, so each call sees just those since the last. The ASSERT
  // leaves only this lambda, which is enough to keep dialogs[0] from being read in an empty list.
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
    // The second request must not restart the count. The seconds run 30, 59, 60 from the first
    // one, and the loss falls at 60; counted from here it would come at 90.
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
    // 150 seconds pass in all, but each answer ends its count at 50. The 100 seconds after the
    // last answer are harmless too, because no request is waiting.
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
    // No account screen lives yet, so this unanswered request may wait 100 seconds without a loss.
    resmng::sendGsData(gamesvr::packGetGsRole());
    game.advance(100);
    game.logIn();
    // Now a screen is up, but the request is one of the game's, for which no answer is awaited.
    // The single check at the end covers both waits.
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
  // The login must end the silence that closeGs() began; otherwise the time-out would be swallowed
  // and the player left waiting without a dialog.
  global::loginGs();
  // The attempt is never completed, so the minute runs while the login is still in the queue.
  game.advance(60);
  const ConnectionDialog dialog = game.takeDialogs().at(0);
  EXPECT_EQ(dialog.content, text("ui_network_time_out"));

  dialog.action();
  game.connect();
  // Exactly one login: the one left in the queue by the first attempt was dropped at the time-out
  // and is not sent beside the new one.
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_LOGIN));
}

TEST(Dispatch, UnknownAndMalformedPacketsAreDroppedAndTheConnectionStays) {
  TestSession game;
  CapturedLog log;
  game.logIn();
  // Kept in a variable that can change, since the same bytes are used once cut short and once with
  // a byte too many.
  Packet gems = encode(UpdateGemPush{.total = 5});
  game.receive(Packet{S2C_BUILDINGS_REQUEST_DATA});
  game.receive(TestBuildingPush{});
  // The body lacks its last byte. The gems must stay at 100, so a handler may not act on a packet
  // that was read only in part.
  game.receive(Packet{gems.id, {gems.body.begin(), gems.body.end() - 1}});
  game.socket().emit(Event::Data, toPayload({S2C_BUILDINGS_DATA, {9, 0xFF}}, Compression::kNone));
  EXPECT_EQ(global::g_mainPlayer.gem_, 100);
  EXPECT_FALSE(global::isDataReady);
  EXPECT_THAT(game.takeDialogs(), IsEmpty());

  // A surplus byte is no error: the packet is read as far as its fields go and the total of 5 is
  // applied. Short bodies are refused and long ones accepted.
  gems.body.push_back(0);
  game.receive(gems);
  EXPECT_EQ(global::g_mainPlayer.gem_, 5);
}

// Every reply and push that the server sends has its handler, once the session lives; the request for the data of
// the buildings has an answer under another id.
TEST(Dispatch, EveryPacketOfTheServerHasItsHandler) {
  const TestSession game;
  // clang-format off
  constexpr std::array kHandled{
      S2C_ACTIVITES_FINISHED_INFO, S2C_ADD_EXP_AND_GEM, S2C_ADD_FRIEND, S2C_ADD_FRIENDS_FROM_MSG, S2C_ADD_GOODS,
      S2C_ADD_STAR_TO_BAG, S2C_ARENA_SCORE_EXCHANGE, S2C_ASK_SEAL_INFO, S2C_ATTACK_BATTLE_RECORD, S2C_AUTO_DIG_MINE,
      S2C_AUTO_REGISTER, S2C_AUTO_RESUME_HP, S2C_BATTLE_CHECK, S2C_BATTLE_LOG_AUTO_RECOVER, S2C_BATTLE_RESOURCE_DOUBLE,
      S2C_BATTLE_RESULT, S2C_BROADCAST_CANNON_PLAY, S2C_BUILDINGS_DATA, S2C_BUILDINGS_SEARCH_CASTLE_ARMY,
      S2C_BUILDINGS_VISIT, S2C_BUY_BATTLE_COUNT, S2C_BUY_CHALLENGE_TIMES, S2C_BUY_DAILY_DISCOUNT_ITEM, S2C_BUY_VIP,
      S2C_BUY_VIP_GIFT, S2C_CALL_HERO, S2C_CANCEL_AUTO_RECOVER_BUILDING, S2C_CANNON_ACTIVITY_STATE,
      S2C_CANNON_ADD_GOODS, S2C_CANNON_FIRE_GUNS, S2C_CHANGE_ONE_CLAN_MEMBER_STATE, S2C_CHANGE_PLAYER_POWER, S2C_CHAT,
      S2C_CLAN_AGREE_INVITE, S2C_CLAN_CREATE, S2C_CLAN_DONATE, S2C_CLAN_INFO, S2C_CLAN_INVITE, S2C_CLAN_JOIN,
      S2C_CLAN_KICK_OUT, S2C_CLAN_LEAVE, S2C_CLAN_MEMBER_STATE, S2C_CLAN_MODIFY, S2C_CLAN_REQUEST_CLAN_LIST,
      S2C_CLAN_REQUEST_SUPPORT, S2C_CLAN_SEARCH, S2C_CLAN_TRANSFER, S2C_CLAN_VIEW_CLAN, S2C_CLEAR_CALL_HERO_CD,
      S2C_CLEAR_CHALLENGE_CD, S2C_CLIENT_SERVER_INCONSISTENT, S2C_CREATE_ROLE, S2C_DAILY_DISCOUNT_DATA, S2C_DAY_REWARD,
      S2C_DELETE_GOODS, S2C_DEL_FRIEND, S2C_DIG_MINE, S2C_DIVINE, S2C_DONE_TARGETS, S2C_EAT_FOOD, S2C_ENTER,
      S2C_EXPEDITONARY_PLAYERS_RANK, S2C_EXPEDITONARY_PLAYER_INFO, S2C_FILL_INVITATION_CODE, S2C_FINISH_REPAIR_BUILDING,
      S2C_FREE_DIVINE_COUNT, S2C_FRIEND_CHAT, S2C_FRIEND_INFO_LIST, S2C_GAME_TIPS, S2C_GET_ACTIVE_VALUE_AWARD,
      S2C_GET_ACTIVE_VALUE_INFO, S2C_GET_ALLACTIVE_STATUS, S2C_GET_ARENA_BATTLE_INFO, S2C_GET_ARENA_BATTLE_NO_INFO,
      S2C_GET_ARENA_RANK_PLAYER, S2C_GET_AUTORESUME_STATE, S2C_GET_BACK_GIFT, S2C_GET_BE_INVITED_REWARD,
      S2C_GET_BUY_SHIELD_INFO, S2C_GET_CLAN_RANK, S2C_GET_DAY_REWARD_COUNT, S2C_GET_FOOD_STATE, S2C_GET_FREE_DIG,
      S2C_GET_FRIEND_INVITE_MSG_LIST, S2C_GET_FRIEND_LIST, S2C_GET_FRIEND_LIST_MINE, S2C_GET_FRIEND_REBATE,
      S2C_GET_INVITATION_REWARD, S2C_GET_INVITEE_LEVELUP_REWARD, S2C_GET_LAST_WEEK_ROB_RANK_REWARD_PLAYERS,
      S2C_GET_MAIL_REWARD, S2C_GET_MINE_STATE, S2C_GET_OTHER_INFO, S2C_GET_PHOTO_NAME_VERSION, S2C_GET_PLAYER_INFO,
      S2C_GET_PLAYER_RANK, S2C_GET_PLAYER_STATE, S2C_GET_PWD, S2C_GET_QIHOO_USER_INFO, S2C_GET_RECOMMEND_FRIENDS,
      S2C_GET_RICH_RANK, S2C_GET_ROB_RANK, S2C_GET_ROB_RANK_REWARD, S2C_GET_ROLE, S2C_GET_SCORE_RANK_PLAYER,
      S2C_GET_SENDFOOD_INFO, S2C_GET_SERVER_TIME, S2C_GET_SWORD_ACTIVITY_RANK, S2C_GET_SWORD_ACTIVITY_REWARD,
      S2C_GET_SWORD_RANK, S2C_GET_SWORD_RANK_REWARD, S2C_GET_SWORD_RANK_REWARD_INFO, S2C_GET_TOP_FIVE_ARENA_PLAYER,
      S2C_GET_TREASURE_TIME, S2C_GET_VICTORIOUS_COUNT, S2C_GET_VICTORIOUS_REWARD, S2C_GET_VIDEO_REPLY,
      S2C_GET_VIP_REWARD, S2C_GET_WORKER_STATE, S2C_GET_YESTERDAY_AWARD, S2C_GIVE_NAME, S2C_GM_UPDATE_RESOURCE,
      S2C_HAS_SWORD_RANK_TOP5_REWARD, S2C_HEART, S2C_HELP_COLLECT, S2C_HELP_REMOVE, S2C_HOT_BREAD_EATABLE,
      S2C_INVITATION_DATA, S2C_INVITATION_SUCC, S2C_KICKOUT, S2C_LADY_COMM, S2C_LADY_COMM_MULTI, S2C_LOGIN,
      S2C_LOGIN_AUTO_RECOVER_BUILDING, S2C_MARQUEE_NOTICE, S2C_MODIFY_PWD, S2C_MONEY_BACK_GEFT, S2C_NEW_PLAYER_GUIDE,
      S2C_NOTICE_HELP_COLLECTED, S2C_NOTICE_HELP_REMOVE, S2C_OFF_LINE_ARENA_ATTACKED, S2C_ONEKEY_SEND_FOOD,
      S2C_ONE_KEY_FIX_DESTORYED_BUILDING, S2C_ONE_KEY_OPEN_SEAL, S2C_ONE_KEY_PICKUP, S2C_OPEN_SEAL, S2C_OPEN_STAR_ROW,
      S2C_PHOTO_MD5_INFO, S2C_PRACTICE, S2C_QUEUE_REDAY, S2C_RECEIVE_BATTLE_SIGN, S2C_REGISTER,
      S2C_REPAIR_BUILDING_INFO, S2C_REQUEST_ARENA_BATTLE, S2C_REQUEST_BAG, S2C_REQUEST_BATTLE_ID,
      S2C_REQUEST_BATTLE_RECORDS, S2C_REQUEST_BATTLE_REPORT, S2C_REQUEST_HELPED_MSG_LIST, S2C_REQUEST_HERO_CLAN,
      S2C_REQUEST_LEVY, S2C_REQUEST_MULTI_BATTLE, S2C_REQUEST_PRACTICE_DATA, S2C_REQUEST_PVE_PROGRESS,
      S2C_REQUEST_REVENGE, S2C_REQUEST_SINGLE_BATTLE, S2C_REQUEST_STAR_BAG, S2C_REQUEST_STAR_BOOTH,
      S2C_REQUEST_VIP_DATA, S2C_ROB_RANK_REWARD_STATE, S2C_SEAL_EXTRA_INFO, S2C_SEARCH_FRIEND, S2C_SEARCH_FRIEND_ERROR,
      S2C_SELECT_HERO, S2C_SELL_GOODS, S2C_SEND_ACC_GEM, S2C_SEND_ACC_MONEY, S2C_SEND_ADD_SYS_MAIL, S2C_SEND_ASK,
      S2C_SEND_BATTLE_RECORDS, S2C_SEND_FINISHED_BACK_GIFT, S2C_SEND_FOOD, S2C_SEND_PVE_COUNT,
      S2C_SEND_SHOP_GOODS_BUY_TIME_STAMP, S2C_SEND_SYS_MAIL, S2C_SEND_WISH_DATA, S2C_SET_ACCINFO,
      S2C_SET_AUTO_RECOVER_BUILDING, S2C_SPECIFY_ATTACK, S2C_STAR_EQUIP, S2C_STAR_EXCHANGE, S2C_STAR_LOCK,
      S2C_STAR_MERGE, S2C_STAR_UNEQUIP, S2C_SYNC_ACHIEVEMENTS, S2C_SYNC_TARGETS, S2C_TELL_ARENA_BE_ATTACK,
      S2C_TEST_BIT_ONE, S2C_TRANSFORM_HERO, S2C_UPDATE_GEM, S2C_UPDATE_PLAYER_PROPERTYS, S2C_USE_ACTIVECODE,
      S2C_USE_GOODS, S2C_USE_GOODS_ADD_BUILDING, S2C_USE_GOODS_ADD_HERO, S2C_WORKER_ALREADY_REWARD, S2C_WORKER_REWARD,
      S2C_WORLD_NOTICE};
  // clang-format on
  const HandlerTable& table = *GsHandlers::current();
  // The id is printed in hex on failure, because the loop alone would not tell which packet has no
  // handler.
  for (const PacketId id : kHandled) EXPECT_TRUE(table.entries().contains(id)) << std::hex << int{id};
  // Guards the list itself: an entry lost in an edit would otherwise pass unseen. A new packet
  // needs both its entry and a new count.
  EXPECT_EQ(kHandled.size(), 208u);
  EXPECT_FALSE(table.entries().contains(S2C_BUILDINGS_REQUEST_DATA));
}

TEST(Heartbeat, The31stIdleBeatGoesOfflineOnce) {
  TestSession game;
  game.logIn();
  // A second heartbeat would double the beats, giving more than the 30 expected below and reaching
  // the idle limit early.
  game.receive(LoginReply{FLAG_LOGIN_SUCC});  // Starts no second heartbeat.
  for (int beat = 0; beat < 30; ++beat) game.advance(GS_HEART_INTER);
  EXPECT_EQ(game.takeSentIds(), std::vector(30, C2S_HEART));
  EXPECT_THAT(game.takeDialogs(), IsEmpty());

  // This is the 31st beat, the first to go offline instead of being sent. The loss and the further
  // interval after it must not add a second dialog.
  game.advance(GS_HEART_INTER);
  gamesvr::onGsLost();
  game.advance(GS_HEART_INTER);
  const std::vector<ConnectionDialog> dialogs = game.takeDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].content, text("ui_network_offline"));

  dialogs[0].action();
  game.connect();
  // Once the player is logged in again, a new loss has its dialog as usual; the silence lasts only
  // for the connection that went offline.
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
  // The trial ends 200 seconds from now. The checks below fall at 170, 180 and 220 seconds, so the
  // reminder comes before the end and the rest after it.
  player.ExpireTimestamp = game.clock.now() + 200;

  game.advance(170);
  EXPECT_THAT(global::infoCache, IsEmpty());
  game.advance(10);
  // The exchange empties the cache, so the later check for an empty one proves that the prompt
  // does not come again.
  EXPECT_THAT(std::exchange(global::infoCache, {}), ElementsAre(PromptData{PROMPT_GAME_CONTENT, 0, 21}));
  game.takeSent();

  // At 210 seconds the trial is over, and the session asks for the VIP data once. The next ten
  // seconds bring a heartbeat but no second request.
  game.advance(30);
  game.advance(10);
  EXPECT_THAT(global::infoCache, IsEmpty());
  EXPECT_THAT(hud.calls, ElementsAre("showTrialVipWarning"));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_HEART, C2S_REQUEST_VIP_DATA, C2S_HEART));
}

}  // namespace
}  // namespace stockade
